#pragma once
// The rate-of-return solver of question 3.
//
// L = 0 has no closed form in r, so the solver runs Newton's method on x = ln r over
//
//     F(x)  = A * e^((n-1)x) - W * sum(k = 1 .. n) i^(k-1) * e^((n-k)x)
//     F'(x) = (n-1) * A * e^((n-1)x) - W * sum(k = 1 .. n) (n-k) * i^(k-1) * e^((n-k)x)
//
// from x = ln 1.1 and, when that pass does not converge, from x = ln 2; at most 100 steps
// each. A pass converges on a step below 1e-4 (a change of about 0.01 % in r). A step is 0
// when |F| is below 1e-4, which is a root, and also when F' has vanished (underflowed) while
// F has not; the latter is a dead end, not a root, and ends the pass unconverged.
// All arithmetic follows Extended.h; an EMathError abandons the solve.

#include "calc/DrawdownCase.h"

#include <cstdint>

// What SolveRate returns when it finds no rate. A rate found, r = e^x, is never negative.
constexpr double RateSolverFailed = -300;

// -1, 0 or 1; 0 for |v| below 1e-10.
int SignOf(double v);

// One Newton step for n years from the estimate x of ln r, with A, W and i from the record.
// Updates x and returns the step taken. Sets `guard` and returns at once, x unchanged, when
// (n-1) * x exceeds 88 (the largest exponential would grow too large). Sets `stalled` when the
// step is 0 only because F' vanished while |F| is 1e-4 or more; clears it otherwise.
double NewtonStep(const TDrawdownCase& c, std::int32_t n, double& x, bool& guard, bool& stalled);

// How a solve went, for those who want to look inside.
struct TRateSolveStats {
    int Passes = 0;        // starting points tried, 1 or 2
    int Steps[2] = {0, 0}; // NewtonStep calls of each pass
    bool GuardTripped = false;
    bool Converged = false;
};

// r for n years (N rounded to whole years), from A, W and InflationFactor of the record;
// RateSolverFailed when no pass converges or the guard trips. Writes nothing into the record.
double SolveRate(const TDrawdownCase& c, std::int32_t n, TRateSolveStats* stats = nullptr);
