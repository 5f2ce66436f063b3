// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/RateSolver.h"

#include "calc/Extended.h"

#include <bit>
#include <limits>
#include <numeric>

namespace {

constexpr int MaxStepsPerPass = 100;
constexpr Extended Tolerance = 1e-4L;      // on |F|, and on the step of ln r
constexpr Extended SmallDerivative = 0.1L; // below it a Newton step would run wild
constexpr Extended NudgeStep = -0.01L;
constexpr Extended GuardExponent = 88;

} // namespace

int SignOf(double v) {
    if (std::fabs(Extended(v)) < 1e-10L)
        return 0;
    return v > 0 ? 1 : -1;
}

double NewtonStep(const TDrawdownCase& c, std::int32_t n, double& x, bool& guard, bool& stalled) {
    const TFloatStatusScope fp;
    stalled = false;
    const Extended nMinus1 = Extended(n) - 1;
    if (nMinus1 * x > GuardExponent) {
        guard = true;
        return 0;
    }
    const double lambda = fp.Store(fp.Ln(c.InflationFactor));
    const double H = fp.Store(fp.Exp(nMinus1 * x) * c.A);
    double S = 0;
    double T = 0;
    for (std::int64_t k = 1; k <= n; ++k) {
        const Extended u = fp.Exp(Extended(k - 1) * lambda);
        const Extended v = fp.Exp(Extended(n - k) * x);
        const double term = fp.Store(v * u);
        S = fp.Store(Extended(S) + term);
        T = fp.Store(Extended(n - k) * term + T);
    }
    const double f = fp.Store(H - Extended(c.W) * S);
    const double g = fp.Store(nMinus1 * H - Extended(c.W) * T);
    double s;
    if (std::fabs(Extended(f)) < Tolerance) {
        s = 0;
    } else if (std::fabs(Extended(g)) < SmallDerivative) {
        // Moves x by 0.01 against the Newton direction; no move at all when F' has vanished.
        s = fp.Store(NudgeStep * SignOf(f) * SignOf(g));
        stalled = SignOf(g) == 0;
    } else {
        s = fp.Store(Extended(f) / g);
    }
    x = fp.Store(Extended(x) - s);
    return s;
}

namespace {

// One pass of up to 100 steps from x; whether it converged. Ends early on a guard trip.
bool RunPass(const TDrawdownCase& c, std::int32_t n, double& x, bool& guard, int& steps) {
    for (steps = 1; steps <= MaxStepsPerPass; ++steps) {
        bool stalled = false;
        const double s = NewtonStep(c, n, x, guard, stalled);
        if (guard || stalled)
            return false;
        if (std::fabs(Extended(s)) < Tolerance)
            return true;
    }
    steps = MaxStepsPerPass;
    return false;
}

} // namespace

double SolveRate(const TDrawdownCase& c, std::int32_t n, TRateSolveStats* stats) {
    const TFloatStatusScope fp;
    TRateSolveStats seen;
    bool guard = false;
    double x = fp.Store(fp.Ln(1.1L));
    seen.Passes = 1;
    bool converged = RunPass(c, n, x, guard, seen.Steps[0]);
    if (!converged && !guard) {
        x = fp.Store(fp.Ln(2));
        seen.Passes = 2;
        converged = RunPass(c, n, x, guard, seen.Steps[1]);
    }
    seen.GuardTripped = guard;
    seen.Converged = converged && !guard;
    if (stats)
        *stats = seen;
    if (!seen.Converged)
        return RateSolverFailed;
    return fp.Store(fp.Exp(x));
}

namespace {

// Doubles in their own order as integers: neighbouring doubles are neighbouring integers,
// and -0 and +0 are one.
std::int64_t OrderKey(double x) {
    const auto bits = std::bit_cast<std::int64_t>(x);
    return bits < 0 ? -(bits & std::numeric_limits<std::int64_t>::max()) : bits;
}

double FromOrderKey(std::int64_t key) {
    return std::bit_cast<double>(key < 0 ? -key | std::numeric_limits<std::int64_t>::min() : key);
}

// F at one x, as G = F / (W * e^((n-1)x) * M), M the largest term of the sum (1 when r >= i,
// q^(n-1) when r < i), and the logarithm of the factor e^((n-1)x) * M = e^((n-1) max(x, ln i)),
// so that |F| / |W| = e^LogScale * |G|. G rises with x, and has the sign of A/W - sum.
struct TScaledResidual {
    Extended G = 0;
    Extended LogScale = 0;
};

class TScaledBalance {
public:
    TScaledBalance(const TFloatStatusScope& fp, const TDrawdownCase& c, Extended lnI,
                   std::int32_t n)
        : fp_(fp), lnI_(lnI), ratio_(fp.Checked(Extended(c.A) / c.W)), nMinus1_(Extended(n) - 1),
          n_(n) {}

    TScaledResidual At(double x) const {
        const Extended lnQ = fp_.Checked(lnI_ - x);
        const Extended a = std::fabs(lnQ);
        // sum(j = 0 .. n-1) t^j with t = e^-a <= 1: the sum divided by its largest term.
        const Extended scaledSum =
            a == 0 ? Extended(n_)
                   : fp_.Checked(fp_.Checked(std::expm1(-(n_ * a))) / fp_.Checked(std::expm1(-a)));
        TScaledResidual f;
        if (lnQ > 0) {
            // The largest term is q^(n-1) = e^((n-1) lnQ); A/W shrinks by it instead.
            f.G = fp_.Checked(ratio_ * fp_.Exp(-(nMinus1_ * lnQ)) - scaledSum);
            f.LogScale = fp_.Checked(nMinus1_ * lnI_);
        } else {
            f.G = fp_.Checked(ratio_ - scaledSum);
            f.LogScale = fp_.Checked(nMinus1_ * x);
        }
        return f;
    }

    // ln(|F| / |W|); -infinity where F is 0.
    Extended LogSize(const TScaledResidual& f) const {
        if (f.G == 0)
            return -std::numeric_limits<Extended>::infinity();
        return fp_.Checked(f.LogScale + fp_.Ln(std::fabs(f.G)));
    }

private:
    const TFloatStatusScope& fp_;
    Extended lnI_;
    Extended ratio_;
    Extended nMinus1_;
    Extended n_;
};

} // namespace

double BracketRate(const TDrawdownCase& c, std::int32_t n) {
    const TFloatStatusScope fp;
    // ln i first, as the Newton passes take it: a growth factor of 0 or below is its error.
    const Extended lnI = fp.Ln(c.InflationFactor);
    const bool ratioAboveOne = (c.W > 0 && c.A > c.W) || (c.W < 0 && c.A < c.W);
    if (n < 2 || !ratioAboveOne)
        return RateSolverFailed;

    const TScaledBalance balance(fp, c, lnI, n);
    // G < 0 at lo and G >= 0 at hi: at the most negative x the sum is beyond any A/W, at the
    // most positive it is 1, below A/W.
    std::int64_t lo = OrderKey(-std::numeric_limits<double>::max());
    std::int64_t hi = OrderKey(std::numeric_limits<double>::max());
    TScaledResidual atLo = balance.At(FromOrderKey(lo));
    TScaledResidual atHi = balance.At(FromOrderKey(hi));
    while (lo + 1 < hi) {
        const std::int64_t mid = std::midpoint(lo, hi);
        const TScaledResidual atMid = balance.At(FromOrderKey(mid));
        if (atMid.G < 0) {
            lo = mid;
            atLo = atMid;
        } else {
            hi = mid;
            atHi = atMid;
        }
    }
    const bool loIsNearer = balance.LogSize(atLo) < balance.LogSize(atHi);
    const double x = FromOrderKey(loIsNearer ? lo : hi);
    return fp.Store(fp.Exp(x));
}

double FindRate(const TDrawdownCase& c, std::int32_t n, TRateSolveStats* stats) {
    TRateSolveStats seen;
    const double r = SolveRate(c, n, &seen);
    seen.Bracketed = !seen.Converged;
    if (stats)
        *stats = seen;
    return seen.Converged ? r : BracketRate(c, n);
}

bool SolveReturnFactor(TDrawdownCase& c) {
    const double r = FindRate(c, WholeYears(c.N));
    if (!(r > RateSolverFailed))
        return false;
    const TFloatStatusScope fp;
    c.ReturnFactor = r;
    c.R = fp.Store((Extended(r) - 1) * 100);
    return true;
}
