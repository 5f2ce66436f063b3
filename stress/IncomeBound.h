#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The largest withdrawal and the smallest starting amount of a path with other income, under
// the first spending rule.
//
// Without rounding, a_k = b_{k-1} - (W c_k - income_k) and b_k = a_k g_k give
//     a_k = A G_k - W Q_k + J_k,   G_k = g_1 ... g_{k-1},
//     Q_k = sum(j <= k) c_j g_j ... g_{k-1},   J_k = sum(j <= k) income_j g_j ... g_{k-1},
// each linear in W and in A. Income that stops or an expense makes a_k rise and fall, so a
// path lasts N years when every a_k >= 0, not only a_N: with W the largest is
//     min(k = 1 .. N) (A G_k + J_k) / Q_k
// and with A the smallest is
//     max(k = 1 .. N) (W Q_k - J_k) / G_k.
// (Without income, (A G_k) / Q_k falls with k and the bound is year N's, as before.) Either may
// be below zero: an expense that even W = 0 cannot meet, an income that needs no starting
// amount at all; the figure is still the line's root, so a cent beyond it runs out.
//
// G, Q and J are summed in double precision, as P and Q are (PathSteps.h): J takes each year's
// growth and the next year's income, J' = J g + income, times the same power of two 2^shift as
// G and Q, which their quotients do not see. Each year's bound is worked out in extended
// precision and stored.

#include <cstdint>

namespace stress {

// Year k's bounds from G_k, Q_k and J_k (times the same power of two).
double LargestAt(double A, double product, double owed, double earned);
double NeededAt(double W, double product, double owed, double earned);

// G, Q and J take year k's growth g, and Q and J the next year's index c and income: G' = G g,
// Q' = Q g + c, J' = J g + income. Q's exponent is taken out of all three whenever Q would
// leave 2^-960 .. 2^960, as Compound does.
void CompoundEarned(double& product, double& owed, double& earned, std::int32_t& shift, double g,
                    double c, double income);

} // namespace stress
