#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Which rows of a historical table (a returns file or the built-in history) each path takes,
// year by year.
//
// The rows a run may use: every row, or under the CAPE-based rule (SpendingRules.h) only the
// rows with a CAPE, so that no path ever takes a year whose CAPE is not known. A table whose
// CAPE starts later than its returns, or leaves a gap, gives fewer paths: the history's 152
// years give 123 retirements of 30 years, but 113 with a CAPE ("starting 1881 to 1993").
//
// Windows: the starts of N usable rows in a row, rising, are the paths: path j (from 0) takes
// the N rows from the j-th of them. With every row usable, path j starts at row j.
//
// Resampled (a block bootstrap with blocks of L years): the starts of L usable rows in a row
// are the n rows a block may start at. Path j of seed K takes blocks of L consecutive rows,
// each from a start drawn uniformly among the n, one block after another until it has N years
// (the last block cut short). The draws come from path j's own stream of the lognormal model
// (PathStream.h: x_1, x_2, ... of s_j = PathStart(K, j)), its numbers taken in order:
//     a number x gives the start of index i = floor(x * n / 2^64) (0 to n - 1), unless the low
//     64 bits of x * n are below 2^64 mod n; then x is passed over and the next number is used.
// This is Lemire's method without a division: each i comes from exactly floor(2^64 / n) of the
// accepted numbers, so the draw has no bias (plain x mod n would favour the small indices); a
// number is passed over with a chance of (2^64 mod n) / 2^64, below n / 2^64, so for a table of
// at most a million rows hardly once in 10^13 draws. Block m takes the first number that block
// m - 1 did not look at. The rows of path j depend on K, j and the table alone, never on the
// threads or the order in which paths are worked out.
//
// Plain C++ with no Qt.

#include "stress/PathStream.h"
#include "stress/ReturnsFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stress {

// The longest block of resampled history, in years.
inline constexpr int MaxBlockYears = 50;

// The rows at which `span` usable rows of `table` start, rising; a row is usable when
// `needCape` is false or the row has a CAPE.
std::vector<std::int32_t> SpanStarts(const ReturnsTable& table, bool needCape, int span);

// The most usable rows of `table` in a row (as SpanStarts counts them).
std::int64_t LongestSpan(const ReturnsTable& table, bool needCape);

// A uniform draw of an index from 0 to n - 1 (n at least 1) from a path's stream, as above.
class UniformIndex {
public:
    explicit UniformIndex(std::uint64_t n);
    std::uint64_t n() const { return n_; }
    // The next index from the stream that starts at `start`; `drawn` is how many of its
    // numbers have been looked at so far, and counts those this draw looks at.
    std::uint64_t Next(std::uint64_t start, std::uint32_t& drawn) const {
        for (;;) {
            const std::uint64_t x = StreamNumber(start, ++drawn);
            const Wide product = static_cast<Wide>(x) * n_;
            if (static_cast<std::uint64_t>(product) >= threshold_)
                return static_cast<std::uint64_t>(product >> 64);
        }
    }

private:
    // The full product of two 64-bit numbers (GCC's and Clang's own type).
    __extension__ typedef unsigned __int128 Wide;
    std::uint64_t n_;
    std::uint64_t threshold_; // 2^64 mod n
};

// The rows that resampled path `path` of `seed` takes in years 1 to N, at [k - 1]: blocks of
// `blockYears` rows from `starts` (SpanStarts of that span; not empty).
std::vector<std::int32_t> ResampledRows(std::uint64_t seed, std::uint64_t path,
                                        const std::vector<std::int32_t>& starts, int blockYears,
                                        int N);

} // namespace stress
