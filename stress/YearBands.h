#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The bands of one quantity of the paths (their balances, in first-year money, their spending)
// year by year, worked out a batch of years at a time.
//
// A run takes its paths through a batch of years chunk by chunk, so that a chunk's paths stay
// in its thread's cache for all of them. Each year of the batch has a row of its own for every
// path's value and a counter (BandCounter.h) for its buckets: the values are counted as they
// are written. Closing the batch finds each year's buckets; the next batch's chunks first
// gather, from the rows, the values in those buckets, before they write their own years over
// them; closing that batch selects the values of the ranks.

#include "stress/BandCounter.h"
#include "stress/RunMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stress {

class YearBands {
public:
    // `paths` values a year, `slots` years a batch, counted by `threads` threads.
    YearBands(int threads, const BandCounter::Ranks& ranks, std::int64_t paths, int slots);

    // Where the values of year `slot` of the batch go, path by path.
    double* Row(int slot) { return rows_.get() + static_cast<std::size_t>(slot) * paths_; }

    // The values of paths `from` to `from + count - 1` of year `slot`, written to its row,
    // counted by `thread`.
    void Count(int thread, int slot, std::size_t from, std::size_t count) {
        counters_[static_cast<std::size_t>(slot)].Count(thread, Row(slot) + from, count);
    }

    // After every thread has counted the batch's first `years` years: their buckets.
    void FindBuckets(int years);

    // Before the next batch replaces them: the values of paths `from` to `from + count - 1` in
    // the buckets found, for each of the last batch's first `years` years.
    void Gather(int thread, int years, std::size_t from, std::size_t count);

    // After every thread has gathered: the values of the ranks in year `slot` of the batch.
    BandCounter::Values Select(int slot) {
        return counters_[static_cast<std::size_t>(slot)].Select();
    }

private:
    std::size_t paths_;
    std::vector<BandCounter> counters_;
    RunArray<double> rows_;
};

} // namespace stress
