// SPDX-License-Identifier: GPL-3.0-or-later
// The solvers checked against the drawdown model worked out another way: the closed forms of
// questions 1 and 2 against a year-by-year simulation, the simulation of question 0 against
// the closed form of the balance, and each answer solved back into its given.

#include "calc/Solvers.h"

#include "tests/common/SampleCases.h"

#include <gtest/gtest.h>

#include <cmath>

using samples::Given;

namespace {

// The balance after the withdrawal of year n, one year at a time.
long double SimulatedBalance(const TDrawdownCase& c, int n) {
    long double balance = c.A;
    long double withdrawal = c.W;
    for (int year = 1; year <= n; ++year) {
        balance -= withdrawal;
        if (year < n)
            balance *= c.ReturnFactor;
        withdrawal *= c.InflationFactor;
    }
    return balance;
}

// The same balance from the closed form A r^(n-1) - W sum i^(k-1) r^(n-k), with plain powers.
long double ClosedFormBalance(const TDrawdownCase& c, int n) {
    const long double r = c.ReturnFactor;
    const long double i = c.InflationFactor;
    long double sum = 0;
    for (int k = 1; k <= n; ++k)
        sum += std::pow(i, k - 1) * std::pow(r, n - k);
    return c.A * std::pow(r, n - 1) - c.W * sum;
}

struct ClosedFormCase {
    double A, R, I;
    int n;
};

const ClosedFormCase closedFormCases[] = {
    {1000000, 6, 3, 30}, {250000, 4.5, 2.5, 25},       {1000000, 0, 0, 40},
    {50000, -5, 10, 15}, {9999999999.99, 99.99, 0, 5}, {123456.78, 7.25, 3.1, 1},
    {1000, 12, 12, 999}, {1000000, 6, 3, 999},         {0.01, 1, 99.99, 60},
    {750000, 3, 6, 35},  {400000, -20, -10, 12},       {1000000, 8, 0, 2},
};

TEST(IndependentCheck, DrawdownSumMatchesARecurrence) {
    for (const auto& k : closedFormCases) {
        const TDrawdownCase c = Given(k.A, 0, k.R, k.I);
        // S(1) = 1 and S(m + 1) = r S(m) + i^m.
        long double expected = 1;
        long double inflation = 1;
        for (int m = 1; m < k.n; ++m) {
            inflation *= c.InflationFactor;
            expected = expected * c.ReturnFactor + inflation;
        }
        const double S = DrawdownSum(c.ReturnFactor, c.InflationFactor, k.n);
        EXPECT_NEAR(S / static_cast<double>(expected), 1, 1e-13) << "R " << k.R << " n " << k.n;
    }
}

TEST(IndependentCheck, WithdrawalRunsTheSimulatedBalanceOutInYearN) {
    for (const auto& k : closedFormCases) {
        TDrawdownCase c = Given(k.A, 0, k.R, k.I, k.n);
        SolveWithdrawal(c);
        const double grown = c.A * std::pow(c.ReturnFactor, k.n - 1);
        EXPECT_NEAR(static_cast<double>(SimulatedBalance(c, k.n)), 0, grown * 1e-13)
            << "A " << k.A << " R " << k.R << " n " << k.n;
        // One year earlier something was still left (a year's withdrawal at least).
        if (k.n > 1) {
            EXPECT_GT(SimulatedBalance(c, k.n - 1), 0) << "A " << k.A << " n " << k.n;
        }
    }
}

TEST(IndependentCheck, StartingAmountSolvedBackFromTheWithdrawalToTheCent) {
    for (const auto& k : closedFormCases) {
        TDrawdownCase c = Given(k.A, 0, k.R, k.I, k.n);
        SolveWithdrawal(c);
        c.A = -1;
        SolveStartingAmount(c);
        EXPECT_NEAR(c.A, k.A, 0.005) << "A " << k.A << " R " << k.R << " n " << k.n;
    }
}

TEST(IndependentCheck, YearsAreWhereTheClosedFormBalanceRunsOut) {
    const struct {
        double A, W, R, I;
    } cases[] = {
        {1000000, 50000, 6, 3},    {1000000, 49017.02, 6, 3}, {250000, 20000, 4.5, 2.5},
        {1000000, 25000, 0, 0},    {50000, 9000, -5, 10},     {1000000, 100000, 8, 0},
        {400000, 45000, -20, -10}, {1000, 30, 2, 1},          {1000000, 60000, 7, 4},
    };
    for (const auto& k : cases) {
        TDrawdownCase c = Given(k.A, k.W, k.R, k.I);
        SolveYears(c, [] { ADD_FAILURE() << "cap reached"; });
        const int N = static_cast<int>(c.N);
        ASSERT_EQ(c.N, N);
        EXPECT_LE(ClosedFormBalance(c, N), 0) << "A " << k.A << " W " << k.W;
        if (N > 1) {
            EXPECT_GT(ClosedFormBalance(c, N - 1), 0) << "A " << k.A << " W " << k.W;
        }
    }
}

TEST(IndependentCheck, WorkedCaseStillHoldsSomethingAfterYear29) {
    TDrawdownCase c = Given(1000000, 50000, 6, 3);
    SolveYears(c, [] {});
    EXPECT_EQ(c.N, 30);
    EXPECT_NEAR(static_cast<double>(ClosedFormBalance(c, 29)), 8649.38, 0.005);
}

} // namespace
