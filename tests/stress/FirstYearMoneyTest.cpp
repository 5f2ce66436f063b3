// SPDX-License-Identifier: GPL-3.0-or-later
// Balances in first-year money and the windows' yearly lines, against a plain loop over the
// table that shares nothing with the model, and the lognormal bands divided by the prices'
// index.

#include "stress/ReturnsFile.h"
#include "stress/StressModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

using stress::Plan;
using stress::Result;
using stress::Source;

struct Row {
    int year;
    double stocks, bonds, inflation;
};

// Four years, prices rising in two of them; the second window runs out at 500 a year.
constexpr Row Rows[] = {{2001, 10, 5, 0}, {2002, -20, 10, 10}, {2003, 30, 0, 5}, {2004, 5, 5, 0}};

Source MixedSource() {
    std::ostringstream text;
    text << "year,stocks,bonds,inflation\n";
    for (const Row& r : Rows)
        text << r.year << ',' << r.stocks << ',' << r.bonds << ',' << r.inflation << '\n';
    std::istringstream in(text.str());
    Source source;
    source.history = stress::ReadReturns(in, 1);
    source.stockShare = 60;
    source.feePercent = 0.5;
    return source;
}

// One window worked out year by year in plain doubles: its end balances as paid and in
// first-year money, 0 from the year it runs out.
struct Line {
    std::vector<double> paid, real;
};
Line ByLoop(const Plan& plan, std::size_t first) {
    Line line{{plan.A}, {plan.A}};
    double balance = plan.A, withdrawal = plan.W, index = 1;
    bool out = false;
    for (int k = 0; k < plan.N; ++k) {
        const Row& r = Rows[first + static_cast<std::size_t>(k)];
        const double after = balance - withdrawal;
        out = out || after < 0;
        balance = after * (1 + (60 * r.stocks + 40 * r.bonds) / 10000) * 0.995;
        index *= 1 + r.inflation / 100;
        withdrawal *= 1 + r.inflation / 100;
        line.paid.push_back(out ? 0 : balance);
        line.real.push_back(out ? 0 : balance / index);
    }
    return line;
}

TEST(FirstYearMoney, HistoryLinesAndBandsFollowEachWindowsOwnPrices) {
    for (const double W : {100.0, 500.0}) {
        SCOPED_TRACE(W);
        const Plan plan{1000, W, 0, 0, 2};
        const auto result = stress::Run(plan, MixedSource(), 90);
        ASSERT_TRUE(result);
        const std::size_t width = 3, windows = 3;
        ASSERT_EQ(result->lines.size(), windows * width);
        ASSERT_EQ(result->realLines.size(), windows * width);
        std::vector<Line> lines;
        for (std::size_t w = 0; w < windows; ++w) {
            lines.push_back(ByLoop(plan, w));
            for (std::size_t k = 0; k < width; ++k) {
                EXPECT_NEAR(result->lines[w * width + k], lines[w].paid[k], 1e-9) << w << k;
                EXPECT_NEAR(result->realLines[w * width + k], lines[w].real[k], 1e-9) << w << k;
            }
        }
        // Of three values, the 10th and 25th percentiles are the smallest, the median the
        // second, the 75th and 90th the largest.
        for (std::size_t k = 0; k < width; ++k) {
            std::vector<double> real;
            for (const Line& line : lines)
                real.push_back(line.real[k]);
            std::sort(real.begin(), real.end());
            const stress::BalanceBand& band = result->realBalances[k];
            EXPECT_NEAR(band.p10, real[0], 1e-9) << k;
            EXPECT_NEAR(band.p25, real[0], 1e-9) << k;
            EXPECT_NEAR(band.p50, real[1], 1e-9) << k;
            EXPECT_NEAR(band.p75, real[2], 1e-9) << k;
            EXPECT_NEAR(band.p90, real[2], 1e-9) << k;
        }
    }
}

TEST(FirstYearMoney, LognormalBandsAreDividedByTheYearsIndex) {
    Source source;
    source.paths = 3000;
    const Plan plan{1000000, 45000, 6, 3, 30};
    const auto result = stress::Run(plan, source, 90);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->realBalances.size(), result->balances.size());
    EXPECT_TRUE(result->lines.empty());
    for (std::size_t k = 0; k < result->balances.size(); ++k) {
        const double index = std::pow(1.03, static_cast<double>(k));
        const stress::BalanceBand& paid = result->balances[k];
        const stress::BalanceBand& real = result->realBalances[k];
        EXPECT_NEAR(real.p10, paid.p10 / index, 1e-6 * paid.p10 + 1e-9) << k;
        EXPECT_NEAR(real.p50, paid.p50 / index, 1e-6 * paid.p50 + 1e-9) << k;
        EXPECT_NEAR(real.p90, paid.p90 / index, 1e-6 * paid.p90 + 1e-9) << k;
    }
}

TEST(FirstYearMoney, AFileOfManyWindowsKeepsNoLines) {
    std::ostringstream text;
    text << "year,return,inflation\n";
    for (int y = 0; y < stress::MaxLineWindows + 2; ++y) // one window more than kept
        text << 1000 + y << ',' << (y % 7) - 2 << ",1\n";
    std::istringstream in(text.str());
    Source source;
    source.history = stress::ReadReturns(in, 1);
    const auto result = stress::Run({1000, 40, 0, 0, 2}, source, 90);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->lines.empty());
    EXPECT_EQ(result->realBalances.size(), 3u);
}

} // namespace
