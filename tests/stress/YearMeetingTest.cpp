// SPDX-License-Identifier: GPL-3.0-or-later
// The threads' yearly meeting: one thread closes each year while the others wait, and a
// failure anywhere (in a thread's year or in closing one) lets every thread go and reaches the
// caller as the very exception, never a hang.

#include "stress/YearMeeting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using stress::YearMeeting;

constexpr int Threads = 3;
constexpr int Years = 200;

struct Outcome {
    int closed = 0;             // years closed
    std::vector<int> stoppedAt; // per thread: the year it stopped in, or Years + 1
    std::exception_ptr error;   // what RethrowFailure threw
};

// Threads that each work a year (`work` may throw) and meet; the meeting closes it with
// `close`. Each thread checks that no other is inside its year while a year is closed.
template <typename Work, typename Close> Outcome Meet(Work work, Close close) {
    YearMeeting meeting(Threads);
    Outcome outcome;
    outcome.stoppedAt.assign(Threads, Years + 1);
    std::atomic<int> working{0};
    auto thread = [&](int t) {
        try {
            for (int year = 1; year <= Years; ++year) {
                ++working;
                work(t, year);
                --working;
                const bool goOn = meeting.ArriveAndWait([&] {
                    EXPECT_EQ(working.load(), 0);
                    close(year);
                    ++outcome.closed;
                });
                if (!goOn) {
                    outcome.stoppedAt[std::size_t(t)] = year;
                    return;
                }
            }
        } catch (...) {
            --working;
            outcome.stoppedAt[std::size_t(t)] = 0;
            meeting.Fail(std::current_exception());
        }
    };
    {
        std::vector<std::jthread> pool;
        for (int t = 1; t < Threads; ++t)
            pool.emplace_back(thread, t);
        thread(0);
    }
    try {
        meeting.RethrowFailure();
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

TEST(YearMeeting, EveryYearIsClosedOnceWithEveryThreadWaiting) {
    const Outcome o = Meet([](int, int) {}, [](int) {});
    EXPECT_EQ(o.closed, Years);
    EXPECT_EQ(o.stoppedAt, std::vector<int>(Threads, Years + 1));
    EXPECT_FALSE(o.error);
}

TEST(YearMeeting, FailureInAThreadsYearLetsTheOthersGoAndReachesTheCaller) {
    for (int failing = 0; failing < Threads; ++failing) {
        SCOPED_TRACE(failing);
        const Outcome o = Meet(
            [failing](int t, int year) {
                if (t == failing && year == 50)
                    throw std::bad_alloc();
            },
            [](int) {});
        EXPECT_EQ(o.closed, 49);
        for (int t = 0; t < Threads; ++t)
            EXPECT_EQ(o.stoppedAt[std::size_t(t)], t == failing ? 0 : 50) << t;
        ASSERT_TRUE(o.error);
        EXPECT_THROW(std::rethrow_exception(o.error), std::bad_alloc);
    }
}

TEST(YearMeeting, FailureInClosingAYearLetsEveryThreadGoAndReachesTheCaller) {
    const Outcome o = Meet([](int, int) {},
                           [](int year) {
                               if (year == 7)
                                   throw std::runtime_error("closing year 7");
                           });
    EXPECT_EQ(o.closed, 6);
    EXPECT_EQ(o.stoppedAt, std::vector<int>(Threads, 7));
    ASSERT_TRUE(o.error);
    try {
        std::rethrow_exception(o.error);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "closing year 7");
    }
}

} // namespace
