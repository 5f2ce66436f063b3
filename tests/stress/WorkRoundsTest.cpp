// SPDX-License-Identifier: GPL-3.0-or-later
// The run's rounds of chunks: every chunk worked once, each round closed once after all its
// chunks and before any of the next; one thread finishes alone when the others never get to
// run; a failure anywhere (a chunk, closing a round) stops every thread and reaches the caller
// as the very exception; a cancelled run stops. Never a hang.

#include "stress/WorkRounds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using stress::WorkRounds;

constexpr int Threads = 3;
constexpr std::uint32_t Rounds = 60;
constexpr std::uint32_t Chunks = 7;

struct Outcome {
    std::vector<int> worked = std::vector<int>(Rounds * Chunks + Chunks + 1, 0); // per chunk
    std::vector<std::uint32_t> closed;                                           // rounds, in order
    bool finished = false;
    std::exception_ptr error;
};

// Runs the rounds on `Threads` threads; `work(thread, round, chunk)` may throw, `close(round)`
// may throw or stop the run. Each close checks that its round's chunks are all done and no
// chunk of the next round has begun. `before(thread)` runs on each thread before it works.
Outcome RunRounds(
    const std::function<void(int, std::uint32_t, std::uint32_t)>& work,
    const std::function<bool(std::uint32_t)>& close,
    const std::function<void(int)>& before = [](int) {}) {
    WorkRounds rounds(Rounds, Chunks, Threads);
    Outcome o;
    std::vector<std::atomic<int>> count(o.worked.size());
    auto at = [](std::uint32_t round, std::uint32_t chunk) {
        return std::size_t(round - 1) * Chunks + chunk;
    };
    auto thread = [&](int t) {
        before(t);
        rounds.Take(
            t,
            [&](std::uint32_t round, std::uint32_t chunk) {
                work(t, round, chunk);
                ++count[at(round, chunk)];
            },
            [&](std::uint32_t round) {
                for (std::uint32_t c = 0; c < Chunks; ++c) {
                    EXPECT_EQ(count[at(round, c)].load(), 1) << round << " " << c;
                    EXPECT_EQ(count[at(round + 1, c)].load(), 0) << round << " " << c;
                }
                const bool goOn = close(round);
                o.closed.push_back(round);
                return goOn;
            });
    };
    {
        std::vector<std::jthread> pool;
        for (int t = 1; t < Threads; ++t)
            pool.emplace_back(thread, t);
        thread(0);
    }
    for (std::size_t i = 0; i < count.size(); ++i)
        o.worked[i] = count[i].load();
    o.finished = rounds.Finished();
    try {
        rounds.RethrowFailure();
    } catch (...) {
        o.error = std::current_exception();
    }
    return o;
}

std::vector<std::uint32_t> Closed(std::uint32_t upTo) {
    std::vector<std::uint32_t> rounds;
    for (std::uint32_t r = 1; r <= upTo; ++r)
        rounds.push_back(r);
    return rounds;
}

TEST(WorkRounds, EveryChunkIsWorkedOnceAndEachRoundClosedAfterItsChunks) {
    const Outcome o =
        RunRounds([](int, std::uint32_t, std::uint32_t) {}, [](std::uint32_t) { return true; });
    EXPECT_TRUE(o.finished);
    EXPECT_FALSE(o.error);
    EXPECT_EQ(o.closed, Closed(Rounds));
    std::vector<int> once(Rounds * Chunks, 1);
    once.resize(o.worked.size(), 0);
    EXPECT_EQ(o.worked, once);
}

// Two of the threads cannot start before the last round is closed: the third does it all.
TEST(WorkRounds, OneThreadFinishesAloneWhenTheOthersNeverRun) {
    std::atomic<bool> over{false};
    std::atomic<int> byOthers{0};
    const Outcome o = RunRounds([&](int t, std::uint32_t, std::uint32_t) { byOthers += t != 0; },
                                [&](std::uint32_t round) {
                                    if (round == Rounds) {
                                        over = true;
                                        over.notify_all();
                                    }
                                    return true;
                                },
                                [&](int t) {
                                    if (t != 0)
                                        over.wait(false);
                                });
    EXPECT_TRUE(o.finished);
    EXPECT_EQ(o.closed, Closed(Rounds));
    EXPECT_EQ(byOthers.load(), 0);
}

TEST(WorkRounds, FailureInAChunkStopsEveryThreadAndReachesTheCaller) {
    const Outcome o = RunRounds(
        [](int, std::uint32_t round, std::uint32_t chunk) {
            if (round == 20 && chunk == 3)
                throw std::bad_alloc();
        },
        [](std::uint32_t) { return true; });
    EXPECT_FALSE(o.finished);
    EXPECT_EQ(o.closed, Closed(19));
    ASSERT_TRUE(o.error);
    EXPECT_THROW(std::rethrow_exception(o.error), std::bad_alloc);
}

TEST(WorkRounds, FailureInClosingARoundStopsEveryThreadAndReachesTheCaller) {
    const Outcome o = RunRounds([](int, std::uint32_t, std::uint32_t) {},
                                [](std::uint32_t round) {
                                    if (round == 7)
                                        throw std::runtime_error("closing round 7");
                                    return true;
                                });
    EXPECT_FALSE(o.finished);
    EXPECT_EQ(o.closed, Closed(6));
    ASSERT_TRUE(o.error);
    try {
        std::rethrow_exception(o.error);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "closing round 7");
    }
}

TEST(WorkRounds, ClosingThatSaysStopEndsTheRunUnfinished) {
    const Outcome o = RunRounds([](int, std::uint32_t, std::uint32_t) {},
                                [](std::uint32_t round) { return round < 5; });
    EXPECT_FALSE(o.finished);
    EXPECT_FALSE(o.error);
    EXPECT_EQ(o.closed, Closed(5));
}

} // namespace
