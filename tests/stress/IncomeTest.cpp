// SPDX-License-Identifier: GPL-3.0-or-later
// Other income and expenses: an income that covers all spending never runs out, a one-off
// expense lands in its year, and under the first rule the largest withdrawal and the needed
// amount stay exact when income makes the balance rise and fall (the path with either lasts, a
// cent beyond it does not). An income of nothing changes no figure at all.

#include "stress/ReturnsFile.h"
#include "stress/StressModel.h"
#include "stress/UsHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using stress::IncomeItem;
using stress::Plan;
using stress::Result;
using stress::Source;
using stress::SpendingRule;

Result RunOrFail(const Plan& plan, const Source& source, double target = 90) {
    const auto result = stress::Run(plan, source, target);
    EXPECT_TRUE(result.has_value());
    return result.value_or(Result{});
}

Plan WithIncome(Plan plan, std::vector<IncomeItem> income, SpendingRule rule = SpendingRule::Same,
                double ceiling = 0) {
    plan.income = std::move(income);
    plan.rule = rule;
    plan.ceiling = ceiling;
    return plan;
}

Source Flat(int years) {
    std::string text = "year,return,inflation\n";
    for (int y = 1; y <= years; ++y)
        text += std::to_string(2000 + y) + ",0,0\n";
    std::istringstream in(text);
    Source source;
    source.history = stress::ReadReturns(in, 1);
    return source;
}

TEST(Income, AnIncomeThatCoversAllSpendingNeverRunsOut) {
    // Markets that lose on average, and spending a hundred times the starting amount.
    Source source;
    source.sigma = 40;
    source.paths = 3000;
    const Plan plan{1000, 100000, -5, 4, 40};
    EXPECT_EQ(RunOrFail(plan, source).lasting, 0);
    const std::vector<IncomeItem> pension = {{"Pension", 100000, 1, 40, true}};
    const Result same = RunOrFail(WithIncome(plan, pension), source);
    EXPECT_EQ(same.success, 1.0);
    EXPECT_EQ(same.yearsP10, 40);
    // The guardrails would raise the spending, but never above a ceiling the income meets.
    const Result guarded =
        RunOrFail(WithIncome(plan, pension, SpendingRule::Guardrails, 100000), source);
    EXPECT_EQ(guarded.success, 1.0);
    for (const stress::BalanceBand& year : guarded.spending)
        EXPECT_LE(year.p90, 100000 * (1 + 1e-12));
}

// 1000, 100 a year, no growth, no inflation, a roof of 500 in year y: the balance drops by 100
// a year and by 500 more in year y; 750 more in year 3 is not there.
TEST(Income, AOneOffExpenseLandsInItsYear) {
    const Source source = Flat(4);
    for (int y = 1; y <= 4; ++y) {
        SCOPED_TRACE(y);
        const Result result =
            RunOrFail(WithIncome({1000, 100, 0, 0, 4}, {{"Roof", -500, y, y, false}}), source);
        ASSERT_EQ(result.lines.size(), 5u);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(result.lines[static_cast<std::size_t>(k)], 1000 - 100 * k - (k >= y) * 500)
                << k;
        EXPECT_EQ(result.lasting, 1);
        // The first rule's largest withdrawal: a_4 = 1000 - 500 - 4 W.
        EXPECT_DOUBLE_EQ(*result.safeWithdrawal, 125);
    }
    const Result short3 =
        RunOrFail(WithIncome({1000, 100, 0, 0, 4}, {{"Roof", -750, 3, 3, false}}), source);
    EXPECT_EQ(short3.windows[0].yearsLasted, 2);
    EXPECT_EQ(short3.lines, (std::vector<double>{1000, 900, 800, 0, 0}));
    const std::vector<double> spent = {100, 100, 0, 0};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(short3.spending[k].p50, spent[k]) << k + 1;
}

// 1000, no growth: 600 out in year 2, a pension of 300 in years 3 and 4. a_k = 1000 - k W - 600
// + 300 (k - 2)+ is smallest against W in year 2: the largest W is (1000 - 600) / 2 = 200, not
// year 4's (1000 - 600 + 600) / 4 = 250, with which year 2 is 100 short. With W = 100 the
// needed amount is year 2's 2 * 100 + 600 = 800.
TEST(Income, TheBoundsComeFromTheYearThatBindsNotTheLast) {
    const Source source = Flat(4);
    const std::vector<IncomeItem> items = {{"Roof", -600, 2, 2, false},
                                           {"Pension", 300, 3, 4, true}};
    const Result result = RunOrFail(WithIncome({1000, 100, 0, 0, 4}, items), source);
    EXPECT_DOUBLE_EQ(*result.safeWithdrawal, 200);
    EXPECT_DOUBLE_EQ(*result.neededAmount, 800);
    EXPECT_EQ(RunOrFail(WithIncome({1000, 200, 0, 0, 4}, items), source).lasting, 1);
    EXPECT_EQ(RunOrFail(WithIncome({1000, 200.01, 0, 0, 4}, items), source).lasting, 0);
    EXPECT_EQ(RunOrFail(WithIncome({1000, 250, 0, 0, 4}, items), source).lasting, 0);
    EXPECT_EQ(RunOrFail(WithIncome({800, 100, 0, 0, 4}, items), source).lasting, 1);
    EXPECT_EQ(RunOrFail(WithIncome({799.99, 100, 0, 0, 4}, items), source).lasting, 0);
    // An expense that even no withdrawal meets: the largest W is below zero.
    const std::vector<IncomeItem> tooMuch = {{"Debt", -2000, 1, 1, false}};
    const Result none = RunOrFail(WithIncome({1000, 0, 0, 0, 4}, tooMuch), source);
    EXPECT_EQ(none.lasting, 0);
    EXPECT_DOUBLE_EQ(*none.safeWithdrawal, -1000);
}

// Every window of the built-in history with a pension and a house bought before it starts: each
// window's largest withdrawal lasts in that window and a cent more runs out; its needed amount
// lasts and a cent less runs out.
TEST(Income, EachWindowsBoundsAreExactToTheCent) {
    Source all;
    all.history = stress::UsHistory();
    all.stockShare = 60;
    all.feePercent = 0.3;
    // A house bought in year 8 and a pension from year 10: in many windows year 8 binds.
    const std::vector<IncomeItem> items = {{"Pension", 45000, 10, 30, true},
                                           {"House", -400000, 8, 8, false},
                                           {"Part-time", 9000, 1, 4, false}};
    const Plan plan = WithIncome({1000000, 42000, 0, 0, 30}, items);
    const Result result = RunOrFail(plan, all);
    ASSERT_EQ(result.windows.size(), 123u);
    for (std::size_t w = 0; w < result.windows.size(); ++w) {
        const stress::WindowFigures& window = result.windows[w];
        SCOPED_TRACE(window.start);
        Source one = all;
        one.history->years.assign(all.history->years.begin() + static_cast<std::ptrdiff_t>(w),
                                  all.history->years.begin() + static_cast<std::ptrdiff_t>(w) + 30);
        auto lasts = [&](double A, double W) {
            Plan p = plan;
            p.A = A;
            p.W = W;
            return RunOrFail(p, one).lasting == 1;
        };
        const double largest = *window.largestWithdrawal;
        const double needed = *window.neededAmount;
        EXPECT_TRUE(lasts(plan.A, largest));
        EXPECT_FALSE(lasts(plan.A, largest + 0.01));
        EXPECT_TRUE(lasts(needed, plan.W));
        EXPECT_FALSE(lasts(needed - 0.01, plan.W));
        EXPECT_EQ(window.yearsLasted == 30, largest >= plan.W);
    }
    // And the safe withdrawal of the target share of them.
    const double safe = *result.safeWithdrawal;
    Plan atSafe = plan;
    atSafe.W = safe;
    EXPECT_GE(RunOrFail(atSafe, all).success, 0.9);
    atSafe.W = safe + 0.01;
    EXPECT_LT(RunOrFail(atSafe, all).success, 0.9);
}

TEST(Income, LognormalSafeWithdrawalLastsInTheTargetShareOfPaths) {
    Source source;
    source.paths = 3001; // no target share of them is a whole number of paths
    source.seed = 11;
    const Plan plan = WithIncome({900000, 40000, 5, 2.5, 30},
                                 {{"Pension", 15000, 8, 30, true}, {"Roof", -50000, 3, 3, false}});
    for (double target : {50.0, 90.0}) {
        const Result found = RunOrFail(plan, source, target);
        Plan at = plan;
        at.W = *found.safeWithdrawal;
        EXPECT_GE(RunOrFail(at, source, target).success * 100, target) << target;
        at.W += 0.01;
        EXPECT_LT(RunOrFail(at, source, target).success * 100, target) << target;
        at = plan;
        at.A = *found.neededAmount;
        EXPECT_GE(RunOrFail(at, source, target).success * 100, target) << target;
        at.A -= 0.01;
        EXPECT_LT(RunOrFail(at, source, target).success * 100, target) << target;
    }
}

// An income of nothing sends the first rule's paths one at a time through the spending step
// instead of several at a time: every figure must be the same, to the bit.
TEST(Income, NothingComingInChangesNoFigure) {
    const std::vector<IncomeItem> nothing = {{"Nothing", 0, 1, 30, true}};
    Source lognormal;
    lognormal.paths = 5000;
    lognormal.feePercent = 0.2;
    for (const Plan& plan : {Plan{1000000, 45000, 6, 3, 30}, Plan{500000, 45000, 4, 3, 30}}) {
        const Result plain = RunOrFail(plan, lognormal);
        EXPECT_EQ(RunOrFail(WithIncome(plan, nothing), lognormal), plain);
        EXPECT_GT(plain.spendingMedianAverage, 0);
    }
    Source history;
    history.history = stress::UsHistory();
    const Plan plan{1000000, 52000, 0, 0, 30};
    EXPECT_EQ(RunOrFail(WithIncome(plan, nothing), history), RunOrFail(plan, history));
}

} // namespace

namespace {

// Cents, halves away from zero.
double ToCents(double amount) {
    return std::round(amount * 100) / 100;
}

// Each year's income of a run with no withdrawal and no growth: what the balance gains.
std::vector<double> YearlyIncome(const std::vector<double>& balances) {
    std::vector<double> income;
    for (std::size_t k = 1; k < balances.size(); ++k)
        income.push_back(ToCents(balances[k] - balances[k - 1]));
    return income;
}

} // namespace

// 20,000 a year from year 5 to 8, rising with prices at 3 %. In first-year money it is paid as
// 20,000 * 1.03^(k-1); given as paid in its first year it is 20,000.00 in year 5 and rises
// from there, 20,000 * 1.03^(k-5). Worked by hand:
//     year                 5          6          7          8
//     first-year money 22,510.18  23,185.48  23,881.05  24,597.48
//     as paid          20,000.00  20,600.00  21,218.00  21,854.54
// The same for the lognormal model (its prices shared by every path) and a history of one
// window (each path's own prices).
TEST(Income, AnAmountAsPaidIsPaidInItsFirstYearAndRisesFromThere) {
    std::string text = "year,return,inflation\n";
    for (int y = 1; y <= 8; ++y)
        text += std::to_string(2000 + y) + ",0,3\n";
    std::istringstream in(text);
    Source history;
    history.history = stress::ReadReturns(in, 1);
    Source lognormal;
    lognormal.sigma = 0;
    lognormal.paths = 1;
    const std::vector<double> none = {0, 0, 0, 0};
    const std::vector<double> firstYearMoney = {22510.18, 23185.48, 23881.05, 24597.48};
    const std::vector<double> asPaid = {20000.00, 20600.00, 21218.00, 21854.54};
    for (const bool paid : {false, true}) {
        IncomeItem pension{"Pension", 20000, 5, 8, true};
        pension.amountAsPaid = paid;
        for (const auto& [name, source] :
             {std::pair{"history", history}, {"lognormal", lognormal}}) {
            SCOPED_TRACE(std::string(name) + (paid ? ", as paid" : ", first-year money"));
            const Result result = RunOrFail(WithIncome({1000000, 0, 0, 3, 8}, {pension}), source);
            std::vector<double> balances;
            if (source.history) {
                balances = result.lines;
            } else {
                for (const stress::BalanceBand& band : result.balances)
                    balances.push_back(band.p50);
            }
            ASSERT_EQ(balances.size(), 9u);
            std::vector<double> expected = none;
            for (const double amount : paid ? asPaid : firstYearMoney)
                expected.push_back(amount);
            EXPECT_EQ(YearlyIncome(balances), expected);
        }
    }
    // Unticked, the choice changes nothing: 20,000.00 every year as written.
    IncomeItem fixed{"Pension", 20000, 5, 8, false};
    fixed.amountAsPaid = true;
    const Result result = RunOrFail(WithIncome({1000000, 0, 0, 3, 8}, {fixed}), history);
    EXPECT_EQ(YearlyIncome(result.lines),
              (std::vector<double>{0, 0, 0, 0, 20000, 20000, 20000, 20000}));
}

// Every historical window pays an item as paid at its amount in its first year, whatever its
// own prices did before, and raises it by its own inflation from there: 80 years of inflation
// from -2 % to 12 %, windows of 10 years, a pension of 15,000 from year 4 to 10.
TEST(Income, EachWindowPaysAnAmountAsPaidInItsFirstYear) {
    std::string text = "year,return,inflation\n";
    std::vector<double> inflation;
    for (int y = 0; y < 80; ++y) {
        inflation.push_back(double((y * 37) % 1401 - 200) / 100);
        text += std::to_string(1900 + y) + ",0," + std::to_string(inflation.back()) + "\n";
    }
    std::istringstream in(text);
    Source history;
    history.history = stress::ReadReturns(in, 1);
    IncomeItem pension{"Pension", 15000, 4, 10, true};
    pension.amountAsPaid = true;
    const Result result = RunOrFail(WithIncome({1000000, 0, 0, 3, 10}, {pension}), history);
    ASSERT_EQ(result.lines.size(), 71u * 11);
    for (std::size_t w = 0; w < 71; ++w) {
        SCOPED_TRACE(w);
        const std::vector<double> line(result.lines.begin() + std::ptrdiff_t(w * 11),
                                       result.lines.begin() + std::ptrdiff_t((w + 1) * 11));
        const std::vector<double> income = YearlyIncome(line);
        // Years 1 to 3 nothing; year 4 the amount; then its own year's prices.
        double paid = 15000;
        for (std::size_t k = 0; k < 10; ++k) {
            if (k < 3) {
                EXPECT_EQ(income[k], 0) << k + 1;
                continue;
            }
            if (k > 3)
                paid *= 1 + inflation[w + k - 1] / 100;
            EXPECT_NEAR(income[k], paid, 0.0051) << "year " << k + 1;
        }
    }
}

// A history resampled in blocks: each path's years come from rows drawn anywhere in the table,
// so an amount as paid takes its c_f from the path's own years, never from the rows after a
// window's start. With every year's inflation 2 % and no growth, each path ends with
// A + 15,000 * 1.02^(k - 4) for years 4 to 10, whatever rows it drew.
TEST(Income, AnAmountAsPaidInAResampledHistoryRisesFromItsFirstYear) {
    std::string text = "year,return,inflation\n";
    for (int y = 0; y < 40; ++y)
        text += std::to_string(1900 + y) + ",0,2\n";
    std::istringstream in(text);
    Source resampled;
    resampled.history = stress::ReadReturns(in, 1);
    resampled.blockYears = 3;
    resampled.paths = 5000; // far more paths than the table has rows
    resampled.seed = 7;
    IncomeItem pension{"Pension", 15000, 4, 10, true};
    pension.amountAsPaid = true;
    const Result result = RunOrFail(WithIncome({1000000, 0, 0, 2, 10}, {pension}), resampled);
    double expected = 1000000, paid = 15000;
    for (int k = 4; k <= 10; ++k, paid *= 1.02)
        expected += paid;
    ASSERT_FALSE(result.balances.empty());
    const stress::BalanceBand& last = result.balances.back();
    EXPECT_NEAR(last.p10, expected, 0.01);
    EXPECT_NEAR(last.p90, expected, 0.01);
}
