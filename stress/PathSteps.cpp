// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/PathSteps.h"

#include "calc/Extended.h"
#include "stress/PathStream.h"

#include <bit>
#include <cmath>
#include <limits>

namespace stress {

double AfterWithdrawal(double balance, double withdrawal) {
    return ZeroBanded(static_cast<double>(Extended(balance) - withdrawal));
}

double AfterGrowth(double balance, double factor) {
    return ZeroBanded(static_cast<double>(Extended(balance) * factor));
}

namespace {

// Whether rounding s + e (e the exact error of s) to 64 bits and then to 53 might give another
// double than s, as all ones (else 0). A NaN error (an overflow inside Dekker's product) is
// unsure too.
[[gnu::always_inline]] inline std::uint64_t Unsure(double s, double e) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(s) & 0x7FFFFFFFFFFFFFFFull;
    const double binade = std::bit_cast<double>(bits & 0x7FF0000000000000ull);
    const double halfUlp = binade * 0x1p-53;
    const double error = std::fabs(e);
    // Bitwise, not short-circuit: no branch, so that several are worked out at once.
    const bool powerOfTwo = (bits & 0x000FFFFFFFFFFFFFull) == 0;
    const bool inside = (binade >= 0x1p-900) & (binade <= 0x1p900);
    const bool clear =
        ((error < halfUlp - binade * 0x1p-63) | (error == halfUlp)) & !powerOfTwo & inside;
    return 0 - static_cast<std::uint64_t>((e != 0) & !clear);
}

// The error of x - y rounded to double (TwoSum).
[[gnu::always_inline]] inline double DifferenceError(double x, double y, double s) {
    const double back = s - x;
    return (x - (s - back)) + (-y - back);
}

// The error of x * y rounded to double (Dekker's product, with Veltkamp's splitting).
[[gnu::always_inline]] inline double ProductError(double x, double y, double p) {
    constexpr double Split = 134217729.0; // 2^27 + 1
    const double cx = Split * x;
    const double xh = cx - (cx - x);
    const double xl = x - xh;
    const double cy = Split * y;
    const double yh = cy - (cy - y);
    const double yl = y - yh;
    return ((xh * yh - p) + xh * yl + xl * yh) + xl * yl;
}

constexpr double Infinity = std::numeric_limits<double>::infinity();

// ZeroBanded and ShownBalance as selects of bits, so that a loop keeps no branch.
[[gnu::always_inline]] inline double Banded(double x) {
    return Pick(std::fabs(x) < ScheduleZeroBand, 0.0, x);
}
[[gnu::always_inline]] inline double Shown(double x) {
    return Pick(x > 0, x, 0.0);
}

// A block's year: each path's withdrawal (`withdrawal(i)`) and growth, its years lasted, the
// balance shown, and with `Compound` its P and Q. One pass over the block, several paths at a
// time; the pointers are the block's own, none overlapping another. Inlined into each clone
// below, so that each is worked out with its own vector units.
template <bool Compound, typename Withdrawal>
[[gnu::always_inline]] inline std::size_t
StepPaths(std::int32_t k, Withdrawal withdrawal, std::size_t count, const double* __restrict growth,
          double* __restrict balance, std::int32_t* __restrict years, double* __restrict product,
          double* __restrict owed, std::int32_t* __restrict shift, double* __restrict shown,
          double nextIndex) {
    double before[FactorBlock];
    std::uint64_t unsure[FactorBlock];
    std::uint64_t outside[FactorBlock];
    std::uint64_t anyUnsure = 0;
    std::uint64_t anyOutside = 0;
    std::uint64_t infinite = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double b = balance[i];
        const double w = withdrawal(i);
        const double g = growth[i];
        const double s = b - w;
        const double a = Banded(s);
        const double p = a * g;
        const double end = Banded(p);
        before[i] = b;
        unsure[i] = Unsure(s, DifferenceError(b, w, s)) | Unsure(p, ProductError(a, g, p));
        anyUnsure |= unsure[i];
        balance[i] = end;
        shown[i] = Shown(end);
        infinite += static_cast<std::uint64_t>(end == Infinity);
        years[i] += static_cast<std::int32_t>((a >= 0) & (years[i] == k - 1));
        if constexpr (Compound) {
            const double P = product[i] * g;
            const double Q = owed[i] * g + nextIndex;
            const bool out = (shift[i] != 0) | !((Q >= OwedLow) & (Q <= OwedHigh));
            outside[i] = 0 - static_cast<std::uint64_t>(out);
            anyOutside |= outside[i];
            // The paths outside keep theirs, for the year again below.
            product[i] = Pick(out, product[i], P);
            owed[i] = Pick(out, owed[i], Q);
        }
    }
    // About one path in a thousand: both steps again, one at a time in extended precision. Its
    // years lasted were k - 1 before the year if they are k now.
    if (anyUnsure != 0)
        for (std::size_t i = 0; i < count; ++i)
            if (unsure[i] != 0) {
                const double a = AfterWithdrawal(before[i], withdrawal(i));
                const double end = AfterGrowth(a, growth[i]);
                infinite += static_cast<std::uint64_t>(end == Infinity) -
                            static_cast<std::uint64_t>(balance[i] == Infinity);
                balance[i] = end;
                shown[i] = ShownBalance(end);
                const std::int32_t lasted = years[i] == k ? k - 1 : years[i];
                years[i] = lasted + static_cast<std::int32_t>((a >= 0) & (lasted == k - 1));
            }
    // Hardly ever: the year again with Q's exponent taken out first.
    if constexpr (Compound)
        if (anyOutside != 0)
            for (std::size_t i = 0; i < count; ++i)
                if (outside[i] != 0)
                    CompoundShifted(product[i], owed[i], shift[i], growth[i], nextIndex);
    return infinite;
}

} // namespace

// Cloned for the wider vector units, as GrowthFactors is: the same operations, the same bits.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) std::size_t
StepBlock(const BlockYear& y, const BlockPaths& paths) {
    const double w = y.withdrawal;
    auto same = [w](std::size_t) { return w; };
    if (y.compound)
        return StepPaths<true>(y.k, same, paths.count, paths.growthFactor, paths.balance,
                               paths.years, paths.product, paths.owed, paths.shift, paths.shown,
                               y.nextIndex);
    return StepPaths<false>(y.k, same, paths.count, paths.growthFactor, paths.balance, paths.years,
                            nullptr, nullptr, nullptr, paths.shown, 0);
}

__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) std::size_t
StepBlockEach(std::int32_t k, const double* withdrawals, const BlockPaths& paths) {
    return StepPaths<false>(
        k, [withdrawals](std::size_t i) { return withdrawals[i]; }, paths.count, paths.growthFactor,
        paths.balance, paths.years, nullptr, nullptr, nullptr, paths.shown, 0);
}

void CompoundShifted(double& product, double& owed, std::int32_t& shift, double g, double c) {
    // Q in [1, 2) first: then Q g + c 2^shift is finite and above zero for any factor and
    // index the doubles hold (c 2^shift is at most the Q of the year before times the
    // inflation factor). A Q already lost (an index beyond the doubles) stays lost.
    if (std::isfinite(owed) && owed > 0) {
        const int e = std::ilogb(owed);
        product = std::ldexp(product, -e);
        owed = std::ldexp(owed, -e);
        shift -= e;
    }
    product *= g;
    owed = owed * g + std::ldexp(c, shift);
}

} // namespace stress
