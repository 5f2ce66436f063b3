// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/YearBands.h"

namespace stress {

YearBands::YearBands(int threads, const BandCounter::Ranks& ranks, std::int64_t paths, int slots)
    : paths_(static_cast<std::size_t>(paths)),
      // Left unset when made: each thread writes its own paths' values first, so the pages are
      // touched by the thread that works on them.
      rows_(static_cast<std::size_t>(slots) * static_cast<std::size_t>(paths), false) {
    const auto mode = paths <= BandCounter::MaxKeptValues ? BandCounter::Mode::KeepAll
                                                          : BandCounter::Mode::Buckets;
    counters_.reserve(static_cast<std::size_t>(slots));
    for (int slot = 0; slot < slots; ++slot)
        counters_.emplace_back(threads, ranks, mode);
}

void YearBands::FindBuckets(int years) {
    for (int slot = 0; slot < years; ++slot)
        counters_[static_cast<std::size_t>(slot)].FindBuckets();
}

void YearBands::Gather(int thread, int years, std::size_t from, std::size_t count) {
    for (int slot = 0; slot < years; ++slot)
        counters_[static_cast<std::size_t>(slot)].Gather(thread, Row(slot) + from, count);
}

} // namespace stress
