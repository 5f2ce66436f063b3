// SPDX-License-Identifier: GPL-3.0-or-later
// The band counter against sorting: sets of values spread over several threads, counted,
// gathered and selected as a run does it (one set gathered while the next is counted), give
// the k-th smallest of a sorted copy for every rank asked.

#include "stress/BandCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using stress::BandCounter;
using stress::BucketOf;

constexpr int Threads = 3;

// One value at a time, or each thread's values as one block (counted and picked out several at
// a time). The value of slot s belongs to thread s % Threads.
bool InBlocks = false;

template <typename Each> void ByThread(const std::vector<double>& values, Each each) {
    for (int thread = 0; thread < Threads; ++thread) {
        std::vector<double> own;
        for (std::size_t s = std::size_t(thread); s < values.size(); s += Threads)
            own.push_back(values[s]);
        if (InBlocks)
            each(thread, own.data(), own.size());
        else
            for (const double& value : own)
                each(thread, &value, std::size_t(1));
    }
}

void Count(BandCounter& counter, const std::vector<double>& values) {
    ByThread(values,
             [&](int thread, const double* v, std::size_t n) { counter.Count(thread, v, n); });
}

void Gather(BandCounter& counter, const std::vector<double>& values) {
    ByThread(values,
             [&](int thread, const double* v, std::size_t n) { counter.Gather(thread, v, n); });
}

BandCounter::Values Sorted(std::vector<double> values, const BandCounter::Ranks& ranks) {
    std::sort(values.begin(), values.end());
    BandCounter::Values expected{};
    for (std::size_t p = 0; p < ranks.size(); ++p)
        expected[p] = values[static_cast<std::size_t>(ranks[p] - 1)];
    return expected;
}

struct Sets {
    const char* name;
    std::vector<double> first, second; // of one size
    BandCounter::Ranks ranks;
};

std::vector<Sets> Cases() {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    std::uniform_int_distribution<int> few(0, 6);
    std::vector<Sets> cases;

    Sets spread{"spread", {}, {}, {1, 2500, 5000, 7500, 10000}};
    for (int i = 0; i < 10000; ++i) {
        spread.first.push_back(wide(random));
        spread.second.push_back(wide(random) * 1e-3);
    }
    cases.push_back(spread);

    // Seven values many times over: ranks fall on ties, several in one bucket.
    const double seven[] = {-5e5, -0.5, 0, 0.001, 1000, 1000.5, 3e9};
    Sets ties{"ties", {}, {}, {1000, 2500, 5000, 7500, 9000}};
    for (int i = 0; i < 10000; ++i) {
        ties.first.push_back(seven[few(random)]);
        ties.second.push_back(seven[few(random)]);
    }
    cases.push_back(ties);

    // Every value in one bucket (a 256th of a doubling): the selection alone orders them.
    Sets oneBucket{"one bucket", {}, {}, {1, 2, 3, 4999, 5000}};
    for (int i = 0; i < 5000; ++i) {
        oneBucket.first.push_back(1000 + double((i * 7919) % 5000) * 1e-6);
        oneBucket.second.push_back(-1000 - double((i * 104729) % 5000) * 1e-6);
    }
    cases.push_back(oneBucket);

    // Most values one amount (a spending floor), the rest about it in its bucket, each thread's
    // first value another: the amount counted, the others listed.
    std::uniform_real_distribution<double> near(34990, 35010);
    Sets floor{"one amount many times", {}, {}, {1000, 2500, 5000, 7500, 9000}};
    for (int i = 0; i < 10000; ++i) {
        floor.first.push_back(i % 5 < 3 && i > 20 ? 35000 : near(random));
        floor.second.push_back(i % 9 == 0 ? near(random) : i % 2 ? 35000 : 0);
    }
    cases.push_back(floor);

    // One thread counts an amount that the others list after counting another: the ranks in
    // the listed part of the amount.
    Sets twoRuns{
        "an amount counted by one thread, listed by the others", {}, {}, {1, 15, 21, 5000, 9000}};
    for (int i = 0; i < 9000; ++i) {
        twoRuns.first.push_back(i % Threads != 0 && i < 30 ? 34999 : 35000);
        twoRuns.second.push_back(i % Threads == 0 && i < 60 ? 35001 : 35000.5);
    }
    cases.push_back(twoRuns);

    // Infinities, zero and the extremes of the doubles.
    Sets extremes{"extremes",
                  {INFINITY, -INFINITY, 0, 5e-324, -1.7976931348623157e308, 1.7976931348623157e308,
                   1e-300, -1e-300, 42},
                  {0, 0, 0, INFINITY, INFINITY, -1, -2, -3, -INFINITY},
                  {1, 2, 5, 8, 9}};
    cases.push_back(extremes);
    return cases;
}

TEST(BandCounter, EachRankIsTheSortedValuesKthSmallest) {
    const std::vector<Sets> cases = Cases();
    for (const double v : cases[2].first)
        ASSERT_EQ(BucketOf(v), BucketOf(1000)) << v; // the case is a real one
    for (const bool blocks : {false, true})
        for (const auto mode : {BandCounter::Mode::Buckets, BandCounter::Mode::KeepAll})
            for (const Sets& c : cases) {
                InBlocks = blocks;
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(blocks ? "in blocks" : "one at a time");
                SCOPED_TRACE(mode == BandCounter::Mode::Buckets ? "buckets" : "every value kept");
                BandCounter counter(Threads, c.ranks, mode);
                Count(counter, c.first);
                counter.FindBuckets();
                Gather(counter, c.first);
                Count(counter, c.second);
                EXPECT_EQ(counter.Select(), Sorted(c.first, c.ranks));
                counter.FindBuckets();
                Gather(counter, c.second);
                EXPECT_EQ(counter.Select(), Sorted(c.second, c.ranks));
                // The counts started again: the first set once more gives its own values.
                Count(counter, c.first);
                counter.FindBuckets();
                Gather(counter, c.first);
                EXPECT_EQ(counter.Select(), Sorted(c.first, c.ranks));
            }
}

} // namespace
