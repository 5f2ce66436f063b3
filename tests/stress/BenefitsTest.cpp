// SPDX-License-Identifier: GPL-3.0-or-later
// Social Security by claiming age: the factor for claiming early or late, the year the benefit
// starts, and a plan with a benefit giving exactly what the plan with the ordinary item it
// stands for gives, safe withdrawal and needed amount included.

#include "stress/Benefits.h"
#include "stress/ReturnsFile.h"
#include "stress/StressModel.h"
#include "stress/UsHistory.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using stress::Benefit;
using stress::IncomeItem;
using stress::Person;
using stress::Plan;
using stress::Result;
using stress::Source;

IncomeItem BenefitItem(double amount, int fullAge, int claimAge, int person = 1) {
    IncomeItem item;
    item.name = "Social Security";
    item.amount = amount;
    item.benefit = Benefit{fullAge, claimAge, person};
    return item;
}

// 24,000 a year at full retirement age. Early: 5/9 % a month for the first 36 months, 5/12 %
// for the others; late: 2/3 % a month.
TEST(Benefits, TheFactorForClaimingEarlyOrLate) {
    const struct {
        int fullAge, claimAge;
        double factor;
        double paid; // of 24,000
    } cases[] = {
        {67, 62, 0.70, 16800},                // 36 months at 5/9 % (20 %), 24 at 5/12 % (10 %)
        {67, 64, 0.80, 19200},                // 36 months: 20 %
        {67, 66, 0.93333333333333333, 22400}, // 12 months: 6 2/3 %
        {67, 67, 1.00, 24000},
        {67, 68, 1.08, 25920}, // 12 months late at 2/3 %: 8 %
        {67, 70, 1.24, 29760}, // 36 months late: 24 %
        {66, 62, 0.75, 18000}, // 48 months: 20 % and 5 %
        {65, 62, 0.80, 19200},
        {65, 70, 1.40, 33600}, // 60 months late: 40 %
    };
    const std::vector<Person> people = {{60, 88, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fullAge << " " << c.claimAge);
        EXPECT_DOUBLE_EQ(stress::BenefitFactor(c.fullAge, c.claimAge), c.factor);
        const std::optional<IncomeItem> paid =
            stress::BenefitIncome(BenefitItem(24000, c.fullAge, c.claimAge), people, 30);
        ASSERT_TRUE(paid);
        EXPECT_EQ(paid->amount, c.paid);
        EXPECT_TRUE(paid->risesWithPrices);
        EXPECT_FALSE(paid->benefit);
        EXPECT_EQ(paid->name, "Social Security");
    }
}

// Paid from the year the person reaches the claiming age to year N.
TEST(Benefits, ItStartsTheYearThePersonReachesTheClaimingAge) {
    const struct {
        int age, claimAge, N;
        int first; // 0: never within the plan
    } cases[] = {
        {60, 62, 30, 3},  {62, 62, 30, 1}, {65, 62, 30, 1}, {61, 70, 30, 10},
        {61, 70, 10, 10}, {61, 70, 9, 0},  {20, 70, 30, 0}, {110, 70, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.age << " " << c.claimAge << " " << c.N);
        const std::vector<Person> people = {{c.age, 88, 10}};
        const std::optional<IncomeItem> paid =
            stress::BenefitIncome(BenefitItem(1000, 67, c.claimAge), people, c.N);
        EXPECT_EQ(paid.has_value(), c.first != 0);
        if (!paid)
            continue;
        EXPECT_EQ(paid->firstYear, c.first);
        EXPECT_EQ(paid->lastYear, c.N);
    }
    // The second person's benefit starts by the second person's age.
    const std::vector<Person> couple = {{66, 88, 10}, {60, 90, 9}};
    EXPECT_EQ(stress::BenefitIncome(BenefitItem(1000, 67, 64, 2), couple, 30)->firstYear, 5);
    EXPECT_EQ(stress::BenefitIncome(BenefitItem(1000, 67, 64, 1), couple, 30)->firstYear, 1);
}

// A benefit is the ordinary item it stands for, to the bit, whatever else the plan holds.
TEST(Benefits, APlanWithABenefitIsThePlanWithItsItem) {
    Source history;
    history.history = stress::UsHistory();
    history.stockShare = 60;
    Source lognormal;
    lognormal.paths = 4000;
    Plan withBenefits{1000000, 48000, 5, 2.5, 30};
    withBenefits.people = {{62, 88, 10}, {63, 91, 9}};
    withBenefits.income = {{"Pension", 9000, 1, 30, false},
                           BenefitItem(24000, 67, 70, 2), // 29,760 from year 8
                           BenefitItem(18000, 66, 62)};   // 13,500 from year 1
    Plan withItems = withBenefits;
    withItems.income = {{"Pension", 9000, 1, 30, false},
                        {"Social Security", 29760, 8, 30, true},
                        {"Social Security", 13500, 1, 30, true}};
    for (const Source& source : {history, lognormal}) {
        for (auto rule : {stress::SpendingRule::Same, stress::SpendingRule::Guardrails}) {
            SCOPED_TRACE(static_cast<int>(rule));
            withBenefits.rule = withItems.rule = rule;
            const std::optional<Result> benefits = stress::Run(withBenefits, source, 90);
            const std::optional<Result> items = stress::Run(withItems, source, 90);
            ASSERT_TRUE(benefits && items);
            EXPECT_TRUE(*benefits == *items);
        }
    }
    // One that starts after year N brings nothing: the plan without it.
    Plan late = withBenefits;
    late.rule = stress::SpendingRule::Same;
    late.N = 5;
    late.income = {BenefitItem(24000, 67, 70)};
    Plan none = late;
    none.income.clear();
    EXPECT_TRUE(*stress::Run(late, history, 90) == *stress::Run(none, history, 90));
}

// One flat window of 4 years, 1000: a person of 66 claims 100 at 68 with a full retirement age
// of 67, so 108 comes in in years 3 and 4. The largest W meets every year: 1000 - W, 1000 - 2W,
// 1000 - 3W + 108 and 1000 - 4W + 216, the last binding at W = 304. With W = 100 the
// smallest A meets 100, 200, 300 - 108 and 400 - 216: year 2's 200.
TEST(Benefits, TheSafeWithdrawalAndNeededAmountStayExact) {
    std::istringstream text("year,return,inflation\n2001,0,0\n2002,0,0\n2003,0,0\n2004,0,0\n");
    Source source;
    source.history = stress::ReadReturns(text, 4);
    Plan plan{1000, 100, 0, 0, 4};
    plan.people = {{66, 88, 10}};
    plan.income = {BenefitItem(100, 67, 68)};
    const std::optional<Result> result = stress::Run(plan, source, 90);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->safeWithdrawal, 304);
    EXPECT_EQ(*result->neededAmount, 200);
    for (const auto& [W, lasts] : {std::pair{304.0, true}, std::pair{304.01, false}}) {
        plan.W = W;
        EXPECT_EQ(stress::Run(plan, source, 90)->lasting, lasts ? 1 : 0) << W;
    }
}

TEST(Benefits, ABenefitOfSomeoneNotInThePlanIsRefused) {
    Source source;
    source.paths = 1000;
    Plan plan{1000000, 40000, 5, 3, 30};
    plan.income = {BenefitItem(20000, 67, 67)};
    EXPECT_THROW(stress::Run(plan, source, 90), std::invalid_argument);
    plan.people = {{65, 88, 10}};
    plan.income = {BenefitItem(20000, 67, 67, 2)};
    EXPECT_THROW(stress::Run(plan, source, 90), std::invalid_argument);
    plan.income = {BenefitItem(20000, 67, 67, 1)};
    EXPECT_NO_THROW(stress::Run(plan, source, 90));
    // The income schedule takes ordinary items only.
    EXPECT_THROW(stress::IncomeSchedule({BenefitItem(1, 67, 67)}, 30), std::invalid_argument);
}

} // namespace
