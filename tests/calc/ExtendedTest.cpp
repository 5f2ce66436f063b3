// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric rules every solver rests on: whole years, stores, and which faults are errors.

#include "calc/Extended.h"
#include "calc/MathErrors.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// WholeYears rounds halves to the even neighbour and returns a 32-bit count.
TEST(WholeYears, RoundsToNearestWithTiesToEven) {
    const struct {
        double years;
        std::int32_t whole;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {30.5, 30},
        {31.5, 32},
        {0.5, 0},
        {-0.5, 0},
        {-2.5, -2},
        {-3.5, -4},
        {30.4, 30},
        {30.6, 31},
        {999, 999},
        {0, 0},
        {0.49999999999999994, 0},
        {2147483647.4, 2147483647},
        {-2147483648.5, -2147483648},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeYears(c.years), c.whole) << "years " << c.years;
}

TEST(WholeYears, ValueWithoutA32BitCountIsAnInvalidOperation) {
    // Each value rounds outside the 32-bit range (2147483647.5 goes to 2147483648) or is NaN, so
    // it throws instead of wrapping.
    for (double years : {2147483647.5, -2147483648.6, 1e300, std::nan("")})
        EXPECT_THROW(WholeYears(years), EInvalidOp) << "years " << years;
}

TEST(MathErrors, CarryTheMessagesTheUserReads) {
    // The messages are read through the EMathError base, as code that catches any math error sees
    // them.
    const EMathError& invalid = EInvalidOp();
    const EMathError& zero = EZeroDivide();
    const EMathError& overflow = EOverflow();
    EXPECT_EQ(std::string(invalid.what()), "Invalid floating point operation");
    EXPECT_EQ(std::string(zero.what()), "Floating point division by zero");
    EXPECT_EQ(std::string(overflow.what()), "Floating point overflow");
}

TEST(FloatStatusScope, FaultsOfEachStepAreErrors) {
    // Each call raises the exception that matches the floating-point flag its own step sets:
    // ln(-1) is invalid, ln(0) is a division by zero, and exp(20000) overflows even in extended
    // precision.
    const TFloatStatusScope fp;
    EXPECT_THROW(fp.Ln(-1), EInvalidOp);
    EXPECT_THROW(fp.Ln(0), EZeroDivide);
    EXPECT_THROW(fp.Exp(20000), EOverflow);
    const Extended zero = fp.Checked(0);
    EXPECT_THROW(fp.Checked(zero / zero), EInvalidOp);
    EXPECT_THROW(fp.Checked(1 / zero), EZeroDivide);
}

TEST(FloatStatusScope, StoringBeyondTheLargestDoubleIsAnOverflow) {
    const TFloatStatusScope fp;
    // Twice the largest double is still finite in Extended, so only the narrowing in Store
    // overflows.
    const Extended beyond = Extended(std::numeric_limits<double>::max()) * 2;
    ASSERT_TRUE(std::isfinite(beyond)); // fine in extended precision
    EXPECT_THROW(fp.Store(beyond), EOverflow);
    EXPECT_THROW(fp.Store(-beyond), EOverflow);
}

TEST(FloatStatusScope, UnderflowAndInexactAreNoErrors) {
    const TFloatStatusScope fp;
    // Underflow to zero or to a subnormal, and an inexact 1/3, are returned as values and never
    // thrown.
    EXPECT_EQ(fp.Store(fp.Exp(-20000)), 0.0);
    EXPECT_EQ(fp.Store(1e-4000L), 0.0);
    EXPECT_GT(fp.Store(1e-310L), 0.0); // a subnormal double
    EXPECT_EQ(fp.Store(fp.Power(0.5, 20000)), 0.0);
    EXPECT_NO_THROW(fp.Store(Extended(1) / 3));
}

TEST(FloatStatusScope, PowersGoThroughTheExponential) {
    const TFloatStatusScope fp;
    // exp(0 * ln b) is 1 for every b above 0, and b <= 0 fails even for the exponent 0.
    EXPECT_EQ(fp.Power(1.06, 0), 1.0L);
    // Because ln 1 is 0, a base of 1 gives exactly 1 for any exponent.
    EXPECT_EQ(fp.Power(1, 30), 1.0L);
    EXPECT_THROW(fp.Power(0, 0), EZeroDivide);
    EXPECT_THROW(fp.Power(-0.5, 0), EInvalidOp);
}

TEST(FloatStatusScope, IgnoresFaultsLeftBeforeItAndPutsThemBack) {
    // FE_INVALID is left raised before the scope opens, to show that the scope does not report it.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INVALID);
    {
        const TFloatStatusScope fp;
        EXPECT_NO_THROW(fp.Store(fp.Ln(2)));
        EXPECT_THROW(fp.Ln(0), EZeroDivide);
    }
    // On leaving, the scope puts back the earlier FE_INVALID and does not leave the division by
    // zero from ln(0) behind.
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO), FE_INVALID);
    // The flags are cleared so that later tests do not inherit them.
    std::feclearexcept(FE_ALL_EXCEPT);
}

} // namespace
