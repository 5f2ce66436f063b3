// SPDX-License-Identifier: GPL-3.0-or-later
// The four spending rules, floor and ceiling: short paths worked by hand (a rising and a
// falling market; the guardrails' freeze, cut and raise, and each exactly at its limit, and
// after a year of exactly no growth; floor and ceiling each binding), then every window of the
// built-in history and lognormal runs against the plain loop of SpendingLoop.h, which shares no
// code with the model.

#include "calc/MathErrors.h"
#include "calc/Solvers.h"
#include "stress/ReturnsFile.h"
#include "stress/StressModel.h"
#include "stress/UsHistory.h"
#include "tests/stress/SpendingLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>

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

Result RunOrFail(const Plan& plan, const Source& source, double target = 90, int threads = 2) {
    stress::RunControl control;
    control.threads = threads;
    const auto result = stress::Run(plan, source, target, control);
    EXPECT_TRUE(result.has_value());
    return result.value_or(Result{});
}

Plan Rule(double A, double W, int N, SpendingRule rule, double floor = 0, double ceiling = 0,
          std::vector<IncomeItem> income = {}) {
    Plan plan{A, W, 0, 0, N};
    plan.rule = rule;
    plan.floor = floor;
    plan.ceiling = ceiling;
    plan.income = std::move(income);
    return plan;
}

// The CAPE-based rule with its a and b (defaults 1.5 % and 0.5).
Plan Cape(double A, int N, double floor = 0, double ceiling = 0, double a = 1.5, double b = 0.5) {
    Plan plan = Rule(A, 0, N, SpendingRule::Cape, floor, ceiling);
    plan.capeA = a;
    plan.capeB = b;
    return plan;
}

// Twenty years: prices up 10 % in a year that loses 20 %, then 60 % up, then flat; for the
// guardrails, whose cut needs more than 15 years left.
std::string GuardrailsYears() {
    std::string rows = "year,return,inflation\n2001,-20,10\n2002,60,0\n";
    for (int y = 2003; y <= 2020; ++y)
        rows += std::to_string(y) + ",0,0\n";
    return rows;
}

// Twenty years: the first as given ("return,inflation"), then flat.
std::string FirstYearThenFlat(const std::string& first) {
    std::string rows = "year,return,inflation\n2001," + first + "\n";
    for (int y = 2002; y <= 2020; ++y)
        rows += std::to_string(y) + ",0,0\n";
    return rows;
}

struct HandCase {
    const char* name;
    std::string returns; // one window: as many rows as years
    Plan plan;
    int years;                    // lasted
    std::vector<double> spending; // the first years' spending in first-year money, by hand
    std::vector<double> balances; // and their end balances
};

// Worked by hand; the comments give the steps (a_k = B - spend_k + income_k, b_k = a_k g_k).
std::vector<HandCase> HandCases() {
    const std::string rising = "year,return,inflation\n2001,10,10\n2002,20,0\n2003,0,0\n";
    const std::string mixed = "year,return,inflation\n2001,25,0\n2002,-20,10\n2003,10,0\n";
    const std::string swing = "year,return,inflation\n2001,50,0\n2002,-50,0\n2003,0,0\n";
    // Stocks and bonds alike, so the mix is the return; the CAPE at the start of each year.
    const std::string capeYears = "year,stocks,bonds,inflation,cape\n2001,10,10,0,25\n"
                                  "2002,-20,-20,10,20\n2003,10,10,0,10\n";
    return {
        // 100 a year with prices; a pension of 50 with prices from year 2, a roof of 200 in
        // year 3: 1000 - 100 = 900, * 1.1 = 990; 990 - 110 + 55 = 935, * 1.2 = 1122;
        // 1122 - 110 + 55 - 200 = 867.
        {"same, rising, with income",
         rising,
         Rule(1000, 100, 3, SpendingRule::Same, 0, 0,
              {{"Pension", 50, 2, 3, true}, {"Roof", -200, 3, 3, false}}),
         3,
         {100, 100, 100},
         {990, 1122, 867}},
        // 400 from 1000 halved: 300 left, then 400 cannot be taken.
        {"same, falling, runs out",
         "year,return,inflation\n2001,-50,0\n2002,0,0\n2003,0,0\n",
         Rule(1000, 400, 3, SpendingRule::Same),
         1,
         {400, 0, 0},
         {300, 0, 0}},
        // 4 %: 40 of 1000 -> 960 * 1.25 = 1200; 48 -> 1152 * 0.8 = 921.6; 36.864 -> 884.736 *
        // 1.1 = 973.2096, 36.864 / 1.1 in first-year money.
        {"percent, rising then falling",
         mixed,
         Rule(1000, 40, 3, SpendingRule::Percent),
         3,
         {40, 48, 36.864 / 1.1},
         {1200, 921.6, 973.2096}},
        // Floor 45: 45 -> 955 * 1.25 = 1193.75; 47.75 -> 1146 * 0.8 = 916.8; 36.672 is raised
        // to 45 * 1.1 = 49.5 -> 867.3 * 1.1 = 954.03.
        {"percent, floor binding",
         mixed,
         Rule(1000, 40, 3, SpendingRule::Percent, 45),
         3,
         {45, 47.75, 45},
         {1193.75, 916.8, 954.03}},
        // Ceiling 44: 40 -> 1200; 48 is lowered to 44 -> 1156 * 0.8 = 924.8; 36.992 -> 887.808
        // * 1.1 = 976.5888.
        {"percent, ceiling binding",
         mixed,
         Rule(1000, 40, 3, SpendingRule::Percent, 0, 44),
         3,
         {40, 44, 36.992 / 1.1},
         {1200, 924.8, 976.5888}},
        // rate0 = 5 %. 50 -> 950 * 0.8 = 760. Year 2: 50 * 1.1 = 55 is 7.2 % of 760 after a
        // losing year: frozen at 50, still 6.6 % > 6 % with 19 years left: cut to 45 -> 715 *
        // 1.6 = 1144. Year 3: 45 is 3.9 % < 4 %: raised to 49.5 -> 1094.5. Year 4: 4.5 %: 49.5.
        {"guardrails, freeze, cut, raise",
         GuardrailsYears(),
         Rule(1000, 50, 20, SpendingRule::Guardrails),
         20,
         {50, 45 / 1.1, 49.5 / 1.1, 49.5 / 1.1},
         {760, 1144, 1094.5, 1045}},
        // Floor 48: the cut to 45 is raised to 48 * 1.1 = 52.8 -> 707.2 * 1.6 = 1131.52; 52.8
        // is 4.7 %: kept -> 1078.72; again -> 1025.92.
        {"guardrails, floor binding",
         GuardrailsYears(),
         Rule(1000, 50, 20, SpendingRule::Guardrails, 48),
         20,
         {50, 48, 48, 48},
         {760, 1131.52, 1078.72, 1025.92}},
        // Ceiling 46: 50 is lowered to 46 -> 954 * 0.8 = 763.2; 50.6 frozen at 46, 6.03 %: cut
        // to 41.4 -> 721.8 * 1.6 = 1154.88; 3.6 %: raised to 45.54 -> 1109.34; 4.1 %: kept.
        {"guardrails, ceiling binding",
         GuardrailsYears(),
         Rule(1000, 50, 20, SpendingRule::Guardrails, 0, 46),
         20,
         {46, 41.4 / 1.1, 45.54 / 1.1, 45.54 / 1.1},
         {763.2, 1154.88, 1109.34, 1063.8}},
        // The guardrails' limits met exactly, in binary too: rate0 = 64 / 1024 = 1/16, and
        // 1.2 * rate0 * 960 = 72, 0.8 * rate0 * 960 = 48, rate0 * 720 = 45 to the bit.
        // Prices up 12.5 %: 72 is exactly 1.2 * rate0 of 960, no cut -> 888; then 72 is 8.1 %:
        // cut to 64.8 -> 823.2; cut again each year the rate stays above, it runs out in year 19.
        {"guardrails, exactly at the cut",
         FirstYearThenFlat("0,12.5"),
         Rule(1024, 64, 20, SpendingRule::Guardrails),
         18,
         {64, 64, 57.6},
         {960, 888, 823.2}},
        // Prices down 25 %: 48 is exactly 0.8 * rate0 of 960, no raise -> 912; 48 again.
        {"guardrails, exactly at the raise",
         FirstYearThenFlat("0,-25"),
         Rule(1024, 64, 20, SpendingRule::Guardrails),
         20,
         {64, 64, 64},
         {960, 912, 864}},
        // A loss of 25 % and prices down 29.6875 %: 45 is exactly rate0 of 720, not above it,
        // so no freeze -> 675; 45 again, until it runs out in year 19.
        {"guardrails, exactly at the freeze",
         FirstYearThenFlat("-25,-29.6875"),
         Rule(1024, 64, 20, SpendingRule::Guardrails),
         18,
         {64, 64, 64},
         {720, 675, 630}},
        // R = I = 0: the engine's answer is B / n. 1200 / 3 = 400 -> 800 * 1.5 = 1200;
        // 1200 / 2 = 600 -> 600 * 0.5 = 300; 300 / 1 = 300 -> 0.
        {"resolve, rising then falling",
         swing,
         Rule(1200, 0, 3, SpendingRule::Resolve),
         3,
         {400, 600, 300},
         {1200, 300, 0}},
        // Floor 500: 500 -> 1050; 525 -> 262.5; 262.5 is raised to 500, which is not there.
        {"resolve, floor binding, runs out",
         swing,
         Rule(1200, 0, 3, SpendingRule::Resolve, 500),
         2,
         {500, 525, 0},
         {1050, 262.5, 0}},
        // Ceiling 450: 400 -> 1200; 600 lowered to 450 -> 375; 375 -> 0.
        {"resolve, ceiling binding",
         swing,
         Rule(1200, 0, 3, SpendingRule::Resolve, 0, 450),
         3,
         {400, 450, 375},
         {1200, 375, 0}},
        // a = 1.5 %, b = 0.5: the rates are 1.5 % + 0.5 / 25 = 3.5 %, + 0.5 / 20 = 4 % and
        // + 0.5 / 10 = 6.5 %. 35 -> 965 * 1.1 = 1061.5; 42.46 -> 1019.04 * 0.8 = 815.232;
        // 52.99008 -> 762.24192 * 1.1 = 838.466112, 52.99008 / 1.1 in first-year money.
        {"cape, rising then falling",
         capeYears,
         Cape(1000, 3),
         3,
         {35, 42.46, 52.99008 / 1.1},
         {1061.5, 815.232, 838.466112}},
        // Floor 45: 35 is raised to 45 -> 955 * 1.1 = 1050.5; 42.02 is raised to 45 -> 1005.5 *
        // 0.8 = 804.4; 52.286 is above 45 * 1.1 -> 752.114 * 1.1 = 827.3254.
        {"cape, floor binding",
         capeYears,
         Cape(1000, 3, 45),
         3,
         {45, 45, 52.286 / 1.1},
         {1050.5, 804.4, 827.3254}},
        // Ceiling 40: 35 -> 1061.5; 42.46 is lowered to 40 -> 1021.5 * 0.8 = 817.2; 53.118 is
        // lowered to 40 * 1.1 = 44 -> 773.2 * 1.1 = 850.52.
        {"cape, ceiling binding",
         capeYears,
         Cape(1000, 3, 0, 40),
         3,
         {35, 40, 40},
         {1061.5, 817.2, 850.52}},
        // a = 1 %, b = 1: 1 % + 1 / 25 = 5 %: 50 -> 950 * 1.1 = 1045; 1 % + 1 / 20 = 6 %:
        // 62.7 -> 982.3 * 0.8 = 785.84; 1 % + 1 / 10 = 11 %: 86.4424 -> 699.3976 * 1.1.
        {"cape, a and b of its own",
         capeYears,
         Cape(1000, 3, 0, 0, 1, 1),
         3,
         {50, 62.7, 86.4424 / 1.1},
         {1045, 785.84, 769.33736}},
        // rate0 = 4 %: 40 -> 960 * 1.25 = 1200; 48 (4 % of 1200, above 95 % of 40) -> 1152 * 0.8
        // = 921.6; 4 % is 36.864, below 95 % of 48 = 45.6: 45.6 -> 876 * 1.1 = 963.6.
        {"ninety-five, rising then falling",
         mixed,
         Rule(1000, 40, 3, SpendingRule::NinetyFive),
         3,
         {40, 48, 45.6 / 1.1},
         {1200, 921.6, 963.6}},
        // Floor 47: 40 is raised to 47 -> 953 * 1.25 = 1191.25; 47.65 (4 %) -> 1143.6 * 0.8 =
        // 914.88; 95 % of 47.65 = 45.2675 is raised to 47 * 1.1 = 51.7 -> 863.18 * 1.1.
        {"ninety-five, floor binding",
         mixed,
         Rule(1000, 40, 3, SpendingRule::NinetyFive, 47),
         3,
         {47, 47.65, 47},
         {1191.25, 914.88, 949.498}},
        // Ceiling 45: 40 -> 1200; 48 is lowered to 45 -> 1155 * 0.8 = 924; 95 % of the 45 paid
        // (not of 48) is 42.75, above 4 % of 924 -> 881.25 * 1.1 = 969.375.
        {"ninety-five, ceiling binding",
         mixed,
         Rule(1000, 40, 3, SpendingRule::NinetyFive, 0, 45),
         3,
         {40, 45, 42.75 / 1.1},
         {1200, 924, 969.375}},
    };
}

TEST(SpendingRules, PathsWorkedByHand) {
    for (const HandCase& c : HandCases()) {
        SCOPED_TRACE(c.name);
        Source source;
        source.history = Table(c.returns);
        const Result result = RunOrFail(c.plan, source);
        ASSERT_EQ(result.windows.size(), 1u);
        EXPECT_EQ(result.windows[0].yearsLasted, c.years);
        EXPECT_EQ(result.lasting, c.years == c.plan.N ? 1 : 0);
        ASSERT_EQ(result.spending.size(), static_cast<std::size_t>(c.plan.N));
        ASSERT_EQ(result.lines.size(), static_cast<std::size_t>(c.plan.N) + 1);
        for (std::size_t k = 0; k < c.spending.size(); ++k) {
            SCOPED_TRACE(k + 1);
            // One path: every percentile is its own value.
            EXPECT_NEAR(result.spending[k].p10, c.spending[k], 1e-9);
            EXPECT_EQ(result.spending[k].p10, result.spending[k].p90);
            EXPECT_NEAR(result.lines[k + 1], c.balances[k], 1e-9);
        }
        // Every year against the plain loop.
        const auto loop =
            spending_loop::RunLoop(c.plan, spending_loop::MarketOf(*source.history, 0, c.plan.N));
        EXPECT_EQ(loop.years, c.years);
        for (std::size_t k = 0; k < static_cast<std::size_t>(c.plan.N); ++k) {
            EXPECT_PRED2(Near, result.spending[k].p50, loop.spending[k]) << "year " << k + 1;
            EXPECT_PRED2(Near, result.lines[k + 1], loop.balances[k]) << "year " << k + 1;
        }
        EXPECT_PRED2(Near, result.windows[0].lowestSpending, loop.lowest);
        EXPECT_PRED2(Near, result.windows[0].averageSpending, loop.average);
        EXPECT_EQ(result.spendingP10Lowest, result.windows[0].lowestSpending);
        EXPECT_EQ(result.spendingMedianLowest, result.windows[0].lowestSpending);
        EXPECT_EQ(result.spendingMedianAverage, result.windows[0].averageSpending);
        // Only the first rule has a safe withdrawal and a needed amount.
        const bool same = c.plan.rule == SpendingRule::Same;
        EXPECT_EQ(result.safeWithdrawal.has_value(), same);
        EXPECT_EQ(result.neededAmount.has_value(), same);
        EXPECT_EQ(result.windows[0].largestWithdrawal.has_value(), same);
    }
}

// The guardrails freeze spending only after a year whose growth after the fee is below 1: a
// year of exactly no growth raises it with prices. Each source below grows by exactly 1.0 after
// the fee every year while prices rise by 10 %; A = 1,000, W = 50 (rate0 = 5 %), N = 3.
// Year 1: 50 -> 950. Year 2: 55 is 5.8 % of 950, above rate0, but the year before did not
// lose: 55 -> 895. Year 3: 60.5 -> 834.5. So 50 every year in first-year money; a freeze would
// leave 50 / 1.1 in year 2.
TEST(SpendingRules, GuardrailsRaiseWithPricesAfterAYearOfExactlyNoGrowth) {
    const std::string flat = "year,return,inflation\n2001,0,10\n2002,0,10\n2003,0,10\n";
    const std::string feeEatsRise = "year,return,inflation\n2001,25,10\n2002,25,10\n2003,25,10\n";
    const std::string mixEvens = "year,stocks,bonds,inflation\n2001,10,-10,10\n2002,10,-10,10\n"
                                 "2003,10,-10,10\n";
    const struct {
        const char* name;
        std::optional<std::string> returns; // none: the lognormal model with sigma 0
        double R;
        double stockShare;
        double fee;
    } cases[] = {
        {"no return, no fee", flat, 0, 75, 0},
        {"25 % eaten by a fee of 20 %", feeEatsRise, 0, 75, 20},
        {"stocks' 10 % and bonds' -10 % half and half", mixEvens, 0, 50, 0},
        {"lognormal, sigma 0, R 25 % and a fee of 20 %", std::nullopt, 25, 75, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan = Rule(1000, 50, 3, SpendingRule::Guardrails);
        plan.R = c.R;
        plan.I = 10;
        Source source;
        source.sigma = 0;
        source.paths = 1;
        source.stockShare = c.stockShare;
        source.feePercent = c.fee;
        std::vector<spending_loop::MarketYear> market;
        if (c.returns) {
            source.history = Table(*c.returns);
            market = spending_loop::MarketOf(*source.history, 0, 3, c.stockShare, c.fee);
        } else {
            market = spending_loop::LognormalMarket(plan, 0, 1, 0, c.fee);
        }
        // The growth really is 1.0 to the bit.
        for (const auto& year : market)
            ASSERT_EQ(year.growth, 1.0);
        const Result result = RunOrFail(plan, source);
        ASSERT_EQ(result.spending.size(), 3u);
        ASSERT_EQ(result.balances.size(), 4u);
        const double balances[] = {950, 895, 834.5};
        for (std::size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k + 1);
            EXPECT_NEAR(result.spending[k].p50, 50, 1e-9);
            EXPECT_NEAR(result.balances[k + 1].p50, balances[k], 1e-9);
        }
        EXPECT_EQ(result.lasting, result.paths);
        EXPECT_NEAR(result.spendingMedianLowest, 50, 1e-9);
    }
}

// Two of the hand-worked figures as literals: the lowest and average of a window.
TEST(SpendingRules, LowestAndAverageOfAWindow) {
    Source source;
    source.history = Table("year,return,inflation\n2001,50,0\n2002,-50,0\n2003,0,0\n");
    const Result resolve = RunOrFail(Rule(1200, 0, 3, SpendingRule::Resolve), source);
    EXPECT_EQ(resolve.windows[0].lowestSpending, 300);
    EXPECT_NEAR(resolve.windows[0].averageSpending, 1300.0 / 3, 1e-12);
    // The floor's path runs out in year 3 and spends nothing there: (500 + 525 + 0) / 3.
    const Result floor = RunOrFail(Rule(1200, 0, 3, SpendingRule::Resolve, 500), source);
    EXPECT_EQ(floor.windows[0].lowestSpending, 0);
    EXPECT_NEAR(floor.windows[0].averageSpending, 1025.0 / 3, 1e-12);
}

// Re-solving is the engine's own answer: with R and I not 0 as well, year by year, to the bit.
TEST(SpendingRules, ResolveIsTheEnginesWithdrawalEveryYear) {
    Source source;
    source.history = Table("year,return,inflation\n2001,12,3\n2002,-30,8\n2003,7.5,-1\n"
                           "2004,22,2.5\n2005,-4,4\n");
    Plan plan = Rule(987654.32, 0, 5, SpendingRule::Resolve);
    plan.R = 5.25;
    plan.I = 2.75;
    const Result result = RunOrFail(plan, source);
    double B = plan.A;
    double c = 1;
    for (int k = 1; k <= 5; ++k) {
        TDrawdownCase question{};
        question.A = B;
        question.N = 5 - k + 1;
        question.R = plan.R;
        question.I = plan.I;
        SetReturnFactor(question);
        SetInflationFactor(question);
        SolveWithdrawal(question);
        const auto& year = source.history->years[static_cast<std::size_t>(k - 1)];
        const double a = static_cast<double>(static_cast<long double>(B) - question.W);
        B = static_cast<double>(a * static_cast<long double>(GrowthFactor(year.returnPercent)));
        EXPECT_EQ(result.spending[static_cast<std::size_t>(k - 1)].p50, question.W / c) << k;
        EXPECT_EQ(result.lines[static_cast<std::size_t>(k)], B) << k;
        c = static_cast<double>(c * static_cast<long double>(GrowthFactor(year.inflationPercent)));
    }
}

struct RuleCase {
    const char* name;
    Plan plan;
};

std::vector<RuleCase> RuleCases(double A, double W, double R, double I, int N) {
    auto with = [&](SpendingRule rule, double floor, double ceiling,
                    std::vector<IncomeItem> income) {
        Plan plan{A, W, R, I, N};
        plan.rule = rule;
        plan.floor = floor;
        plan.ceiling = ceiling;
        plan.income = std::move(income);
        return plan;
    };
    const std::vector<IncomeItem> income = {{"Pension", W / 3, N / 3, N, true},
                                            {"Car", -W / 2, N / 2, N / 2, false},
                                            {"Annuity", W / 10, 1, N - 2, false}};
    return {
        {"same with income", with(SpendingRule::Same, 0, 0, income)},
        {"percent", with(SpendingRule::Percent, 0, 0, {})},
        {"percent, floor and ceiling", with(SpendingRule::Percent, W * 0.8, W * 1.2, income)},
        {"guardrails", with(SpendingRule::Guardrails, 0, 0, {})},
        {"guardrails, floor and ceiling",
         with(SpendingRule::Guardrails, W * 0.85, W * 1.15, income)},
        {"resolve", with(SpendingRule::Resolve, 0, 0, {})},
        {"resolve, floor and ceiling", with(SpendingRule::Resolve, W * 0.9, W * 1.3, income)},
        {"ninety-five", with(SpendingRule::NinetyFive, 0, 0, {})},
        {"ninety-five, floor and ceiling",
         with(SpendingRule::NinetyFive, W * 0.85, W * 1.2, income)},
    };
}

// The percentiles of the loop's paths, as the model states them.
void ExpectBands(const std::vector<stress::BalanceBand>& bands,
                 const std::vector<std::vector<double>>& byYear) {
    ASSERT_EQ(bands.size(), byYear.size());
    for (std::size_t k = 0; k < bands.size(); ++k) {
        EXPECT_PRED2(Near, bands[k].p10, spending_loop::KthSmallest(byYear[k], 1000)) << k;
        EXPECT_PRED2(Near, bands[k].p25, spending_loop::KthSmallest(byYear[k], 2500)) << k;
        EXPECT_PRED2(Near, bands[k].p50, spending_loop::KthSmallest(byYear[k], 5000)) << k;
        EXPECT_PRED2(Near, bands[k].p75, spending_loop::KthSmallest(byYear[k], 7500)) << k;
        EXPECT_PRED2(Near, bands[k].p90, spending_loop::KthSmallest(byYear[k], 9000)) << k;
    }
}

void ExpectSpendingFigures(const Result& result,
                           const std::vector<spending_loop::LoopPath>& loops) {
    std::vector<double> lowest, average;
    for (const auto& loop : loops) {
        lowest.push_back(loop.lowest);
        average.push_back(loop.average);
    }
    EXPECT_PRED2(Near, result.spendingP10Lowest, spending_loop::KthSmallest(lowest, 1000));
    EXPECT_PRED2(Near, result.spendingMedianLowest, spending_loop::KthSmallest(lowest, 5000));
    EXPECT_PRED2(Near, result.spendingMedianAverage, spending_loop::KthSmallest(average, 5000));
}

// Every window of the built-in history under every rule (60 % stocks, a fee of 0.4 %):
// each window's years, lines and spending, and the bands across them.
TEST(SpendingRules, EveryHistoricalWindowFollowsThePlainLoop) {
    Source source;
    source.history = stress::UsHistory();
    source.stockShare = 60;
    source.feePercent = 0.4;
    const int N = 30;
    for (const RuleCase& c : RuleCases(1000000, 45000, 5, 2.5, N)) {
        SCOPED_TRACE(c.name);
        const Result result = RunOrFail(c.plan, source);
        ASSERT_EQ(result.windows.size(), 123u);
        std::vector<spending_loop::LoopPath> loops;
        std::vector<std::vector<double>> spending(N), balances(N);
        const std::size_t width = N + 1;
        for (std::size_t w = 0; w < result.windows.size(); ++w) {
            loops.push_back(spending_loop::RunLoop(
                c.plan, spending_loop::MarketOf(*source.history, w, N, 60, 0.4)));
            const auto& loop = loops.back();
            const stress::WindowFigures& window = result.windows[w];
            EXPECT_EQ(window.yearsLasted, loop.years) << window.start;
            EXPECT_PRED2(Near, window.lowestSpending, loop.lowest) << window.start;
            EXPECT_PRED2(Near, window.averageSpending, loop.average) << window.start;
            for (std::size_t k = 0; k < static_cast<std::size_t>(N); ++k) {
                EXPECT_PRED2(Near, result.lines[w * width + k + 1], loop.balances[k])
                    << window.start << " year " << k + 1;
                spending[k].push_back(loop.spending[k]);
                balances[k].push_back(loop.balances[k]);
            }
        }
        ExpectBands(result.spending, spending);
        ExpectBands({result.balances.begin() + 1, result.balances.end()}, balances);
        ExpectSpendingFigures(result, loops);
    }
}

// Lognormal paths, each spending its own way, on two threads, against the loop over the same
// growth factors.
TEST(SpendingRules, LognormalPathsFollowThePlainLoop) {
    Source source;
    source.sigma = 16;
    source.paths = 2400;
    source.seed = 424242;
    source.feePercent = 0.25;
    const int N = 25;
    for (const RuleCase& c : RuleCases(800000, 42000, 5.5, 3, N)) {
        SCOPED_TRACE(c.name);
        const Result result = RunOrFail(c.plan, source);
        std::vector<spending_loop::LoopPath> loops;
        std::vector<std::vector<double>> spending(N), balances(N);
        std::vector<double> years;
        std::int64_t lasting = 0;
        for (std::uint64_t j = 0; j < 2400; ++j) {
            loops.push_back(spending_loop::RunLoop(
                c.plan, spending_loop::LognormalMarket(c.plan, 16, source.seed, j, 0.25)));
            const auto& loop = loops.back();
            lasting += loop.years == N;
            years.push_back(loop.years);
            for (std::size_t k = 0; k < static_cast<std::size_t>(N); ++k) {
                spending[k].push_back(loop.spending[k]);
                balances[k].push_back(loop.balances[k]);
            }
        }
        EXPECT_EQ(result.lasting, lasting);
        EXPECT_GT(lasting, 0);
        EXPECT_EQ(result.yearsP10, spending_loop::KthSmallest(years, 1000));
        EXPECT_EQ(result.yearsP50, spending_loop::KthSmallest(years, 5000));
        EXPECT_EQ(result.yearsP90, spending_loop::KthSmallest(years, 9000));
        ExpectBands(result.spending, spending);
        ExpectBands({result.balances.begin() + 1, result.balances.end()}, balances);
        ExpectSpendingFigures(result, loops);
        // Any number of threads, the same figures.
        EXPECT_EQ(RunOrFail(c.plan, source, 90, 1), result);
    }
}

TEST(SpendingRules, PlansTheRulesRefuse) {
    Source source;
    source.paths = 1000;
    const struct {
        Plan plan;
        const char* message;
    } cases[] = {
        {Rule(1000, 40, 10, SpendingRule::Percent, 50, 40),
         "the floor must not be above the ceiling"},
        {Rule(1000, 40, 10, SpendingRule::Guardrails, -1), "the floor must be 0 or more"},
        {Rule(0, 40, 10, SpendingRule::Percent),
         "this spending rule needs a starting amount above 0"},
        {Rule(0, 40, 10, SpendingRule::Guardrails),
         "this spending rule needs a starting amount above 0"},
        {Rule(1000, 40, 10, SpendingRule::Same, 0, 0, {{"Late", 10, 5, 11, true}}),
         "an income's years must lie from 1 to N, first to last"},
        {Rule(1000, 40, 10, SpendingRule::Same, 0, 0, {{"Backwards", 10, 6, 5, true}}),
         "an income's years must lie from 1 to N, first to last"},
        {Rule(0, 40, 10, SpendingRule::NinetyFive),
         "this spending rule needs a starting amount above 0"},
        // The lognormal model has no CAPE.
        {Cape(1000, 10), "the CAPE-based rule needs a table with the CAPE"},
    };
    for (const auto& c : cases) {
        try {
            stress::Run(c.plan, source, 90);
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The first rule takes no floor or ceiling: they change nothing.
    const Plan plain = Rule(1000, 40, 10, SpendingRule::Same);
    EXPECT_EQ(RunOrFail(Rule(1000, 40, 10, SpendingRule::Same, 50, 20), source),
              RunOrFail(plain, source));
    // Re-solving does not use W, nor does the CAPE-based rule; a and b are that rule's alone.
    EXPECT_EQ(RunOrFail(Rule(1000, 40, 10, SpendingRule::Resolve), source),
              RunOrFail(Rule(1000, 77, 10, SpendingRule::Resolve), source));
    Source history;
    history.history = stress::UsHistory();
    Plan cape = Cape(1000, 10);
    Plan otherW = cape;
    otherW.W = 77;
    EXPECT_EQ(RunOrFail(cape, history), RunOrFail(otherW, history));
    Plan percent = Rule(1000, 40, 10, SpendingRule::Percent);
    Plan otherAB = percent;
    otherAB.capeA = 4;
    otherAB.capeB = 2;
    EXPECT_EQ(RunOrFail(percent, history), RunOrFail(otherAB, history));
    // A table whose CAPE column is empty has no window under the rule; a and b are no rates
    // below zero.
    Source noCape;
    noCape.history = Table("year,stocks,bonds,inflation,cape\n2001,1,1,1,\n2002,1,1,1,\n");
    Plan capeA = Cape(1000, 1);
    Plan negativeA = Cape(1000, 1, 0, 0, -1);
    for (const auto& [plan, source, message] :
         {std::tuple{capeA, noCape, "the returns file has no N years in a row with the CAPE"},
          std::tuple{negativeA, history, "the CAPE-based rule's a must be 0 or more"}}) {
        try {
            stress::Run(plan, source, 90);
            ADD_FAILURE() << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

// A balance beyond the doubles: what the other rules spend follows it, so no figure is given.
TEST(SpendingRules, BalancesBeyondTheDoublesAreTheEnginesOverflow) {
    std::string rows = "year,return,inflation\n";
    for (int year = 1; year <= 300; ++year)
        rows += std::to_string(year) + ",1000,0\n";
    Source source;
    source.history = Table(rows);
    for (SpendingRule rule : {SpendingRule::Percent, SpendingRule::Guardrails,
                              SpendingRule::Resolve, SpendingRule::NinetyFive})
        EXPECT_THROW(stress::Run(Rule(1000000, 40000, 300, rule), source, 90), EOverflow)
            << static_cast<int>(rule);
}

} // namespace

// The CAPE-based rule takes only windows whose every year has a CAPE: the history's from 1881
// (113 of 30 years, starting 1881 to 1993), and around a gap inside a table. Each window
// against the loop over its own rows.
TEST(SpendingRules, CapeWindowsAreThoseWhoseEveryYearHasTheCape) {
    const stress::ReturnsTable history = stress::UsHistory();
    const stress::ReturnsTable gaps = Table("year,stocks,bonds,inflation,cape\n"
                                            "2001,12,3,2,\n2002,-8,5,3,18\n2003,25,-2,1,22\n"
                                            "2004,4,4,4,15\n2005,-30,9,6,30\n2006,18,1,0,\n"
                                            "2007,7,2,2,9\n2008,-12,6,3,12\n2009,31,-4,1,20\n"
                                            "2010,3,3,5,25\n2011,-5,7,2,17\n2012,15,0,1,19\n");
    const struct {
        const stress::ReturnsTable* table;
        int N;
        std::vector<int> starts; // none: every year from `first` to `last`
        int first, last;
    } cases[] = {
        {&history, 30, {}, 1881, 1993},
        {&gaps, 3, {2002, 2003, 2007, 2008, 2009, 2010}, 0, 0},
        {&gaps, 6, {2007}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.N);
        std::vector<int> starts = c.starts;
        if (starts.empty())
            for (int year = c.first; year <= c.last; ++year)
                starts.push_back(year);
        Source source;
        source.history = *c.table;
        source.stockShare = 70;
        Plan plan = Cape(1000000, c.N, 30000, 80000);
        EXPECT_EQ(stress::PathCount(source, c.N, SpendingRule::Cape),
                  static_cast<std::int64_t>(starts.size()));
        const Result result = RunOrFail(plan, source);
        ASSERT_EQ(result.windows.size(), starts.size());
        const auto width = static_cast<std::size_t>(c.N) + 1;
        for (std::size_t w = 0; w < starts.size(); ++w) {
            const int start = result.windows[w].start;
            EXPECT_EQ(start, starts[w]);
            std::vector<std::int32_t> rows;
            for (int k = 0; k < c.N; ++k)
                rows.push_back(start - c.table->years.front().year + k);
            const auto loop =
                spending_loop::RunLoop(plan, spending_loop::MarketOfRows(*c.table, rows, 70));
            EXPECT_EQ(result.windows[w].yearsLasted, loop.years) << start;
            for (std::size_t k = 0; k < static_cast<std::size_t>(c.N); ++k)
                EXPECT_PRED2(Near, result.lines[w * width + k + 1], loop.balances[k])
                    << start << " year " << k + 1;
        }
    }
    // Too short a run of years with the CAPE: no window.
    Source source;
    source.history = gaps;
    EXPECT_EQ(stress::PathCount(source, 7, SpendingRule::Cape), 0);
    EXPECT_EQ(stress::PathCount(source, 7, SpendingRule::Percent), 6);
}
