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
    : threads_(static_cast<std::size_t>(threads)), ranks_(ranks), keepAll_(mode != Mode::Buckets),
      none_(mode == Mode::None) {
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
            const auto bits = std::bit_cast<std::uint64_t>(value);
            t.hot = nullptr;
            if (bits == 0) {
                t.hot = &t.zeros[p];
            } else if (bits == std::bit_cast<std::uint64_t>(t.run[p]) && t.runs[p] > 0) {
                t.hot = &t.runs[p];
            } else if (t.runs[p] <= 1) {
                // A value that came once gives way to the next: the run settles on one that
                // repeats.
                if (t.runs[p] == 1)
                    t.found[p].push_back(t.run[p]);
                t.run[p] = value;
                t.runs[p] = 0;
                t.hot = &t.runs[p];
            } else {
                t.found[p].push_back(value);
                return;
            }
            t.hotBits = bits;
            ++*t.hot;
            return;
        }
}

void BandCounter::Gather(int thread, const double* values, std::size_t count) {
    if (none_)
        return;
    if (keepAll_) {
        auto& found = threads_[static_cast<std::size_t>(thread)].found[0];
        found.insert(found.end(), values, values + count);
        return;
    }
    constexpr std::size_t Piece = 256;
    std::uint16_t hits[Piece];
    for (std::size_t start = 0; start < count; start += Piece) {
        const std::size_t size = std::min(Piece, count - start);
        std::size_t n = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint32_t bucket = BucketOf(values[start + i]);
            hits[n] = static_cast<std::uint16_t>(i);
            n += marked_[bucket >> 6] >> (bucket & 63) & 1;
        }
        for (std::size_t j = 0; j < n; ++j) {
            const double value = values[start + hits[j]];
            Gather(thread, BucketOf(value), value);
        }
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
    if (none_)
        return Values{};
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
        // The first rank of this bucket keeps the runs for the later ones in it.
        std::size_t first = p;
        while (first > 0 && bucket_[first - 1] == bucket_[p])
            --first;
        values[p] = SelectWithRuns(within_[p] - zeros, first);
    }
    for (Tally& t : threads_) {
        for (auto& found : t.found)
            found.clear();
        t.zeros.fill(0);
        t.runs.fill(0);
        t.hot = nullptr;
    }
    return values;
}

double BandCounter::SelectWithRuns(std::int64_t k, std::size_t p) {
    // In the keys' order, which is the doubles' own and orders a NaN too.
    auto less = [](double a, double b) { return OrderedKey(a) < OrderedKey(b); };
    std::vector<std::pair<double, std::int64_t>> runs;
    for (const Tally& t : threads_)
        if (t.runs[p] > 0)
            runs.emplace_back(t.run[p], t.runs[p]);
    std::sort(runs.begin(), runs.end(),
              [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    // Rising through the runs: the values below each, then it with its equals.
    auto begin = pool_.begin();
    for (const auto& [value, count] : runs) {
        const auto equal =
            std::partition(begin, pool_.end(), [&](double x) { return less(x, value); });
        if (k <= equal - begin) {
            std::nth_element(begin, begin + (k - 1), equal, less);
            return begin[k - 1];
        }
        k -= equal - begin;
        const auto above = std::partition(
            equal, pool_.end(), [&](double x) { return OrderedKey(x) == OrderedKey(value); });
        if (k <= (above - equal) + count)
            return value;
        k -= (above - equal) + count;
        begin = above;
    }
    std::nth_element(begin, begin + (k - 1), pool_.end(), less);
    return begin[k - 1];
}

} // namespace stress
