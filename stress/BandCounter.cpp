// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/BandCounter.h"

#include "stress/FlagBits.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <new>

namespace stress {

namespace {

// The values of a block are counted, and picked out, a piece at a time.
constexpr std::size_t Piece = 256;

// What the count of a piece found besides each value's bucket.
struct PieceCount {
    std::uint32_t low; // the lowest and highest bucket, +0 left out
    std::uint32_t high;
    std::int64_t zeros; // +0
    std::int64_t hot;   // in the bucket `hot`
};

// The buckets of a piece's values, into `buckets`; +0 and the values in bucket `hot` (one that
// comes again and again, as a spending floor does) are sent to the sinks `sink + i % 8` and
// only counted, so that no count waits on the one before. Cloned for the wider vector units:
// integer and bit operations only.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) PieceCount
BucketsOf(const double* values, std::size_t count, std::uint32_t sink, std::uint32_t hot,
          std::uint32_t* buckets) {
    std::uint32_t low = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t high = 0;
    std::int64_t zeros = 0;
    std::int64_t hits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(values[i]);
        const auto bucket = static_cast<std::uint32_t>(OrderedKey(values[i]) >> BucketShift);
        const std::uint32_t zero = 0 - static_cast<std::uint32_t>(bits == 0);
        const std::uint32_t again = ~zero & (0 - static_cast<std::uint32_t>(bucket == hot));
        zeros += zero & 1;
        hits += again & 1;
        const std::uint32_t apart = zero | again;
        buckets[i] = (bucket & ~apart) | ((sink + static_cast<std::uint32_t>(i % 8)) & apart);
        low = std::min(low, bucket | zero);
        high = std::max(high, bucket & ~zero);
    }
    return {low, high, zeros, hits};
}

// Whether each value of a piece lies in one of the buckets `wanted` and is not +0, as 0 or 1;
// with `Runs`, also not the value run[p] of a rank p whose bucket it lies in (each with
// active[p] all ones, else 0): the values of those runs are counted in again[p] instead.
template <bool Runs>
[[gnu::always_inline]] inline void
InBucketsOf(const double* values, std::size_t count, const std::uint32_t* wanted,
            const std::uint64_t* run, const std::uint64_t* active, std::uint8_t* hit,
            std::int64_t* again) {
    std::int64_t same[BandCount] = {};
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(values[i]);
        const auto bucket = static_cast<std::uint32_t>(OrderedKey(values[i]) >> BucketShift);
        std::uint64_t in = 0;
        std::uint64_t counted = 0;
        for (std::size_t p = 0; p < BandCount; ++p) {
            const std::uint64_t here = static_cast<std::uint64_t>(bucket == wanted[p]);
            in |= here;
            if constexpr (Runs) {
                const std::uint64_t known =
                    here & active[p] & static_cast<std::uint64_t>(bits == run[p]);
                counted |= known;
                same[p] += static_cast<std::int64_t>(known);
            }
        }
        hit[i] = static_cast<std::uint8_t>(in & static_cast<std::uint64_t>(bits != 0) & ~counted);
    }
    for (std::size_t p = 0; p < BandCount; ++p)
        again[p] = same[p];
}

__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
InBuckets(const double* values, std::size_t count, const std::uint32_t* wanted, bool runs,
          const std::uint64_t* run, const std::uint64_t* active, std::uint8_t* hit,
          std::int64_t* again) {
    if (runs)
        InBucketsOf<true>(values, count, wanted, run, active, hit, again);
    else
        InBucketsOf<false>(values, count, wanted, run, active, hit, again);
}

} // namespace

BandCounter::BandCounter(int threads, const Ranks& ranks, Mode mode)
    : threads_(static_cast<std::size_t>(threads)), ranks_(ranks), keepAll_(mode == Mode::KeepAll) {
    if (keepAll_)
        return;
    for (Tally& t : threads_)
        t.buckets = RunArray<std::uint32_t>(BucketCount + Sinks, true);
}

void BandCounter::Count(int thread, const double* values, std::size_t count) {
    if (keepAll_)
        return;
    Tally& t = threads_[static_cast<std::size_t>(thread)];
    std::uint32_t* const counts = t.buckets.get();
    t.buckets.SetZeroed(false);
    for (std::size_t start = 0; start < count; start += Piece) {
        const std::size_t size = std::min(Piece, count - start);
        std::uint32_t buckets[Piece];
        const PieceCount piece = BucketsOf(values + start, size, BucketCount, t.hotBucket, buckets);
        for (std::size_t i = 0; i < size; ++i)
            ++counts[buckets[i]];
        counts[t.hotBucket] += static_cast<std::uint32_t>(piece.hot);
        t.zeros += piece.zeros;
        // A bucket that held few of the piece gives way to one of its values', which comes
        // again and again if any does.
        if (piece.hot < static_cast<std::int64_t>(size / 4))
            t.hotBucket = buckets[size / 2];
        for (std::size_t g = piece.low >> GroupShift;
             piece.low <= piece.high && g <= (piece.high >> GroupShift); ++g)
            t.groups[g >> 6] |= std::uint64_t(1) << (g & 63);
    }
}

void BandCounter::FindBuckets() {
    if (keepAll_)
        return;
    std::array<std::uint64_t, GroupCount / 64> groups{};
    zeros_ = 0;
    for (Tally& t : threads_) {
        for (std::size_t w = 0; w < groups.size(); ++w)
            groups[w] |= t.groups[w];
        zeros_ += t.zeros;
    }
    // +0 is the first value of its bucket, the first of its group.
    if (zeros_ > 0)
        groups[(ZeroBucket >> GroupShift) >> 6] |= std::uint64_t(1)
                                                   << ((ZeroBucket >> GroupShift) & 63);
    std::int64_t below = 0;
    std::size_t p = 0;
    for (std::size_t w = 0; w < groups.size(); ++w)
        for (std::uint64_t bits = groups[w]; bits != 0; bits &= bits - 1) {
            const std::size_t g = 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
            const std::size_t first = g << GroupShift;
            // The group's counts over the threads; each thread's start again at zero.
            std::uint32_t inBucket[GroupSize] = {};
            for (Tally& t : threads_) {
                if ((t.groups[w] >> (g & 63) & 1) == 0)
                    continue;
                std::uint32_t* const counts = t.buckets.get() + first;
                for (std::size_t b = 0; b < GroupSize; ++b)
                    inBucket[b] += counts[b];
                std::fill_n(counts, GroupSize, 0u);
            }
            if (first == ZeroBucket)
                inBucket[0] += static_cast<std::uint32_t>(zeros_);
            for (std::size_t b = 0; b < GroupSize && p < BandCount; ++b) {
                while (p < BandCount && ranks_[p] <= below + inBucket[b]) {
                    bucket_[p] = first + b;
                    within_[p] = ranks_[p] - below;
                    ++p;
                }
                below += inBucket[b];
            }
        }
    for (Tally& t : threads_) {
        t.groups.fill(0);
        t.zeros = 0;
        std::fill_n(t.buckets.get() + BucketCount, Sinks, 0u);
        t.buckets.SetZeroed(true);
    }
}

void BandCounter::Keep(int thread, std::size_t bucket, double value) {
    Tally& t = threads_[static_cast<std::size_t>(thread)];
    // The value kept last time, again (a floor): counted here.
    if (t.hot != nullptr && std::bit_cast<std::uint64_t>(value) == t.hotBits) {
        ++*t.hot;
        return;
    }
    for (std::size_t p = 0; p < BandCount; ++p)
        if (bucket == bucket_[p]) {
            // The later ranks in the same bucket share the list.
            const auto bits = std::bit_cast<std::uint64_t>(value);
            t.hot = nullptr;
            if (bits == std::bit_cast<std::uint64_t>(t.run[p]) && t.runs[p] > 0) {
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
    if (keepAll_) {
        auto& found = threads_[static_cast<std::size_t>(thread)].found[0];
        found.insert(found.end(), values, values + count);
        return;
    }
    // The zeros were counted as they came; the rest of the buckets found are listed.
    std::uint32_t wanted[BandCount];
    for (std::size_t p = 0; p < BandCount; ++p)
        wanted[p] = static_cast<std::uint32_t>(bucket_[p]);
    for (std::size_t start = 0; start < count; start += Piece) {
        const std::size_t size = std::min(Piece, count - start);
        const double* const piece = values + start;
        std::uint8_t hit[Piece];
        // The values of each rank's run (a floor, again and again): counted here.
        Tally& t = threads_[static_cast<std::size_t>(thread)];
        std::uint64_t run[BandCount];
        std::uint64_t active[BandCount];
        bool runs = false;
        for (std::size_t p = 0; p < BandCount; ++p) {
            // A value that has come again.
            run[p] = std::bit_cast<std::uint64_t>(t.run[p]);
            active[p] = 0 - static_cast<std::uint64_t>(t.runs[p] > 1);
            runs |= t.runs[p] > 1;
        }
        std::int64_t again[BandCount];
        InBuckets(piece, size, wanted, runs, run, active, hit, again);
        for (std::size_t p = 0; p < BandCount; ++p)
            t.runs[p] += again[p];
        std::fill(hit + size, hit + (size + 63) / 64 * 64, std::uint8_t(0));
        std::uint64_t words[Piece / 64];
        FlagWords(hit, size, words);
        ForEachFlagged(words, size,
                       [&](std::size_t i) { Keep(thread, BucketOf(piece[i]), piece[i]); });
    }
}

BandCounter::Values BandCounter::SelectAll() {
    // The values' keys, whose order is the values' own: each rank's among those above the
    // rank before.
    keys_.clear();
    for (Tally& t : threads_) {
        for (const double value : t.found[0])
            keys_.push_back(OrderedKey(value));
        t.found[0].clear();
    }
    Values values{};
    auto from = keys_.begin();
    for (std::size_t p = 0; p < BandCount; ++p) {
        const auto nth = keys_.begin() + (ranks_[p] - 1);
        if (nth >= from) {
            std::nth_element(from, nth, keys_.end());
            from = nth + 1;
        }
        values[p] = ValueOfKey(*nth);
    }
    return values;
}

BandCounter::Values BandCounter::Select() {
    if (keepAll_)
        return SelectAll();
    Values values{};
    for (std::size_t p = 0; p < BandCount; ++p) {
        // Ranks in the bucket of the rank before select again from the same values.
        if (p == 0 || bucket_[p] != bucket_[p - 1]) {
            pool_.clear();
            for (Tally& t : threads_)
                pool_.insert(pool_.end(), t.found[p].begin(), t.found[p].end());
        }
        // +0 has the smallest key of its bucket: the first ranks in it are the zeros.
        const std::int64_t zeros = bucket_[p] == ZeroBucket ? zeros_ : 0;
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

BandCounter::Values RanksOf(const double* values, std::size_t count,
                            const BandCounter::Ranks& ranks) {
    BandCounter counter(1, ranks,
                        static_cast<std::int64_t>(count) <= BandCounter::MaxKeptValues
                            ? BandCounter::Mode::KeepAll
                            : BandCounter::Mode::Buckets);
    counter.Count(0, values, count);
    counter.FindBuckets();
    counter.Gather(0, values, count);
    return counter.Select();
}

} // namespace stress
