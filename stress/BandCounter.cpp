// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/BandCounter.h"

#include <bit>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace stress {

void BandCounter::Tally::Free::operator()(std::uint32_t* p) const {
    std::free(p);
}

BandCounter::BandCounter(int threads, const Ranks& ranks, Mode mode)
    : threads_(static_cast<std::size_t>(threads)), ranks_(ranks), keepAll_(mode == Mode::KeepAll) {
    if (keepAll_)
        return;
    marked_.assign(BucketCount / 64, 0);
    for (Tally& t : threads_) {
        // Zero pages from the system: only those of the buckets used are ever touched.
        t.buckets.reset(static_cast<std::uint32_t*>(std::calloc(BucketCount, 4)));
        if (!t.buckets)
            throw std::bad_alloc();
        t.groups.assign(GroupRows * GroupCount, 0);
    }
}

void BandCounter::FindBuckets() {
    if (keepAll_)
        return;
    for (std::size_t b : bucket_)
        marked_[b >> 6] &= ~(std::uint64_t(1) << (b & 63));
    std::int64_t below = 0;
    std::size_t p = 0;
    for (std::size_t g = 0; g < GroupCount; ++g) {
        std::int64_t inGroup = 0;
        for (Tally& t : threads_)
            for (std::size_t row = 0; row < GroupRows; ++row)
                inGroup += t.groups[row * GroupCount + g];
        if (inGroup == 0)
            continue;
        // Only a group that holds a rank is looked into, bucket by bucket.
        for (std::size_t b = g * GroupSize; p < BandCount && ranks_[p] <= below + inGroup; ++b) {
            std::int64_t inBucket = 0;
            for (Tally& t : threads_)
                inBucket += t.buckets[b];
            while (p < BandCount && ranks_[p] <= below + inBucket) {
                bucket_[p] = b;
                within_[p] = ranks_[p] - below;
                ++p;
            }
            below += inBucket;
            inGroup -= inBucket;
        }
        below += inGroup;
        // Each thread's buckets of a group that held values start again at zero.
        for (Tally& t : threads_) {
            std::uint32_t held = 0;
            for (std::size_t row = 0; row < GroupRows; ++row) {
                held |= t.groups[row * GroupCount + g];
                t.groups[row * GroupCount + g] = 0;
            }
            if (held != 0)
                std::fill_n(t.buckets.get() + g * GroupSize, GroupSize, 0u);
        }
    }
    for (std::size_t b : bucket_)
        marked_[b >> 6] |= std::uint64_t(1) << (b & 63);
}

void BandCounter::Keep(int thread, std::size_t bucket, double value) {
    for (std::size_t p = 0; p < BandCount; ++p)
        if (bucket == bucket_[p]) {
            // The later ranks in the same bucket share the list.
            Tally& t = threads_[static_cast<std::size_t>(thread)];
            if (std::bit_cast<std::uint64_t>(value) == 0)
                ++t.zeros[p];
            else
                t.found[p].push_back(value);
            return;
        }
}

BandCounter::Values BandCounter::SelectAll() {
    pool_.clear();
    for (Tally& t : threads_) {
        pool_.insert(pool_.end(), t.found[0].begin(), t.found[0].end());
        t.found[0].clear();
    }
    Values values{};
    for (std::size_t p = 0; p < BandCount; ++p) {
        const auto nth = pool_.begin() + (ranks_[p] - 1);
        std::nth_element(pool_.begin(), nth, pool_.end(),
                         [](double a, double b) { return OrderedKey(a) < OrderedKey(b); });
        values[p] = *nth;
    }
    return values;
}

BandCounter::Values BandCounter::Select() {
    if (keepAll_)
        return SelectAll();
    Values values{};
    std::int64_t zeros = 0;
    for (std::size_t p = 0; p < BandCount; ++p) {
        // Ranks in the bucket of the rank before select again from the same values.
        if (p == 0 || bucket_[p] != bucket_[p - 1]) {
            pool_.clear();
            zeros = 0;
            for (Tally& t : threads_) {
                pool_.insert(pool_.end(), t.found[p].begin(), t.found[p].end());
                zeros += t.zeros[p];
            }
        }
        // +0 has the smallest key of its bucket: the first ranks in it are the zeros.
        if (within_[p] <= zeros) {
            values[p] = 0.0;
            continue;
        }
        // In the keys' order, which is the doubles' own and orders a NaN too.
        const auto nth = pool_.begin() + (within_[p] - zeros - 1);
        std::nth_element(pool_.begin(), nth, pool_.end(),
                         [](double a, double b) { return OrderedKey(a) < OrderedKey(b); });
        values[p] = *nth;
    }
    for (Tally& t : threads_) {
        for (auto& found : t.found)
            found.clear();
        t.zeros.fill(0);
    }
    return values;
}

} // namespace stress
