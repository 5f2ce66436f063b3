// SPDX-License-Identifier: GPL-3.0-or-later
// Stock/bond tables, the fee, the needed starting amount and the windows' figures, against a
// table worked by hand in exact fractions (three windows of two years, 60 % in stocks, a fee
// of 0.5 %), and the promise that without a fee and a mix every figure is what it was.

#include "stress/ReturnsFile.h"
#include "stress/StressModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using stress::Plan;
using stress::Result;
using stress::Source;
using stress::WindowFigures;

stress::ReturnsTable Table(const char* text) {
    std::istringstream in(text);
    return stress::ReadReturns(in, 1);
}

Result RunOrFail(const Plan& plan, const Source& source, double target) {
    const auto result = stress::Run(plan, source, target);
    EXPECT_TRUE(result.has_value());
    return result.value_or(Result{});
}

constexpr char Mixed[] = "year,stocks,bonds,inflation\n"
                         "2001,10,5,0\n2002,-20,10,10\n2003,30,0,0\n2004,5,5,0\n";

// Worked by hand: g = (1 + (60 stocks + 40 bonds) / 10000) * 0.995, c the prices' index,
// a_k = b_{k-1} - 100 c_k, b_k = a_k g_k; the largest W and the needed A from a_2 being
// linear in each.
const struct {
    int start;
    double lowestReal, endingReal, largest, needed;
} ByHand[] = {
    {2001, 721.6181418181818, 721.6181418181818, 517.9793695170154, 193.05788200260562},
    {2002, 748.9636363636364, 761.9482054545455, 454.2026396745063, 220.1660476294516},
    {2003, 999.5018775, 999.5018775, 540.0395565981325, 185.17162081594412},
};

TEST(StockBondMix, ThreeWindowsWorkedByHand) {
    Source source;
    source.history = Table(Mixed);
    source.stockShare = 60;
    source.feePercent = 0.5;
    const Result result = RunOrFail({1000, 100, 0, 0, 2}, source, 90);
    ASSERT_EQ(result.windows.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(ByHand[k].start);
        const WindowFigures& w = result.windows[k];
        EXPECT_EQ(w.start, ByHand[k].start);
        EXPECT_EQ(w.yearsLasted, 2);
        EXPECT_NEAR(w.lowestReal, ByHand[k].lowestReal, 1e-9);
        EXPECT_NEAR(w.endingReal, ByHand[k].endingReal, 1e-9);
        EXPECT_NEAR(w.largestWithdrawal.value(), ByHand[k].largest, 1e-9);
        EXPECT_NEAR(w.neededAmount.value(), ByHand[k].needed, 1e-9);
    }
    // The worst start: the smallest largest withdrawal.
    EXPECT_EQ(result.worstStart, 2002);
    EXPECT_EQ(result.worstYears, 2);
    // Target 90 % of 3 paths: the 1st smallest withdrawal, the 3rd smallest needed amount.
    EXPECT_NEAR(result.safeWithdrawal.value(), ByHand[1].largest, 1e-9);
    EXPECT_NEAR(result.neededAmount.value(), ByHand[1].needed, 1e-9);
    // Target 50 %: the 2nd of each.
    const Result half = RunOrFail({1000, 100, 0, 0, 2}, source, 50);
    EXPECT_NEAR(half.safeWithdrawal.value(), ByHand[0].largest, 1e-9);
    EXPECT_NEAR(half.neededAmount.value(), ByHand[0].needed, 1e-9);
}

TEST(StockBondMix, ThePlanRunOutOfAWindowCountsAsZeroInFirstYearMoney) {
    Source source;
    source.history = Table(Mixed);
    source.stockShare = 60;
    source.feePercent = 0.5;
    // 500 a year: the second window (largest 454.20) runs out in its second year.
    const Result result = RunOrFail({1000, 500, 0, 0, 2}, source, 90);
    ASSERT_EQ(result.windows.size(), 3u);
    EXPECT_EQ(result.windows[1].yearsLasted, 1);
    EXPECT_EQ(result.windows[1].endingReal, 0);
    EXPECT_EQ(result.windows[1].lowestReal, 0);
    EXPECT_EQ(result.windows[0].yearsLasted, 2);
    EXPECT_EQ(result.worstStart, 2002);
    EXPECT_EQ(result.worstYears, 1);
}

TEST(StockBondMix, TheNeededAmountLastsAndACentLessDoesNot) {
    for (const auto& window : ByHand) {
        SCOPED_TRACE(window.start);
        // The window alone.
        const std::string text = "year,stocks,bonds,inflation\n" + [&] {
            std::string rows;
            std::istringstream all(Mixed);
            std::string line;
            while (std::getline(all, line))
                if (line.rfind(std::to_string(window.start), 0) == 0 ||
                    line.rfind(std::to_string(window.start + 1), 0) == 0)
                    rows += line + "\n";
            return rows;
        }();
        Source source;
        source.history = Table(text.c_str());
        source.stockShare = 60;
        source.feePercent = 0.5;
        const double needed = RunOrFail({1000, 100, 0, 0, 2}, source, 90).neededAmount.value();
        const double cents = std::ceil(needed * 100) / 100;
        EXPECT_EQ(RunOrFail({cents, 100, 0, 0, 2}, source, 90).lasting, 1);
        EXPECT_EQ(RunOrFail({cents - 0.01, 100, 0, 0, 2}, source, 90).lasting, 0);
    }
}

TEST(StockBondMix, WithoutAFeeOrAMixEveryFigureIsWhatItWas) {
    Source plain;
    plain.paths = 2000;
    Source unused = plain;
    unused.stockShare = 10; // not used by the lognormal model
    const Plan plan{1000000, 45000, 6, 3, 30};
    const Result a = RunOrFail(plan, plain, 90);
    const Result b = RunOrFail(plan, unused, 90);
    EXPECT_EQ(a, b);

    Source file;
    file.history = Table("year,return,inflation\n2001,25,0\n2002,-50,100\n2003,50,0\n");
    Source fileUnused = file;
    fileUnused.stockShare = 0; // not used by a one-asset file
    EXPECT_EQ(RunOrFail({1000, 100, 0, 0, 2}, file, 90),
              RunOrFail({1000, 100, 0, 0, 2}, fileUnused, 90));

    // A fee lowers every band after year 0.
    Source withFee = plain;
    withFee.feePercent = 1;
    const Result c = RunOrFail(plan, withFee, 90);
    for (std::size_t k = 1; k < a.balances.size(); ++k)
        EXPECT_LE(c.balances[k].p90, a.balances[k].p90) << k;
    EXPECT_LT(c.safeWithdrawal.value(), a.safeWithdrawal.value());
    EXPECT_GT(c.neededAmount.value(), a.neededAmount.value());
}

} // namespace
