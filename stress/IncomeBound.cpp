// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/IncomeBound.h"

#include "calc/Extended.h"
#include "stress/PathSteps.h"

#include <cmath>
#include <limits>

namespace stress {

double LargestAt(double A, double product, double owed, double earned) {
    // All three values carry the same 2^shift, so the quotient (A G + J) / Q does not see it; the
    // quotient is rounded to double only once.
    return static_cast<double>((Extended(A) * product + earned) / owed);
}

double NeededAt(double W, double product, double owed, double earned) {
    // W Q - J is what the path must supply by year k; dividing it by G gives the starting amount
    // that covers it.
    const Extended shortfall = Extended(W) * owed - earned;
    // A path whose G the doubles lost to zero needs more than any amount, unless its income
    // covers the year without one.
    if (!(product > 0))
        return shortfall > 0 ? std::numeric_limits<double>::infinity()
                             : -std::numeric_limits<double>::infinity();
    return static_cast<double>(shortfall / product);
}

void CompoundEarned(double& product, double& owed, double& earned, std::int32_t& shift, double g,
                    double c, double income) {
    const double p = product * g;
    const double q = owed * g + c;
    const double j = earned * g + income;
    // While no shift is pending and Q stays in range, the plain double steps stand; otherwise the
    // three values are rescaled first.
    if (shift == 0 && q >= OwedLow && q <= OwedHigh) {
        product = p;
        owed = q;
        earned = j;
        return;
    }
    // For example, owed = 2^961 gives e = 961: all three are scaled by 2^-961 and shift becomes
    // -961, so c and income below are scaled to match.
    if (std::isfinite(owed) && owed > 0) {
        const int e = std::ilogb(owed);
        product = std::ldexp(product, -e);
        owed = std::ldexp(owed, -e);
        earned = std::ldexp(earned, -e);
        shift -= e;
    }
    product *= g;
    owed = owed * g + std::ldexp(c, shift);
    earned = earned * g + std::ldexp(income, shift);
}

} // namespace stress
