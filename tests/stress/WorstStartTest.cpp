// SPDX-License-Identifier: GPL-3.0-or-later
// The worst start year of a history: under every spending rule, two windows that tie exactly
// on what makes a window the worst, the earlier named. The table is worked by hand so that the
// pair ties bit for bit: its windows start with the same year and differ only after the figure
// that ranks them is settled.

#include "stress/ReturnsFile.h"
#include "stress/StressModel.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using stress::Plan;
using stress::Result;
using stress::Source;
using stress::SpendingRule;

// Four windows of two years. 2002 and 2004 both lose half in their first year while prices
// rise by a quarter; their second years differ (a rise of 10 % and of 30 %), which no figure
// below depends on.
constexpr char PairTable[] = "year,return,inflation\n"
                             "2001,60,0\n2002,-50,25\n2003,10,25\n2004,-50,25\n2005,30,0\n";

struct TieCase {
    const char* name;
    SpendingRule rule;
    // The worst pair's figure, by hand: the largest lasting withdrawal under the first rule,
    // the average spending in first-year money under the others.
    double pairFigure;
};

// A = 1,600, W = 200, N = 2; year 1 spends 200 (re-solving 800), leaving 1,400 (800) that
// grows to 700 (400) in 2002 and 2004, to more in 2001 and 2003.
const TieCase TieCases[] = {
    // A * g_1 / (g_1 + i_1) = 1600 * 0.5 / 1.75; 2001: 984.62, 2003: 748.94.
    {"same real amount", SpendingRule::Same, 1600 * 0.5 / 1.75},
    // 12.5 % of 700 = 87.5, 70 in first-year money: (200 + 70) / 2; 2001: 240, 2003: 177.
    {"percent of balance", SpendingRule::Percent, 135},
    // 200 * 1.25 = 250 after a losing year is more than 12.5 % of 700: frozen at 200, 160 in
    // first-year money: (200 + 160) / 2; 2001: 210 (raised by 10 %), 2003: 200.
    {"guardrails", SpendingRule::Guardrails, 180},
    // R = I = 0: 1600 / 2 = 800, then all of 400, 320 in first-year money: (800 + 320) / 2;
    // 2001: 1040, 2003: 752.
    {"re-solve every year", SpendingRule::Resolve, 560},
};

TEST(WorstStart, AnExactTieNamesTheEarlierWindowUnderEveryRule) {
    std::istringstream file(PairTable);
    Source source;
    source.history = stress::ReadReturns(file, 2);
    for (const TieCase& c : TieCases) {
        SCOPED_TRACE(c.name);
        Plan plan{1600, 200, 0, 0, 2};
        plan.rule = c.rule;
        const auto result = stress::Run(plan, source, 90);
        ASSERT_TRUE(result.has_value());
        ASSERT_EQ(result->windows.size(), 4u);
        const stress::WindowFigures& first = result->windows[1];
        const stress::WindowFigures& second = result->windows[3];
        ASSERT_EQ(first.start, 2002);
        ASSERT_EQ(second.start, 2004);
        // The pair ties to the bit, and every window lasts its two years.
        for (const stress::WindowFigures& window : result->windows)
            EXPECT_EQ(window.yearsLasted, 2) << window.start;
        if (c.rule == SpendingRule::Same) {
            EXPECT_NEAR(first.largestWithdrawal.value(), c.pairFigure, 1e-9);
            EXPECT_EQ(first.largestWithdrawal, second.largestWithdrawal);
            for (const stress::WindowFigures& window : result->windows)
                EXPECT_GE(window.largestWithdrawal.value(), first.largestWithdrawal.value());
        } else {
            EXPECT_NEAR(first.averageSpending, c.pairFigure, 1e-9);
            EXPECT_EQ(first.averageSpending, second.averageSpending);
            for (const stress::WindowFigures& window : result->windows)
                EXPECT_GE(window.averageSpending, first.averageSpending);
        }
        EXPECT_EQ(result->worstStart, 2002);
        EXPECT_EQ(result->worstYears, 2);
    }
}

// Under the rules without a largest withdrawal: the fewest years first, then the lowest
// average spending, not the lowest single year's. Percent of balance, 25 % of A = 1,600 over
// N = 3 years, prices flat, so year k spends a quarter of what it starts with. Worked by hand:
//   2001 (0, -37.5 %):  400, 300, 140.625      average 280.21, lowest 140.625
//   2005 (-50 %, 100 %): 400, 150, 225         average 258.33, lowest 150
//   2008 (100 %, -96.875 %): 400, 600, 14.0625 average 338.02, lowest 14.0625
// and every other window spends more each year. With a floor of 100, 2008 cannot take its
// third year (56.25 left) and lasts 2: the worst although its average, 333.33, is not the lowest.
TEST(WorstStart, TheFewestYearsFirstThenTheLowestAverageSpending) {
    std::istringstream file("year,return,inflation\n2001,0,0\n2002,-37.5,0\n2003,100,0\n"
                            "2004,100,0\n2005,-50,0\n2006,100,0\n2007,100,0\n2008,100,0\n"
                            "2009,-96.875,0\n2010,0,0\n");
    Source source;
    source.history = stress::ReadReturns(file, 3);
    const struct {
        double floor;
        int worstStart, worstYears;
        double worstAverage;
    } cases[] = {{0, 2005, 3, 775.0 / 3}, {100, 2008, 2, 1000.0 / 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.floor);
        Plan plan{1600, 400, 0, 0, 3};
        plan.rule = SpendingRule::Percent;
        plan.floor = c.floor;
        const auto result = stress::Run(plan, source, 90);
        ASSERT_TRUE(result.has_value());
        ASSERT_EQ(result->windows.size(), 8u);
        // The window with the lowest single year is another.
        EXPECT_EQ(result->windows[0].lowestSpending, 140.625);
        EXPECT_EQ(result->windows[7].lowestSpending, c.floor > 0 ? 0 : 14.0625);
        EXPECT_EQ(result->worstStart, c.worstStart);
        EXPECT_EQ(result->worstYears, c.worstYears);
        const auto worst = static_cast<std::size_t>(c.worstStart - 2001);
        EXPECT_NEAR(result->windows[worst].averageSpending, c.worstAverage, 1e-9);
    }
}

} // namespace
