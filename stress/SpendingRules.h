#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How much a path spends in year k, spend_k, from what it knows at the start of that year:
// the balance B before the year's withdrawal, the index c_k of prices (c_1 = 1, c_{k+1} =
// c_k * i_k with i_k the growth of prices in year k), and what it spent and how the market and
// prices went the year before. W and A are the plan's; rate0 = W / A.
//
//   Same real amount:    spend_1 = W, spend_k = spend_{k-1} * i_{k-1}  (so W * c_k)
//   Percent of balance:  spend_k = rate0 * B
//   Guardrails:          spend_1 = W. From k = 2, base = spend_{k-1} * i_{k-1}, but base =
//                        spend_{k-1} (no raise) when year k-1's growth after the fee was below 1
//                        and base / B > rate0. Then, with rate = base / B: when rate > 1.2 *
//                        rate0 and more than 15 years are left (N - k + 1 > 15), spend_k =
//                        0.9 * base; else when rate < 0.8 * rate0, spend_k = 1.1 * base; else
//                        base.
//   Re-solve every year: spend_k is the engine's own answer to the withdrawal question for the
//                        starting amount B, the plan's R and I and N - k + 1 years
//                        (SolveWithdrawal, in its two steps: SolveWithdrawalTerms once for
//                        each number of years, WithdrawalsFor for each year's balances). The
//                        answer is the double the engine stores, not rounded to the cent. W is
//                        not used.
//   CAPE-based:          spend_k = B * (a/100 + b / CAPE_k), with CAPE_k the market's cyclically
//                        adjusted price/earnings ratio at the start of the path's year k (its
//                        table's row: TableRows.h), a in percent (1.5 by default) and b (0.5).
//                        Only for a table with the CAPE; W is not used.
//   95 % rule:           spend_1 = W; from k = 2, spend_k = max(rate0 * B, 0.95 * spend_{k-1}),
//                        spend_{k-1} as it was paid (after the floor and ceiling), not in
//                        first-year money: the spending falls by at most 5 % a year.
// Rules other than the first then raise spend_k to floor * c_k and lower it to ceiling * c_k
// (floor and ceiling in first-year money; 0 for none).
//
// Arithmetic. The first rule's product is worked out in extended precision and stored, as the
// drawdown schedule raises its withdrawals, so its amounts are the schedule's bit for bit. The
// other rules' own steps are double operations, each rounded once to nearest: rate0 = W / A
// once, and rate0 * B; base = spend_{k-1} * i_{k-1}; 0.9 * base and 1.1 * base; floor * c_k and
// ceiling * c_k; the CAPE-based rule's rate a/100 + b/CAPE_k (a / 100 once, b / CAPE_k, their
// sum), and that rate times B; the 95 % rule's rate0 * B and 0.95 * spend_{k-1}, and the larger
// of the two. The guardrails compare base with rate0 * B, (rate0 * 1.2) * B and (rate0 *
// 0.8) * B rather than divide by B: the same comparisons for B > 0, and for B = 0 too (base / 0
// is above every rate when base > 0, and no rate when base = 0). 0.9, 1.1, 1.2, 0.8 and 0.95
// are the doubles nearest to them.

#include "calc/Solvers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stress {

// The rules in the order above; plan files and the command line name them (plan/PlanNames.h).
enum class SpendingRule : std::uint8_t { Same, Percent, Guardrails, Resolve, Cape, NinetyFive };

// Whether the rule takes a floor and a ceiling (every rule but the first).
constexpr bool TakesBounds(SpendingRule rule) {
    return rule != SpendingRule::Same;
}
// Whether the rule spends the plan's W (every rule but re-solving and the CAPE-based rule).
constexpr bool UsesWithdrawal(SpendingRule rule) {
    return rule != SpendingRule::Resolve && rule != SpendingRule::Cape;
}
// Whether the rule starts from the first year's rate W / A, which needs A above 0.
constexpr bool UsesFirstRate(SpendingRule rule) {
    return rule == SpendingRule::Percent || rule == SpendingRule::Guardrails ||
           rule == SpendingRule::NinetyFive;
}
// Whether the rule needs the CAPE of each year: a table with it (ReturnsTable::hasCape).
constexpr bool NeedsCape(SpendingRule rule) {
    return rule == SpendingRule::Cape;
}

// The CAPE-based rule's a (percent) and b by default.
inline constexpr double DefaultCapeA = 1.5;
inline constexpr double DefaultCapeB = 0.5;

struct Plan;

// What year k of a block of paths knows when each decides what to spend: path i's B, c_k,
// spend_{k-1}, i_{k-1} and year k-1's growth factor after the fee (the last three from year 2),
// and under the CAPE-based rule its rate a/100 + b/CAPE_k (CapeRate).
struct SpendingBlock {
    int k = 1;
    std::size_t count = 0;
    const double* balance = nullptr;
    const double* index = nullptr;
    const double* lastSpend = nullptr;
    const double* lastInflation = nullptr;
    const double* lastGrowth = nullptr;
    const double* capeRate = nullptr;
};

// spend_1, what the plan's rule spends in year 1 (the same in every path: B = A, c_1 = 1),
// the floor and ceiling applied. Throws as SpendingRules and Spend do.
double FirstYearSpending(const Plan& plan);

class SpendingRules {
public:
    // Throws std::invalid_argument for a floor or ceiling below zero or not finite, a floor
    // above the ceiling, A = 0 under a rule that takes a share of it, and a CAPE-based rule's
    // a or b below zero or not finite.
    explicit SpendingRules(const Plan& plan);

    SpendingRule rule() const { return rule_; }

    // The CAPE-based rule's rate for a year whose CAPE is `cape`: a/100 + b/cape.
    double CapeRate(double cape) const { return capeBase_ + capeB_ / cape; }

    // spend_k of each path of the block, into spend[i]. Re-solving throws the engine's errors.
    void Spend(const SpendingBlock& block, double* spend) const;

private:
    void Guardrails(const SpendingBlock& block, double* spend) const;

    SpendingRule rule_;
    double W_;
    int N_;
    double floor_;
    double ceiling_;
    double rate0_ = 0;
    double rateHigh_ = 0; // rate0 * 1.2
    double rateLow_ = 0;  // rate0 * 0.8
    double capeBase_ = 0; // a / 100
    double capeB_ = 0;
    // Re-solving: the engine's terms for n = 1 .. N years left, at [n - 1].
    std::vector<WithdrawalTerms> terms_;
};

} // namespace stress
