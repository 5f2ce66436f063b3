// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/PathSteps.h"

#include "calc/Extended.h"
#include "stress/PathStream.h"

#include <bit>
#include <cmath>

namespace stress {

namespace {

// Whether rounding s + e (e the exact error of s) to 64 bits and then to 53 might give
// another double than s. A NaN error (an overflow inside Dekker's product) is unsure too.
inline bool Unsure(double s, double e) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(s) & 0x7FFFFFFFFFFFFFFFull;
    const double binade = std::bit_cast<double>(bits & 0x7FF0000000000000ull);
    const double halfUlp = binade * 0x1p-53;
    // Bitwise, not short-circuit: no branch, so that several are worked out at once.
    const bool powerOfTwo = (bits & 0x000FFFFFFFFFFFFFull) == 0;
    const bool inside = (binade >= 0x1p-900) & (binade <= 0x1p900);
    const bool clear = (std::fabs(e) < halfUlp - binade * 0x1p-63) & !powerOfTwo & inside;
    return (e != 0) & !clear;
}

// x - y rounded to double, and whether the extended rounding might differ (TwoSum).
inline double Difference(double x, double y, bool& unsure) {
    const double s = x - y;
    const double back = s - x;
    const double e = (x - (s - back)) + (-y - back);
    unsure = Unsure(s, e);
    return s;
}

// x * y rounded to double, and whether the extended rounding might differ (Dekker's product,
// with Veltkamp's splitting).
inline double Product(double x, double y, bool& unsure) {
    constexpr double Split = 134217729.0; // 2^27 + 1
    const double p = x * y;
    const double cx = Split * x;
    const double xh = cx - (cx - x);
    const double xl = x - xh;
    const double cy = Split * y;
    const double yh = cy - (cy - y);
    const double yl = y - yh;
    const double e = ((xh * yh - p) + xh * yl + xl * yh) + xl * yl;
    unsure = Unsure(p, e);
    return p;
}

} // namespace

double AfterWithdrawal(double balance, double withdrawal) {
    return ZeroBanded(static_cast<double>(Extended(balance) - withdrawal));
}

double AfterGrowth(double balance, double factor) {
    return ZeroBanded(static_cast<double>(Extended(balance) * factor));
}

namespace {

// A block's withdrawals and its year's two steps; `withdrawal(i)` is path i's.
// Inlined into each clone below, so that each is worked out with its own vector units.
template <typename Withdrawal>
[[gnu::always_inline]] inline void StepPaths(std::int32_t k, Withdrawal withdrawal,
                                             const BlockPaths& paths) {
    const std::size_t count = paths.count;
    double after[FactorBlock];
    double end[FactorBlock];
    std::uint8_t unsure[FactorBlock];
    std::uint32_t anyUnsure = 0;
    for (std::size_t i = 0; i < count; ++i) {
        bool first = false;
        bool second = false;
        after[i] = ZeroBanded(Difference(paths.balance[i], withdrawal(i), first));
        end[i] = ZeroBanded(Product(after[i], paths.growthFactor[i], second));
        unsure[i] = static_cast<std::uint8_t>(first | second);
        anyUnsure |= unsure[i];
    }
    // About one path in 250: both steps again, one at a time in extended precision.
    if (anyUnsure != 0)
        for (std::size_t i = 0; i < count; ++i)
            if (unsure[i] != 0) {
                after[i] = AfterWithdrawal(paths.balance[i], withdrawal(i));
                end[i] = AfterGrowth(after[i], paths.growthFactor[i]);
            }
    for (std::size_t i = 0; i < count; ++i) {
        paths.bucket[i] = BucketOf(ShownBalance(end[i]));
        paths.balance[i] = end[i];
        paths.years[i] += static_cast<std::int32_t>((after[i] >= 0) & (paths.years[i] == k - 1));
    }
}

} // namespace

// Cloned for the wider vector units, as GrowthFactors is: the same operations, the same bits.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
StepBlock(const BlockYear& y, const BlockPaths& paths) {
    const double w = y.withdrawal;
    StepPaths(
        y.k, [w](std::size_t) { return w; }, paths);
    if (!y.compound)
        return;
    const std::size_t count = paths.count;
    std::uint8_t outside[FactorBlock];
    std::uint32_t anyOutside = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double g = paths.growthFactor[i];
        const double p = paths.product[i] * g;
        const double q = paths.owed[i] * g + y.nextIndex;
        const bool out = (paths.shift[i] != 0) | !((q >= OwedLow) & (q <= OwedHigh));
        outside[i] = static_cast<std::uint8_t>(out);
        anyOutside |= outside[i];
        // Bitwise, so that several are worked out at once; the paths outside keep theirs.
        paths.product[i] = Pick(out, paths.product[i], p);
        paths.owed[i] = Pick(out, paths.owed[i], q);
    }
    // Hardly ever: the year again with Q's exponent taken out first.
    if (anyOutside != 0)
        for (std::size_t i = 0; i < count; ++i)
            if (outside[i] != 0)
                CompoundShifted(paths.product[i], paths.owed[i], paths.shift[i],
                                paths.growthFactor[i], y.nextIndex);
}

__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
StepBlockEach(std::int32_t k, const double* withdrawals, const BlockPaths& paths) {
    StepPaths(
        k, [withdrawals](std::size_t i) { return withdrawals[i]; }, paths);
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
