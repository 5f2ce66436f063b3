// SPDX-License-Identifier: GPL-3.0-or-later
// Question 3: the rate of return by Newton's method on ln r.

#include "calc/RateSolver.h"
#include "calc/MathErrors.h"
#include "calc/Solvers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

TDrawdownCase Given(double A, double W, double I) {
    TDrawdownCase c;
    c.A = A;
    c.W = W;
    c.I = I;
    SetInflationFactor(c);
    return c;
}

// R as the Calculate command makes it from r: (r - 1) * 100, in extended precision.
double RateOf(double r) {
    return static_cast<double>((static_cast<long double>(r) - 1) * 100);
}

// The balance left after the withdrawal of year n, summed plainly (no logs, no exps).
long double BalanceLeft(const TDrawdownCase& c, double r, int n) {
    long double balance = c.A;
    long double withdrawal = c.W;
    for (int year = 1; year <= n; ++year) {
        balance -= withdrawal;
        if (year < n)
            balance *= r;
        withdrawal *= c.InflationFactor;
    }
    return balance;
}

TEST(SignOf, TreatsTinyValuesAsZero) {
    const struct {
        double v;
        int sign;
    } cases[] = {{0, 0},       {-0.0, 0}, {5e-11, 0}, {-9.9e-11, 0}, {2e-10, 1},
                 {-2e-10, -1}, {0.1, 1},  {-28, -1},  {1e300, 1},    {-1e300, -1}};
    for (const auto& k : cases)
        EXPECT_EQ(SignOf(k.v), k.sign) << k.v;
}

TEST(SolveRate, ConvergesOnTheRatesOfKnownCases) {
    const struct {
        double A, W, I;
        std::int32_t n;
        double rLow, rHigh; // the digits known of r
        double R;           // to two decimals
        int passes;
    } cases[] = {
        {1000000, 50000, 3, 30, 1.06171, 1.06172, 6.17, 1},
        {100000, 5000, 0, 10, 0.87190, 0.87191, -12.81, 1},
        // The first pass runs into a vanished derivative far to the left (x near -4,177),
        // which is no root; the second start finds the rate.
        {100000, 50000, 3, 30, 2.0599, 2.0601, 106.00, 2},
        {1000, 1000, 3, 1, 1.1, 1.1, 10.00, 1}, // A = W: any rate, the first start is kept
    };
    for (const auto& k : cases) {
        const TDrawdownCase c = Given(k.A, k.W, k.I);
        TRateSolveStats stats;
        const double r = SolveRate(c, k.n, &stats);
        EXPECT_TRUE(stats.Converged) << "A " << k.A << " W " << k.W;
        EXPECT_EQ(stats.Passes, k.passes) << "A " << k.A << " W " << k.W;
        EXPECT_GE(r, k.rLow) << "A " << k.A << " W " << k.W;
        EXPECT_LE(r, k.rHigh) << "A " << k.A << " W " << k.W;
        EXPECT_NEAR(RateOf(r), k.R, 0.005) << "A " << k.A << " W " << k.W;
        // And r is a root: the balance runs out in year n, to a cent or, where the amounts
        // grow large, to a billionth of what A grows to.
        const double grown = k.A * std::pow(r, k.n - 1);
        EXPECT_NEAR(static_cast<double>(BalanceLeft(c, r, k.n)), 0, std::max(0.01, grown * 1e-9))
            << "A " << k.A << " W " << k.W;
    }
}

TEST(SolveRate, FirstPassOfTheWorkedCaseTakesFiveSteps) {
    TRateSolveStats stats;
    SolveRate(Given(1000000, 50000, 3), 30, &stats);
    EXPECT_EQ(stats.Passes, 1);
    EXPECT_EQ(stats.Steps[0], 5);
}

TEST(SolveRate, OneYearWithDifferentAAndWHasNoRate) {
    // The balance after the first withdrawal is A - W whatever the rate.
    for (double W : {500.0, 999.0, 2000.0, 0.0}) {
        TRateSolveStats stats;
        EXPECT_EQ(SolveRate(Given(1000, W, 3), 1, &stats), RateSolverFailed) << "W " << W;
        EXPECT_EQ(stats.Passes, 2);
        EXPECT_FALSE(stats.Converged);
        EXPECT_FALSE(stats.GuardTripped);
    }
}

TEST(SolveRate, GuardTripsOnTheFirstStepFrom925Years) {
    for (std::int32_t n : {925, 950, 999}) {
        TRateSolveStats stats;
        EXPECT_EQ(SolveRate(Given(1000000, 50000, 3), n, &stats), RateSolverFailed) << n;
        EXPECT_TRUE(stats.GuardTripped) << n;
        EXPECT_EQ(stats.Passes, 1) << n;
        EXPECT_EQ(stats.Steps[0], 1) << n;
    }
    TRateSolveStats stats;
    SolveRate(Given(1000000, 50000, 3), 924, &stats);
    EXPECT_FALSE(stats.GuardTripped);
    EXPECT_GT(stats.Steps[0], 1);
}

TEST(SolveRate, NoYearsNeverConverges) {
    TRateSolveStats stats;
    EXPECT_EQ(SolveRate(Given(1000, 500, 3), 0, &stats), RateSolverFailed);
    EXPECT_EQ(stats.Passes, 2);
    EXPECT_EQ(stats.Steps[0], 100);
    EXPECT_EQ(stats.Steps[1], 100);
    EXPECT_FALSE(stats.GuardTripped);
}

TEST(SolveRate, BadInflationRateIsAnArithmeticError) {
    const struct {
        double I;
        const char* message;
    } cases[] = {{-100, "Floating point division by zero"},
                 {-150, "Invalid floating point operation"}};
    for (const auto& k : cases) {
        std::string message;
        try {
            SolveRate(Given(1000000, 50000, k.I), 30);
        } catch (const EMathError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, k.message) << "I " << k.I;
    }
}

TEST(NewtonStep, GuardLeavesXAlone) {
    const TDrawdownCase c = Given(1000000, 50000, 3);
    double x = std::log(1.1);
    bool guard = false;
    bool stalled = false;
    NewtonStep(c, 925, x, guard, stalled);
    EXPECT_TRUE(guard);
    EXPECT_EQ(x, std::log(1.1));
}

TEST(NewtonStep, SmallDerivativeNudgesXAgainstTheNewtonDirection) {
    // No years: F = A e^-x and F' = -F. Near x = 10.5 |F'| is below 0.1; a Newton step would
    // raise x by 1, the nudge lowers it by 0.01.
    const TDrawdownCase c = Given(1000, 500, 3);
    double x = 10.5;
    bool guard = false;
    bool stalled = true;
    const double s = NewtonStep(c, 0, x, guard, stalled);
    EXPECT_DOUBLE_EQ(s, 0.01);
    EXPECT_DOUBLE_EQ(x, 10.49);
    EXPECT_FALSE(guard);
    EXPECT_FALSE(stalled);

    // Further left the Newton step itself: s = F / F' = -1.
    x = 2;
    EXPECT_DOUBLE_EQ(NewtonStep(c, 0, x, guard, stalled), -1);
    EXPECT_DOUBLE_EQ(x, 3);
}

TEST(NewtonStep, VanishedDerivativeStallsUnlessTheResidualIsSmall) {
    double x = 0.5;
    bool guard = false;
    bool stalled = false;
    EXPECT_EQ(NewtonStep(Given(1000, 400, 3), 1, x, guard, stalled), 0);
    EXPECT_TRUE(stalled);
    EXPECT_EQ(x, 0.5);

    EXPECT_EQ(NewtonStep(Given(1000, 1000, 3), 1, x, guard, stalled), 0);
    EXPECT_FALSE(stalled);
}

TEST(SolveReturnFactor, WithoutARateLeavesTheRecordAsItWas) {
    // W above A, one year with A and W apart, no withdrawal: no rate runs the balance out.
    const struct {
        double A, W, N;
    } cases[] = {{50000, 60000, 30}, {50000, 60000, 950}, {1000000, 50000, 1}, {1000000, 0, 30}};
    for (const auto& k : cases) {
        TDrawdownCase c = Given(k.A, k.W, 3);
        c.N = k.N;
        c.R = 6;
        c.ReturnFactor = 1.06;
        const TDrawdownCase before = c;
        EXPECT_FALSE(SolveReturnFactor(c)) << "A " << k.A << " W " << k.W << " N " << k.N;
        EXPECT_EQ(c, before) << "A " << k.A << " W " << k.W << " N " << k.N;
    }
}

TEST(SolveReturnFactor, UsesNRoundedToWholeYears) {
    TDrawdownCase byGiven = Given(1000000, 50000, 3);
    byGiven.N = 950.5;
    TDrawdownCase byUsed = byGiven;
    byUsed.N = 950;
    ASSERT_TRUE(SolveReturnFactor(byGiven));
    ASSERT_TRUE(SolveReturnFactor(byUsed));
    EXPECT_EQ(byGiven.ReturnFactor, byUsed.ReturnFactor);
    EXPECT_EQ(byGiven.R, byUsed.R);
    EXPECT_EQ(byGiven.N, 950.5);
}

} // namespace
