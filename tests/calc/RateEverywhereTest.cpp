// SPDX-License-Identifier: GPL-3.0-or-later
// Question 3 answers wherever a rate exists: every horizon the program accepts, on a grid of
// realistic amounts and inflation rates, checked against a root found another way (bisection
// on r itself, in extended precision, over the geometric sum in r).

#include "calc/RateSolver.h"

#include "tests/common/SampleCases.h"

#include <gtest/gtest.h>

#include <cmath>

using samples::Given;

namespace {

struct GridPoint {
    double A, W, I;
};

// W 3 to 9 % of A, I 0 to 6 %: from n = 2 (R near -100 %) to n = 999 (R near I + W/A).
const GridPoint grid[] = {
    {1000000, 30000, 0},    {1000000, 30000, 3},  {1000000, 30000, 6},
    {2500000, 150000, 0},   {2500000, 150000, 3}, {2500000, 150000, 6},
    {400000, 36000, 0},     {400000, 36000, 3},   {400000, 36000, 6},
    {4000000, 100000, 2.5}, {750000, 45000, 4.5}, {1234567.89, 55555.55, 1.75},
};

// The true R for A, W, i and n: A/W = sum(j = 0 .. n-1) (i/r)^j, the sum falling as r grows.
long double TrueRate(long double A, long double W, long double i, int n) {
    const long double ratio = A / W;
    auto sumAt = [&](long double r) {
        const long double q = i / r;
        if (std::fabs(q - 1) > 1e-3L)
            return (std::pow(q, n) - 1) / (q - 1);
        long double sum = 1; // near q = 1 the geometric form loses its digits
        for (int j = 1; j < n; ++j)
            sum = sum * q + 1;
        return sum;
    };
    // At r = i / (A/W) the sum is above A/W (its first two terms already are); at r = 100 i it
    // is below 1 / 0.99, so below any ratio of the grid.
    long double low = i / ratio;
    long double high = 100 * i;
    for (;;) {
        const long double mid = (low + high) / 2;
        if (mid <= low || mid >= high)
            break;
        (sumAt(mid) > ratio ? low : high) = mid;
    }
    return ((low + high) / 2 - 1) * 100;
}

// R as the Calculate command makes it from r: (r - 1) * 100, in extended precision.
double RateOf(double r) {
    return static_cast<double>((static_cast<long double>(r) - 1) * 100);
}

// R as the report prints it, two decimals with halves away from zero, in hundredths.
long long Hundredths(long double R) {
    return std::llround(R * 100);
}

// Whether the printed hundredth of the true R can be told: not within 1e-9 of a half.
bool ClearOfRoundingBoundary(long double R) {
    const long double hundredths = R * 100;
    return std::fabs(hundredths - std::floor(hundredths) - 0.5L) >= 1e-7L;
}

std::string Describe(const GridPoint& k, int n) {
    return "A " + std::to_string(k.A) + " W " + std::to_string(k.W) + " I " + std::to_string(k.I) +
           " n " + std::to_string(n);
}

TEST(BracketRate, FindsTheTrueRateToTheHundredthForEveryHorizonOfTheGrid) {
    int compared = 0;
    for (const auto& k : grid) {
        const TDrawdownCase c = Given(k.A, k.W, 0, k.I);
        for (std::int32_t n = 2; n <= 999; ++n) {
            const double r = BracketRate(c, n);
            ASSERT_GT(r, RateSolverFailed) << Describe(k, n);
            const long double trueR = TrueRate(c.A, c.W, c.InflationFactor, n);
            if (!ClearOfRoundingBoundary(trueR))
                continue;
            ++compared;
            EXPECT_EQ(Hundredths(RateOf(r)), Hundredths(trueR))
                << Describe(k, n) << " R " << RateOf(r) << " true " << double(trueR);
        }
    }
    EXPECT_GT(compared, 11900);
}

// Every horizon once, the grid's points taken in turn (the Newton passes that wander before
// giving up make the full product slow). A rate is always found. Where the bracketing search
// answers, its R is the true one to the hundredth. Where the Newton passes converge, their
// answer stands to the bit; they stop on a step below 1e-4 in ln r, and on long horizons,
// where F grows like e^((n-1)x), what that step leaves moves R by up to about 0.001, so their
// R is held to a few thousandths only.
TEST(FindRate, FindsARateForEveryHorizon) {
    int bracketed = 0;
    for (std::int32_t n = 2; n <= 999; ++n) {
        const GridPoint& k = grid[static_cast<std::size_t>(n) % std::size(grid)];
        const TDrawdownCase c = Given(k.A, k.W, 0, k.I);
        TRateSolveStats stats;
        const double r = FindRate(c, n, &stats);
        ASSERT_GT(r, RateSolverFailed) << Describe(k, n);
        const long double trueR = TrueRate(c.A, c.W, c.InflationFactor, n);
        if (stats.Bracketed) {
            ++bracketed;
            EXPECT_EQ(r, BracketRate(c, n)) << Describe(k, n);
            if (ClearOfRoundingBoundary(trueR)) {
                EXPECT_EQ(Hundredths(RateOf(r)), Hundredths(trueR))
                    << Describe(k, n) << " R " << RateOf(r) << " true " << double(trueR);
            }
        } else {
            EXPECT_EQ(r, SolveRate(c, n)) << Describe(k, n);
            EXPECT_NEAR(RateOf(r), static_cast<double>(trueR), 0.005) << Describe(k, n);
        }
    }
    // The guard alone turns away every n from 925.
    EXPECT_GT(bracketed, 75);
}

} // namespace
