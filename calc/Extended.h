#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's numeric rules, in one place.
//
// Every number the engine keeps is a double. Everything between two stores is worked out in
// the 80-bit extended format (64-bit significand), rounding to nearest, ties to even, and is
// rounded to double only where it is stored: so a product of two doubles is formed in
// extended precision first and rounded twice, never once. Powers are always exp(e * ln b).
//
// An invalid operation, a division of a non-zero number by zero (ln 0 included) and a result
// beyond the range of its format are errors; underflow and inexact results are not. The
// errors are found by testing the floating-point status after every step that can fault, so
// the first fault decides the message. GCC does not honour FENV_ACCESS and would happily move
// arithmetic across a status test; each checked value is therefore written to a volatile slot
// before the test and read back from it after, which pins the step before the test and
// everything that uses its result after it.

#include "calc/MathErrors.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the engine needs the 80-bit extended format (64-bit significand)");
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "stored values are IEEE 754 doubles");

// Whole years from a number of years: round to nearest, ties to even (2.5 gives 2, 3.5
// gives 4), as a signed 32-bit integer. A value that has no such integer (NaN, or beyond the
// 32-bit range) is an invalid operation, as when the processor is asked to convert it.
inline std::int32_t WholeYears(double years) {
    if (!(years >= static_cast<double>(INT32_MIN) - 0.5 &&
          years <= static_cast<double>(INT32_MAX) + 0.5))
        throw EInvalidOp();
    const double below = std::floor(years);
    const double fraction = years - below; // exact for doubles of this size
    double whole = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0))
        whole = below + 1;
    if (whole < INT32_MIN || whole > INT32_MAX)
        throw EInvalidOp();
    return static_cast<std::int32_t>(whole);
}

// The faults that are errors; underflow and inexact are left out on purpose.
inline constexpr int MathFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Raises the error of the faults recorded in the floating-point status. Invalid is tested
// first: one operation that raised two flags reports the graver one. The flags are cleared
// before the throw, so that a caller who handles the error can go on computing.
[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowMathFault(int faults) {
    std::feclearexcept(MathFaults);
    if (faults & FE_INVALID)
        throw EInvalidOp();
    if (faults & FE_DIVBYZERO)
        throw EZeroDivide();
    throw EOverflow();
}

// The faults recorded in the floating-point status: what fetestexcept(MathFaults) reports,
// read in place. The engine tests the status several times per term of its sums, and the
// library call was a third of the rate solver's time.
inline int MathFaultsRaised() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned short x87Status;
    unsigned int sseStatus;
    __asm__ volatile("fnstsw %0" : "=am"(x87Status));
    __asm__ volatile("stmxcsr %0" : "=m"(sseStatus));
    return static_cast<int>(x87Status | sseStatus) & MathFaults;
#else
    return std::fetestexcept(MathFaults);
#endif
}

// Raises the error of a fault recorded in the floating-point status, if there is one.
inline void RaiseOnMathFault() {
    const int faults = MathFaultsRaised();
    if (faults != 0) [[unlikely]]
        ThrowMathFault(faults);
}

// Amounts of the drawdown schedule closer to zero than a tenth of a cent are taken as
// exactly zero (+0, whatever the amount's sign), each time one is stored; a balance that is
// not exactly zero but prints as zero keeps its value.
inline constexpr double ScheduleZeroBand = 0.001;
inline double ZeroBanded(double amount) {
    return std::fabs(amount) < ScheduleZeroBand ? 0.0 : amount;
}

// One run of engine arithmetic. Clears the floating-point status when it begins, so that a
// fault left behind by other code is not blamed on this run, and puts back what was there
// when it ends. The steps go through its members, each of which tests the status at once.
class TFloatStatusScope {
public:
    TFloatStatusScope() {
        std::fegetexceptflag(&saved_, FE_ALL_EXCEPT);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    ~TFloatStatusScope() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
    TFloatStatusScope(const TFloatStatusScope&) = delete;
    TFloatStatusScope& operator=(const TFloatStatusScope&) = delete;

    // A step kept in extended precision: its faults are raised here, before any later step
    // can run.
    Extended Checked(Extended value) const {
        volatile Extended slot = value;
        RaiseOnMathFault();
        return slot;
    }

    // ln and exp in extended precision, each a step of its own.
    Extended Ln(Extended value) const { return Checked(std::log(value)); }
    Extended Exp(Extended value) const { return Checked(std::exp(value)); }

    // b^e as exp(e * ln b), also for e = 0 and b = 1.
    Extended Power(Extended base, Extended exponent) const { return Exp(exponent * Ln(base)); }

    // A store: the extended value rounded to double. A finite value beyond the largest double
    // is an overflow (the conversion flags it; the comparison makes sure of it).
    double Store(Extended value) const {
        volatile double slot = static_cast<double>(value);
        RaiseOnMathFault();
        const double stored = slot;
        if (std::isinf(stored) && std::isfinite(value))
            throw EOverflow();
        return stored;
    }

private:
    std::fexcept_t saved_{};
};
