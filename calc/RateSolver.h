#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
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
    bool Bracketed = false; // FindRate went on to the bracketing search
};

// r for n years (N rounded to whole years), from A, W and InflationFactor of the record;
// RateSolverFailed when no pass converges or the guard trips. Writes nothing into the record.
double SolveRate(const TDrawdownCase& c, std::int32_t n, TRateSolveStats* stats = nullptr);

// The root by bracketing, for where the Newton passes give up although a rate exists: they
// trip the guard for every n from 925 on, and wander off on long horizons below that.
//
// For n >= 2 and i > 0, F(x) / (W * e^((n-1)x)) = A/W - sum(j = 0 .. n-1) q^j with q = i/r,
// and the sum falls strictly as r grows, from infinity towards 1: there is one root when A/W
// exceeds 1 and none otherwise. The sum is scaled by its largest term (1 or q^(n-1)) and
// worked out in extended precision, so no x overflows it. The bracket is the whole range of
// doubles for x, halved in the order of the doubles themselves (the midpoint of their bit
// patterns), so at most 64 halvings leave two neighbouring doubles wherever the root lies,
// near x = 0 as well; r is e^x of the end with the smaller |F|. RateSolverFailed when there
// is no root (A/W of 1 or less, n below 2, W of 0). Follows Extended.h: i of 0 or below is
// the error of ln i.
double BracketRate(const TDrawdownCase& c, std::int32_t n);

// The rate of question 3: SolveRate's answer, bit for bit, wherever its passes converge;
// where they end without a rate (and without an arithmetic error), BracketRate's. Sets
// `Bracketed` in the stats when the bracketing search ran.
double FindRate(const TDrawdownCase& c, std::int32_t n, TRateSolveStats* stats = nullptr);

// Question 3 into the record: FindRate for N rounded to whole years; where a rate is found,
// ReturnFactor = r and R = (r - 1) * 100, in extended precision, stored. False, with the record
// untouched, where there is none.
bool SolveReturnFactor(TDrawdownCase& c);
