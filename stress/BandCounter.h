#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's five percentiles of one year's balances, without sorting them.
//
// Each thread counts its balances per bucket (the top 20 bits of a key that sorts as the
// doubles do: a 256th of a doubling) and per group of 256 buckets as it works them out. After
// the year, the counts give the bucket of each rank and its rank within the bucket, looking
// only into the groups that hold a rank. As the threads go through the balances again (the
// next year reads them anyway) they gather those that lie in the buckets found, and a
// selection among them alone gives each value.
//
// For a few values (a history's windows) the buckets cost more than they save: counting them
// keeps every value instead, and the selection works on them all. Either way each value is
// the k-th smallest.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace stress {

// A key per double that sorts as the doubles do (-0 just below +0; a NaN below -inf or above
// +inf, by its sign bit).
inline std::uint64_t OrderedKey(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t negative = 0 - (bits >> 63);
    return bits ^ (negative | (std::uint64_t(1) << 63));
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

    // None: nothing is counted and every value selected is 0 (a run that wants no bands).
    enum class Mode { Buckets, KeepAll, None };
    // Below this many values a year, keeping them all is the cheaper way.
    static constexpr std::int64_t MaxKeptValues = 1024;

    // Counts for `threads` threads, each numbered from 0.
    BandCounter(int threads, const Ranks& ranks, Mode mode = Mode::Buckets);

    // A value of `thread`, in bucket `bucket`; `slot` (its path) picks the row its group is
    // counted in, so that neighbours in the same group do not wait on each other's count.
    void Count(int thread, std::size_t slot, std::size_t bucket) {
        if (keepAll_)
            return;
        Tally& t = threads_[static_cast<std::size_t>(thread)];
        ++t.buckets[bucket];
        ++t.groups[(slot & (GroupRows - 1)) * GroupCount + (bucket >> GroupShift)];
    }

    // After every thread has counted: the bucket of each rank. The counts start again.
    void FindBuckets();

    // A value of the set whose buckets were found last: kept when it lies in one of them.
    void Gather(int thread, std::size_t bucket, double value) {
        if (keepAll_) {
            if (!none_)
                threads_[static_cast<std::size_t>(thread)].found[0].push_back(value);
            return;
        }
        if ((marked_[bucket >> 6] >> (bucket & 63) & 1) == 0)
            return;
        // The value counted last time, again (a floor, or 0 for a path run out): counted here.
        Tally& t = threads_[static_cast<std::size_t>(thread)];
        if (t.hot != nullptr && std::bit_cast<std::uint64_t>(value) == t.hotBits) {
            ++*t.hot;
            return;
        }
        Keep(thread, bucket, value);
    }

    // The same for `count` values at once: those in the buckets found are picked out first,
    // without a branch for each, then kept.
    void Gather(int thread, const double* values, std::size_t count);

    // After every thread has gathered: the value of each rank. The lists start again.
    Values Select();

private:
    static constexpr int GroupShift = 8;
    static constexpr std::size_t GroupCount = BucketCount >> GroupShift;
    static constexpr std::size_t GroupSize = std::size_t(1) << GroupShift;
    static constexpr std::size_t GroupRows = 4;

    void Keep(int thread, std::size_t bucket, double value);
    Values SelectAll();
    // The k-th smallest (from 1) of pool_ and the runs kept for rank p, each run a value that
    // came `count` times; reorders pool_, never changes what it holds.
    double SelectWithRuns(std::int64_t k, std::size_t p);

    struct Tally {
        struct Free {
            void operator()(std::uint32_t* p) const;
        };
        std::unique_ptr<std::uint32_t[], Free> buckets;
        std::vector<std::uint32_t> groups;
        std::array<std::vector<double>, BandCount> found;
        // The zeros kept, counted rather than listed: every path that has run out shows as 0,
        // often a large share of them.
        std::array<std::int64_t, BandCount> zeros{};
        // A value kept again and again, counted rather than listed as well: a spending floor
        // or ceiling gives a large share of paths one amount.
        std::array<double, BandCount> run{};
        std::array<std::int64_t, BandCount> runs{};
        // The count that the last value kept went to, if it was counted, and that value.
        std::int64_t* hot = nullptr;
        std::uint64_t hotBits = 0;
    };
    std::vector<Tally> threads_;
    std::vector<double> pool_;
    Ranks ranks_;
    std::size_t bucket_[BandCount] = {};
    std::int64_t within_[BandCount] = {};
    bool keepAll_ = false; // also with Mode::None, which keeps nothing
    bool none_ = false;
    std::vector<std::uint64_t> marked_;
};

} // namespace stress
