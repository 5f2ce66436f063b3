// SPDX-License-Identifier: GPL-3.0-or-later
// Amounts beyond the doubles. Where a figure can still be given exactly it is, and checked
// against a bisection on W over the path stepped in extended precision (whose range no amount
// here comes near); where a balance shown, or a figure, cannot be held the run fails with the
// engine's overflow error, as the drawdown report does. Never a NaN, never a quiet wrong figure.

#include "stress/StressModel.h"

#include "calc/MathErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace stress;

namespace {

// Rows of a returns table: `count` years of `returnPercent` and `inflationPercent`.
struct Rows {
    int count;
    double returnPercent, inflationPercent;
};

ReturnsTable Table(std::initializer_list<Rows> rows) {
    ReturnsTable table;
    for (const Rows& r : rows)
        for (int y = 0; y < r.count; ++y)
            table.years.push_back(
                {1000 + int(table.years.size()), r.returnPercent, r.inflationPercent});
    return table;
}

// The alternating years: `high` percent, then 5 %, 80 of each.
ReturnsTable Alternating(double high) {
    ReturnsTable table;
    for (int y = 0; y < 160; ++y)
        table.years.push_back({1000 + y, y % 2 == 0 ? high : 5.0, 0});
    return table;
}

// The largest W with which window j lasts N years, by bisection on the path itself stepped
// in extended precision: the withdrawal taken, the rest grown, the withdrawal raised by the
// year's inflation.
long double LargestByBisection(const Plan& plan, const ReturnsTable& table, std::size_t j) {
    auto lasts = [&](long double W) {
        long double balance = plan.A;
        long double w = W;
        for (int k = 0; k < plan.N; ++k) {
            const ReturnsYear& row = table.years[j + std::size_t(k)];
            const long double after = balance - w;
            if (after < 0)
                return false;
            balance = after * (1 + static_cast<long double>(row.returnPercent) / 100);
            w *= 1 + static_cast<long double>(row.inflationPercent) / 100;
        }
        return true;
    };
    long double low = 0;
    long double high = plan.A; // a path never lasts with more than A
    for (int i = 0; i < 80; ++i) {
        const long double mid = (low + high) / 2;
        (lasts(mid) ? low : high) = mid;
    }
    return low;
}

struct Case {
    const char* name;
    Plan plan;
    std::function<ReturnsTable()> table;
    double target;
    bool overflows;
    double shown; // the safe withdrawal to the cent, when it does not overflow
};

const Case Cases[] = {
    // Windows from 60 years at 5 % and 640 at 200 % on: their P and Q overflow, and many of
    // their balances (negative ones, below every band). The 90th percentile of the largest
    // withdrawals is one of them.
    {"600 years at 5 %, 700 at 200 %",
     {1000000, 40000, 0, 0, 700},
     [] {
         return Table({{600, 5, 3}, {700, 200, 3}});
     },
     10,
     false,
     27456.47},
    // With nothing taken out every balance grows: the top bands are beyond the doubles.
    {"the same, nothing withdrawn",
     {1000000, 0, 0, 0, 700},
     [] {
         return Table({{600, 5, 3}, {700, 200, 3}});
     },
     10,
     true,
     0},
    {"+1e6 % and +5 % by turns",
     {1000000, 40000, 0, 0, 80},
     [] { return Alternating(1e6); },
     90,
     false,
     512146.35},
    {"+1e6 % and +5 % by turns, target 10 %",
     {1000000, 40000, 0, 0, 80},
     [] { return Alternating(1e6); },
     10,
     false,
     999804.80},
    // 10^400 times over in every window: every balance beyond the doubles.
    {"+1e12 % and +5 % by turns",
     {1000000, 40000, 0, 0, 80},
     [] { return Alternating(1e12); },
     90,
     true,
     0},
    // Nothing at all: every balance 0 and the largest withdrawal 0, though P and Q overflow.
    {"nothing, 700 years at 200 %",
     {0, 0, 0, 0, 700},
     [] {
         return Table({{700, 200, 0}});
     },
     90,
     false,
     0},
    // A year's growth and inflation of 10^300 from an amount of 10^12 in 60 of 661 windows:
    // the balance and the next withdrawal are both beyond the doubles, and their difference has
    // no sign. The bands stay within them.
    {"balance and withdrawal beyond the doubles",
     {1e12, 1e9, 0, 0, 60},
     [] {
         return Table({{660, 5, 2}, {1, 1e302, 1e302}, {59, 5, 2}});
     },
     90,
     true,
     0},
    // A balance beyond the doubles, then years that take away all of it and more: the window
    // that starts there runs out, though its balance stays beyond the doubles.
    {"beyond the doubles and back",
     {1e12, 1, 0, 0, 60},
     [] {
         return Table({{660, 5, 0}, {1, 1e302, 0}, {59, -99.9999, 0}});
     },
     90,
     true,
     0},
    // Two years of inflation of 10^300: the index, and Q with it, beyond the doubles.
    {"index beyond the doubles",
     {1000, 0, 0, 0, 4},
     [] {
         return Table({{2, 5, 1e302}, {2, 5, 2}});
     },
     90,
     true,
     0},
};

TEST(StressOverflow, FiguresAreExactOrTheRunFailsWithTheOverflowError) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        Source source;
        source.history = c.table();
        if (c.overflows) {
            try {
                stress::Run(c.plan, source, c.target);
                ADD_FAILURE() << "no overflow";
            } catch (const EOverflow& e) {
                EXPECT_EQ(std::string(e.what()), "Floating point overflow");
            }
            continue;
        }
        const std::optional<Result> result = stress::Run(c.plan, source, c.target);
        ASSERT_TRUE(result.has_value());
        // Every largest withdrawal by bisection; the safe one is the (100 - target)-th
        // percentile, the share that lasts those at least W.
        std::vector<long double> largest;
        for (std::size_t j = 0; j < std::size_t(result->paths); ++j)
            largest.push_back(LargestByBisection(c.plan, *source.history, j));
        const auto lasting = std::count_if(largest.begin(), largest.end(),
                                           [&](long double w) { return w >= c.plan.W; });
        std::sort(largest.begin(), largest.end());
        const auto n = largest.size();
        const std::size_t rank = (std::size_t(100 - c.target) * n + 99) / 100;
        const auto expected = static_cast<double>(largest[std::max<std::size_t>(rank, 1) - 1]);
        EXPECT_NEAR(result->safeWithdrawal.value(), expected, 1e-9 * expected + 1e-9);
        EXPECT_EQ(std::round(result->safeWithdrawal.value() * 100) / 100, c.shown);
        EXPECT_EQ(result->lasting, lasting);
        for (const BalanceBand& band : result->balances)
            EXPECT_TRUE(std::isfinite(band.p10) && std::isfinite(band.p90));
    }
}

// A run that wants less fails, or not, as the full run does: without the bands, whose highest
// would be beyond the doubles, and without the largest withdrawals, whose paths' balances or
// index may have left them; and what it gives is the full run's.
TEST(StressOverflow, ReducedRunsFailWhereTheFullRunFails) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        Source source;
        source.history = c.table();
        for (const Wants& wants : {Wants::FiguresOnly(), Wants::LastingOnly()}) {
            RunControl control;
            control.wants = wants;
            if (c.overflows) {
                EXPECT_THROW(stress::Run(c.plan, source, c.target, control), EOverflow);
                continue;
            }
            const std::optional<Result> full = stress::Run(c.plan, source, c.target);
            const std::optional<Result> reduced = stress::Run(c.plan, source, c.target, control);
            ASSERT_TRUE(full && reduced);
            EXPECT_EQ(reduced->lasting, full->lasting);
            EXPECT_EQ(reduced->runOut, full->runOut);
            EXPECT_EQ(reduced->balances.empty(), true);
            if (wants.figures) {
                EXPECT_EQ(reduced->safeWithdrawal, full->safeWithdrawal);
            }
        }
    }
}

// The lognormal model's own overflow: with every year at 99.99 % and nothing withdrawn, the
// balances of a thousand years pass the largest double, and the bands would show them.
TEST(StressOverflow, LognormalAmountsBeyondTheDoublesFailTheRun) {
    Source source;
    source.sigma = 0;
    source.paths = 1000;
    EXPECT_THROW(stress::Run({1000000000, 0, 99.99, 0, 1000}, source, 90), EOverflow);
    // With inflation at 99.99 % too, the withdrawals pass the largest double only long after
    // every path has run out: the paths count as 0 from then, and no figure overflows.
    const auto ranOut = stress::Run({1000000, 40000, 99.99, 99.99, 1000}, source, 90);
    ASSERT_TRUE(ranOut.has_value());
    EXPECT_EQ(ranOut->lasting, 0);
    EXPECT_EQ(ranOut->balances.back(), (BalanceBand{0, 0, 0, 0, 0}));
    EXPECT_EQ(ranOut->runOut.back(), 1.0);
    // Nothing at all, with returns of 300 % (beyond the window's fields, not the model's): P
    // and Q pass the largest double, the largest withdrawal is still 0.
    source.sigma = 10;
    const auto nothing = stress::Run({0, 0, 300, 0, 1000}, source, 90);
    ASSERT_TRUE(nothing.has_value());
    EXPECT_EQ(nothing->safeWithdrawal, 0);
    EXPECT_EQ(nothing->balances.back(), (BalanceBand{0, 0, 0, 0, 0}));
}

// An index beyond the doubles in one window of 2,500: the thread whose paths hold it fails,
// whichever it is, and the caller gets the overflow error; the other threads stop.
TEST(StressOverflow, OverflowOnAnyThreadReachesTheCaller) {
    for (std::size_t at : {std::size_t(100), std::size_t(1900)}) {
        ReturnsTable table = Table({{2503, 5, 2}});
        table.years[at].inflationPercent = 1e302;
        table.years[at + 1].inflationPercent = 1e302;
        Source source;
        source.history = table;
        for (int threads : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "row " << at << ", " << threads << " threads");
            RunControl control;
            control.threads = threads;
            EXPECT_THROW(stress::Run({1000000, 0, 0, 0, 4}, source, 90, control), EOverflow);
        }
    }
}

} // namespace
