// SPDX-License-Identifier: GPL-3.0-or-later
// Questions 0, 1 and 2: the years, the withdrawal and the starting amount.

#include "calc/Solvers.h"
#include "calc/MathErrors.h"

#include "tests/common/SampleCases.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

using samples::Given;

namespace {

long long Cents(double amount) {
    return std::llround(amount * 100);
}

// Runs `solve` and returns the message of the arithmetic error it raised ("" for none).
template <typename Solve> std::string MathErrorOf(Solve solve) {
    try {
        solve();
    } catch (const EMathError& e) {
        return e.what();
    }
    return "";
}

TEST(GrowthFactor, IsOneHundredthOfThePercentPlusOne) {
    EXPECT_EQ(GrowthFactor(0), 1.0);
    EXPECT_EQ(GrowthFactor(-100), 0.0);
    EXPECT_EQ(GrowthFactor(-150), -0.5);
    EXPECT_NEAR(GrowthFactor(6), 1.06, 1e-15);
    TDrawdownCase c = Given(0, 0, 50, 25);
    EXPECT_EQ(c.ReturnFactor, 1.5);
    EXPECT_EQ(c.InflationFactor, 1.25);
}

// ---- SolveYears -------------------------------------------------------------------------

TEST(SolveYears, CountsTheYearWhoseWithdrawalEmptiesTheBalance) {
    const struct {
        double A, W, R, I;
        double years;
    } cases[] = {
        {1000000, 50000, 6, 3, 30}, {1000, 1000, 6, 3, 1}, // W equal to A: no pass of the loop
        {1000, 5000, 6, 3, 1},                             // W above A
        {200, 100, 0, 0, 2},                               // a balance of exactly 0 ends it too
        {999, 1, 0, 0, 999},                               // runs out just before the cap
        {1000, 300, -50, 0, 3}, // 700 halves to 350, 50 left halves to 25, 300 more ends it
    };
    for (const auto& k : cases) {
        TDrawdownCase c = Given(k.A, k.W, k.R, k.I);
        int caps = 0;
        SolveYears(c, [&caps] { ++caps; });
        EXPECT_EQ(c.N, k.years) << "A " << k.A << " W " << k.W;
        EXPECT_EQ(caps, 0);
    }
}

TEST(SolveYears, ChangesNothingButN) {
    TDrawdownCase c = Given(1000000, 50000, 6, 3, 7);
    c.GivenCaptions[1] = "given";
    c.SolvedCaption = "solved";
    TDrawdownCase expected = c;
    SolveYears(c, [] {});
    expected.N = 30;
    EXPECT_EQ(c, expected);
}

TEST(SolveYears, StopsAtTheCapWithOneCallAndAnswers1000) {
    const struct {
        double A, W, R, I;
    } cases[] = {
        {1000, 0, 6, 3}, // never runs out
        {1000, 1, 0, 0}, // runs out in the 999th pass, which is still the cap
    };
    for (const auto& k : cases) {
        TDrawdownCase c = Given(k.A, k.W, k.R, k.I);
        int caps = 0;
        double nAtCall = 0;
        SolveYears(c, [&] {
            ++caps;
            nAtCall = c.N;
        });
        EXPECT_EQ(caps, 1) << "W " << k.W;
        EXPECT_EQ(nAtCall, 1000);
        EXPECT_EQ(c.N, 1000);
    }
}

TEST(SolveYears, OverflowLeavesTheCountReached) {
    // The year-end balance passes the largest double about 990 years in.
    TDrawdownCase c = Given(9999999999.99, 1, 99.99, 0);
    EXPECT_EQ(MathErrorOf([&] { SolveYears(c, [] { ADD_FAILURE() << "cap reached"; }); }),
              "Floating point overflow");
    const double yearsToOverflow = std::log(DBL_MAX / c.A) / std::log(c.ReturnFactor);
    EXPECT_EQ(c.N, std::ceil(yearsToOverflow));
    EXPECT_EQ(c.W, 1);
}

// ---- DrawdownSum ------------------------------------------------------------------------

TEST(DrawdownSum, IsZeroWithoutYears) {
    for (std::int32_t n : {0, -1, -1000})
        EXPECT_EQ(DrawdownSum(1.06, 1.03, n), 0.0);
}

TEST(DrawdownSum, FirstFaultDecidesTheMessage) {
    // ln i comes before ln r in every pass.
    EXPECT_EQ(MathErrorOf([] { DrawdownSum(0, -0.5, 3); }), "Invalid floating point operation");
    EXPECT_EQ(MathErrorOf([] { DrawdownSum(-0.5, 0, 3); }), "Floating point division by zero");
    EXPECT_EQ(MathErrorOf([] { DrawdownSum(0, 1.03, 3); }), "Floating point division by zero");
}

TEST(DrawdownSum, UnderflowIsNoError) {
    // r^2 and r^1 of a tiny r vanish; only the last term, 1, is left.
    EXPECT_EQ(DrawdownSum(1e-300, 1, 3), 1.0);
}

// ---- SolveWithdrawal and SolveStartingAmount --------------------------------------------

TEST(SolveWithdrawal, KnownAnswers) {
    TDrawdownCase c = Given(1000000, 0, 6, 3, 30);
    SolveWithdrawal(c);
    EXPECT_EQ(Cents(c.W), 4901702);

    c = Given(120000, 0, 0, 0, 12);
    SolveWithdrawal(c);
    EXPECT_EQ(c.W, 10000);

    for (double A : {1000000.0, 1234.56, 0.01}) {
        c = Given(A, 0, 6, 3, 1);
        SolveWithdrawal(c);
        EXPECT_EQ(c.W, A);
    }
}

TEST(SolveStartingAmount, KnownAnswers) {
    TDrawdownCase c = Given(0, 50000, 6, 3, 30);
    SolveStartingAmount(c);
    EXPECT_EQ(Cents(c.A), 102005392);

    for (double N : {1.0, 7.0, 12.0, 999.0}) {
        c = Given(0, 10000, 0, 0, N);
        SolveStartingAmount(c);
        EXPECT_EQ(c.A, 10000 * N);
    }
    for (double W : {50000.0, 1234.56, 0.01}) {
        c = Given(0, W, 6, 3, 1);
        SolveStartingAmount(c);
        EXPECT_EQ(c.A, W);
    }
}

TEST(ClosedForms, UseNRoundedToWholeYears) {
    const struct {
        double given, used;
    } cases[] = {{30.5, 30}, {31.5, 32}, {2.5, 2}, {3.5, 4}, {29.6, 30}};
    for (const auto& k : cases) {
        TDrawdownCase byGiven = Given(1000000, 50000, 6, 3, k.given);
        TDrawdownCase byUsed = Given(1000000, 50000, 6, 3, k.used);
        SolveWithdrawal(byGiven);
        SolveWithdrawal(byUsed);
        EXPECT_EQ(byGiven.W, byUsed.W) << "N " << k.given;
        SolveStartingAmount(byGiven);
        SolveStartingAmount(byUsed);
        EXPECT_EQ(byGiven.A, byUsed.A) << "N " << k.given;
        EXPECT_EQ(byGiven.N, k.given); // the given itself stays as entered
    }
}

TEST(SolveWithdrawal, WithoutYearsFailsAndKeepsW) {
    TDrawdownCase c = Given(1000000, 777, 6, 3, 0);
    TDrawdownCase before = c;
    EXPECT_EQ(MathErrorOf([&] { SolveWithdrawal(c); }), "Floating point division by zero");
    EXPECT_EQ(c, before);

    c = Given(0, 777, 6, 3, 0);
    EXPECT_EQ(MathErrorOf([&] { SolveWithdrawal(c); }), "Invalid floating point operation");
    EXPECT_EQ(c.W, 777);

    c = Given(1000000, 777, 6, 3, -5);
    EXPECT_EQ(MathErrorOf([&] { SolveWithdrawal(c); }), "Floating point division by zero");
    EXPECT_EQ(c.W, 777);
}

TEST(SolveStartingAmount, WithoutYearsAnswersZero) {
    for (double N : {0.0, 0.4, -3.0}) {
        TDrawdownCase c = Given(5555, 50000, 6, 3, N);
        EXPECT_NO_THROW(SolveStartingAmount(c));
        EXPECT_EQ(c.A, 0.0);
    }
}

TEST(ClosedForms, GrowthFactorOfZeroOrBelowFails) {
    const struct {
        double R, I;
        const char* message;
    } cases[] = {
        {-100, 3, "Floating point division by zero"},
        {-150, 3, "Invalid floating point operation"},
        {6, -100, "Floating point division by zero"},
        {6, -150, "Invalid floating point operation"},
        {-100, -150, "Invalid floating point operation"}, // ln i comes first
        {-150, -100, "Floating point division by zero"},
    };
    for (const auto& k : cases) {
        TDrawdownCase c = Given(1000000, 777, k.R, k.I, 30);
        EXPECT_EQ(MathErrorOf([&] { SolveWithdrawal(c); }), k.message)
            << "R " << k.R << " I " << k.I;
        EXPECT_EQ(c.W, 777);
        c.A = 888;
        EXPECT_EQ(MathErrorOf([&] { SolveStartingAmount(c); }), k.message)
            << "R " << k.R << " I " << k.I;
        EXPECT_EQ(c.A, 888);
    }
}

TEST(ClosedForms, WithoutYearsOnlyTheReturnFactorIsTakenTheLogOf) {
    // No pass of the sum, so a bad inflation rate goes unnoticed; r^(n-1) still needs ln r.
    TDrawdownCase c = Given(0, 50000, 6, -150, 0);
    EXPECT_NO_THROW(SolveStartingAmount(c));
    c = Given(0, 50000, -100, 3, 0);
    EXPECT_EQ(MathErrorOf([&] { SolveStartingAmount(c); }), "Floating point division by zero");
}

} // namespace
