// SPDX-License-Identifier: GPL-3.0-or-later
// A stock share that moves from s to s_N over the retirement: windows worked by hand (a share
// that is no whole number, the share following the path's year and not the table's row, the
// largest withdrawal), every window of the history against the plain loop, and an end share
// equal to s, or one with no bonds to move into, leaving every figure as it was to the bit.

#include "stress/ReturnsFile.h"
#include "stress/StressModel.h"
#include "stress/UsHistory.h"
#include "tests/stress/SpendingLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using spending_loop::Near;
using stress::IncomeItem;
using stress::Plan;
using stress::Result;
using stress::Source;
using stress::SpendingRule;

stress::ReturnsTable Table(const std::string& text) {
    std::istringstream in(text);
    return stress::ReadReturns(in, 1);
}

Result RunOrFail(const Plan& plan, const Source& source) {
    const auto result = stress::Run(plan, source, 90);
    EXPECT_TRUE(result.has_value());
    return result.value_or(Result{});
}

TEST(GlidePath, WindowsWorkedByHand) {
    const struct {
        const char* name;
        std::string returns;
        double s, sN;
        int N;
        // Per window: its start, end balances b_1 .. b_N and the largest W that lasts.
        std::vector<int> starts;
        std::vector<std::vector<double>> balances;
        std::vector<double> largest;
    } cases[] = {
        // 75 % to 25 % over 4 years: 75, 58 1/3, 41 2/3, 25 % of a 12 % stock return and none
        // of the bonds' 0 %: 9 %, 7 %, 5 %, 3 % (a share rounded to 58 would give 6.96 %).
        // 100 a year: 900 * 1.09 = 981; 881 * 1.07 = 942.67; 842.67 * 1.05 = 884.8035;
        // 784.8035 * 1.03 = 808.347605. The largest W lasts with a_4 = 0: 1000 * 1.09 * 1.07 *
        // 1.05 = 1224.615 over 1.224615 + 1.07 * 1.05 + 1.05 + 1 = 4.398115.
        {"thirds of a percent",
         "year,stocks,bonds,inflation\n2001,12,0,0\n2002,12,0,0\n2003,12,0,0\n2004,12,0,0\n",
         75,
         25,
         4,
         {2001},
         {{981, 942.67, 884.8035, 808.347605}},
         {1224.615 / 4.398115}},
        // 100 % to 0 % over 3 years: 100, 50, 0 % in stocks, so each window's first year grows
        // by its stocks, its second by the mean, its third by its bonds, whatever the row.
        // 2001: 1.1, then (20 + 10) / 2 = 15 %, then 4 %: 900 * 1.1 = 990; 890 * 1.15 = 1023.5;
        // 923.5 * 1.04 = 960.44; largest W 1000 * 1.1 * 1.15 / (1.1 * 1.15 + 1.15 + 1).
        // 2002: 1.2, then (-50 + 4) / 2 = -23 %, then -10 %: 900 * 1.2 = 1080; 980 * 0.77 =
        // 754.6; 654.6 * 0.9 = 589.14; largest W 1000 * 1.2 * 0.77 / (1.2 * 0.77 + 0.77 + 1).
        {"all stocks to all bonds",
         "year,stocks,bonds,inflation\n2001,10,0,0\n2002,20,10,0\n2003,-50,4,0\n2004,30,-10,0\n",
         100,
         0,
         3,
         {2001, 2002},
         {{990, 1023.5, 960.44}, {1080, 754.6, 589.14}},
         {1265.0 / 3.415, 924.0 / 2.694}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Source source;
        source.history = Table(c.returns);
        source.stockShare = c.s;
        source.stockShareEnd = c.sN;
        const Result result = RunOrFail({1000, 100, 0, 0, c.N}, source);
        ASSERT_EQ(result.windows.size(), c.starts.size());
        const auto width = static_cast<std::size_t>(c.N) + 1;
        for (std::size_t w = 0; w < c.starts.size(); ++w) {
            SCOPED_TRACE(c.starts[w]);
            EXPECT_EQ(result.windows[w].start, c.starts[w]);
            EXPECT_EQ(result.windows[w].yearsLasted, c.N);
            for (std::size_t k = 0; k < static_cast<std::size_t>(c.N); ++k)
                EXPECT_NEAR(result.lines[w * width + k + 1], c.balances[w][k], 1e-9) << k + 1;
            ASSERT_TRUE(result.windows[w].largestWithdrawal.has_value());
            EXPECT_NEAR(*result.windows[w].largestWithdrawal, c.largest[w], 1e-9);
        }
    }
}

// Every window of the history gliding from 80 % to 20 % in stocks with a fee, under four
// rules, against the loop that works each year's share out for itself.
TEST(GlidePath, EveryHistoricalWindowFollowsThePlainLoop) {
    const stress::ReturnsTable history = stress::UsHistory();
    Source source;
    source.history = history;
    source.stockShare = 80;
    source.stockShareEnd = 20;
    source.feePercent = 0.3;
    const int N = 35;
    for (SpendingRule rule : {SpendingRule::Same, SpendingRule::Percent, SpendingRule::NinetyFive,
                              SpendingRule::Cape}) {
        SCOPED_TRACE(static_cast<int>(rule));
        Plan plan{1000000, 42000, 0, 0, N};
        plan.rule = rule;
        plan.floor = rule == SpendingRule::Same ? 0 : 30000;
        plan.ceiling = rule == SpendingRule::Same ? 0 : 70000;
        const Result result = RunOrFail(plan, source);
        ASSERT_FALSE(result.windows.empty());
        const auto width = static_cast<std::size_t>(N) + 1;
        for (std::size_t w = 0; w < result.windows.size(); ++w) {
            const int start = result.windows[w].start;
            std::vector<std::int32_t> rows;
            for (int k = 0; k < N; ++k)
                rows.push_back(start - history.years.front().year + k);
            const auto loop = spending_loop::RunLoop(
                plan, spending_loop::MarketOfRows(history, rows, 80, 0.3, 20));
            EXPECT_EQ(result.windows[w].yearsLasted, loop.years) << start;
            for (std::size_t k = 0; k < static_cast<std::size_t>(N); ++k)
                EXPECT_PRED2(Near, result.lines[w * width + k + 1], loop.balances[k])
                    << start << " year " << k + 1;
        }
    }
}

// s_N = s is no glide: every figure of every rule, with income and a fee, is what it is
// without an end share, to the bit. So is an end share where there is nothing to glide
// between: a table of one asset, and the lognormal model.
TEST(GlidePath, AnEndShareThatDoesNotMoveChangesNoFigure) {
    const std::vector<IncomeItem> income = {{"Pension", 9000, 8, 30, true},
                                            {"Roof", -25000, 5, 5, false}};
    Source history;
    history.history = stress::UsHistory();
    history.stockShare = 55;
    history.feePercent = 0.35;
    Source oneAsset;
    oneAsset.history = Table("year,return,inflation\n2001,7,2\n2002,-12,3\n2003,21,1\n"
                             "2004,4,4\n2005,-3,2\n2006,9,1\n");
    Source lognormal;
    lognormal.paths = 3000;
    lognormal.seed = 11;
    for (SpendingRule rule : {SpendingRule::Same, SpendingRule::Percent, SpendingRule::Guardrails,
                              SpendingRule::Resolve, SpendingRule::NinetyFive}) {
        SCOPED_TRACE(static_cast<int>(rule));
        Plan plan{1000000, 43000, 5, 2.5, 30};
        plan.rule = rule;
        plan.income = income;
        plan.floor = rule == SpendingRule::Same ? 0 : 32000;
        Plan shortPlan = plan;
        shortPlan.N = 4;
        shortPlan.income.clear();
        for (const auto& [source, end, p] :
             {std::tuple{history, 55.0, plan}, std::tuple{oneAsset, 10.0, shortPlan},
              std::tuple{lognormal, 100.0, plan}}) {
            Source gliding = source;
            gliding.stockShareEnd = end;
            EXPECT_EQ(RunOrFail(p, gliding), RunOrFail(p, source));
        }
    }
    // The CAPE-based rule, on the history only.
    Plan cape{1000000, 0, 0, 0, 30};
    cape.rule = SpendingRule::Cape;
    Source gliding = history;
    gliding.stockShareEnd = 55;
    EXPECT_EQ(RunOrFail(cape, gliding), RunOrFail(cape, history));
    // And a one-year retirement has no glide to make.
    gliding.stockShareEnd = 0;
    EXPECT_EQ(RunOrFail({1000, 40, 0, 0, 1}, gliding), RunOrFail({1000, 40, 0, 0, 1}, history));
}

} // namespace
