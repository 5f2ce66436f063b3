#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's five percentiles of one year's balances, without sorting them.
//
// Each thread counts its balances per bucket (the top 20 bits of a key that sorts as the
// doubles do: a 256th of a doubling) as it works them out, and marks the groups of 256 buckets
// they fall in. After the year, the counts of the marked groups give the bucket of each rank
// and its rank within the bucket. As the threads go through the balances again they gather
// those that lie in the buckets found, and a selection among them alone gives each value.
//
// For a few values (a history's windows) the buckets cost more than they save: counting them
// keeps every value instead, and the selection works on them all. Either way each value is
// the k-th smallest.

#include "stress/RunMemory.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stress {

// A key per double that sorts as the doubles do (-0 just below +0; a NaN below -inf or above
// +inf, by its sign bit).
inline std::uint64_t OrderedKey(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t negative = 0 - (bits >> 63);
    return bits ^ (negative | (std::uint64_t(1) << 63));
}

// The value whose key that is.
inline double ValueOfKey(std::uint64_t key) {
    const std::uint64_t negative = (key >> 63) - 1; // all ones when the top bit is clear
    return std::bit_cast<double>(key ^ (negative | (std::uint64_t(1) << 63)));
}

// The key's top 20 bits (sign, exponent and eight bits of the fraction) name a value's bucket.
inline constexpr int BucketShift = 44;
inline constexpr std::size_t BucketCount = std::size_t(1) << 20;
inline std::uint32_t BucketOf(double value) {
    return static_cast<std::uint32_t>(OrderedKey(value) >> BucketShift);
}

// A balance as the bands count it: a path that has run out (its balance after a withdrawal it
// could not take, and every one after, is below zero) counts as 0 from that year on.
inline double ShownBalance(double balance) {
    return balance > 0 ? balance : 0.0;
}

inline constexpr std::size_t BandCount = 5;

class BandCounter {
public:
    // The ranks wanted (the k-th smallest, k from 1), rising, none above the number of values.
    using Ranks = std::array<std::int64_t, BandCount>;
    using Values = std::array<double, BandCount>;

    enum class Mode { Buckets, KeepAll };
    // Below this many values a year, keeping them all is the cheaper way.
    static constexpr std::int64_t MaxKeptValues = 1024;

    // Counts for `threads` threads, each numbered from 0.
    BandCounter(int threads, const Ranks& ranks, Mode mode = Mode::Buckets);

    // `count` values of `thread`, counted per bucket several at a time.
    void Count(int thread, const double* values, std::size_t count);

    // After every thread has counted: the bucket of each rank. The counts start again.
    void FindBuckets();

    // The same values again, of the set whose buckets were found last: those in the buckets
    // found are picked out first, without a branch for each, then kept.
    void Gather(int thread, const double* values, std::size_t count);

    // After every thread has gathered: the value of each rank. The lists start again.
    Values Select();

private:
    static constexpr int GroupShift = 8;
    static constexpr std::size_t GroupCount = BucketCount >> GroupShift;
    static constexpr std::size_t GroupSize = std::size_t(1) << GroupShift;
    // +0, the balance of every path that has run out, is counted apart from its bucket (the
    // lowest of the non-negative values): often a large share of the values, it would hold up
    // the count of its bucket, and its group lies far below those of the other balances.
    static constexpr std::uint32_t ZeroBucket = 0x80000;
    // Where the counts of the zeros and of a bucket that comes again and again go instead, one
    // of eight in turn, never read.
    static constexpr std::size_t Sinks = 8;

    void Keep(int thread, std::size_t bucket, double value);
    Values SelectAll();
    // The k-th smallest (from 1) of pool_ and the runs kept for rank p, each run a value that
    // came `count` times; reorders pool_, never changes what it holds.
    double SelectWithRuns(std::int64_t k, std::size_t p);

    // Each thread's own, on cache lines of its own.
    struct alignas(64) Tally {
        // BucketCount and the sinks; zero again whenever the buckets have been found.
        RunArray<std::uint32_t> buckets;
        // The groups of 256 buckets that may hold a count: every group between the lowest and
        // the highest bucket of each piece counted.
        std::array<std::uint64_t, GroupCount / 64> groups{};
        std::int64_t zeros = 0; // +0 counted
        // A bucket that may come again and again (a spending floor's), counted apart.
        std::uint32_t hotBucket = 0;
        std::array<std::vector<double>, BandCount> found;
        // A value kept again and again, counted rather than listed: a spending floor or
        // ceiling gives a large share of paths one amount.
        std::array<double, BandCount> run{};
        std::array<std::int64_t, BandCount> runs{};
        // The count that the last value kept went to, if it was counted, and that value.
        std::int64_t* hot = nullptr;
        std::uint64_t hotBits = 0;
    };
    std::vector<Tally> threads_;
    std::vector<double> pool_;
    std::vector<std::uint64_t> keys_;
    Ranks ranks_;
    std::size_t bucket_[BandCount] = {};
    std::int64_t within_[BandCount] = {};
    std::int64_t zeros_ = 0; // the zeros of the set whose buckets were found
    bool keepAll_ = false;
};

// The values of `ranks` (the k-th smallest, k from 1, rising) among `count` values, counted and
// gathered as a year's bands are, on the calling thread: each a value of the set, in the keys'
// order (the doubles' own).
BandCounter::Values RanksOf(const double* values, std::size_t count,
                            const BandCounter::Ranks& ranks);

// The k-th smallest (k from 1) of `count` values.
inline double KthSmallest(const double* values, std::size_t count, std::int64_t k) {
    return RanksOf(values, count, {k, k, k, k, k})[0];
}

} // namespace stress
