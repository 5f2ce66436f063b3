#include "calc/RateSolver.h"

#include "calc/Extended.h"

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
