// SPDX-License-Identifier: GPL-3.0-or-later
// One year of a block of paths that spend by their own rule or have other income: what each
// spends, what that leaves, its spending in first-year money, and under the first rule the
// bounds.
#include "calc/MathErrors.h"
#include "stress/IncomeBound.h"
#include "stress/PathSteps.h"
#include "stress/Paths.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace stress {

namespace {

// x where `mask` is all ones, +0 where it is 0.
inline double Masked(double x, std::uint64_t mask) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & mask);
}

// Whether each path has lasted until year k (all ones, else 0) and its balance before the year
// (0 once it has run out). Cloned for the wider vector units, as the paths' steps are.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
LastingOf(int k, std::size_t count, const std::int32_t* years, const double* before,
          std::uint64_t* lasting, double* balance) {
    for (std::size_t i = 0; i < count; ++i) {
        lasting[i] = 0 - static_cast<std::uint64_t>(years[i] == k - 1);
        balance[i] = Masked(before[i], lasting[i]);
    }
}

// The year's net withdrawal: spend_k - income_k, a double operation; without income the
// spending itself, and the step is the schedule's. Nothing for a path that has run out.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
NetOf(std::size_t count, const double* spend, const double* income, const std::uint64_t* lasting,
      double* net) {
    for (std::size_t i = 0; i < count; ++i)
        net[i] = Masked(spend[i] - income[i], lasting[i]);
}

// Each path's spending of the year kept: what it spent (for next year's rule) and in first-year
// money (nothing in the year it runs out); with `figures`, its lowest and its sum. Cloned for
// the wider vector units, as the paths' steps are: the same operations, the same bits.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
KeepYearSpending(int k, std::size_t count, const std::uint64_t* lasting, const std::int32_t* years,
                 const double* spend, const double* index, double* withdrawal, double* realSpend,
                 bool figures, double* lowest, double* sum) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t spent = lasting[i] & (0 - static_cast<std::uint64_t>(years[i] == k));
        realSpend[i] = Masked(spend[i] / index[i], spent);
        withdrawal[i] = Pick(lasting[i] != 0, spend[i], withdrawal[i]);
    }
    if (figures)
        for (std::size_t i = 0; i < count; ++i) {
            sum[i] += realSpend[i];
            lowest[i] = k == 1 ? realSpend[i] : std::min(lowest[i], realSpend[i]);
        }
}

// Whether a path that had lasted until this year now has a balance, a spending or an index
// beyond the doubles (or none at all).
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) bool
AnyBeyond(std::size_t count, const std::uint64_t* lasting, const double* balance,
          const double* spend, const double* nextIndex) {
    constexpr double Largest = std::numeric_limits<double>::max();
    std::uint64_t beyond = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Not within the doubles: infinite or NaN, for which every comparison fails.
        const bool inside = (std::fabs(balance[i]) <= Largest) & (std::fabs(spend[i]) <= Largest) &
                            (std::fabs(nextIndex[i]) <= Largest);
        beyond |= lasting[i] & (0 - static_cast<std::uint64_t>(!inside));
    }
    return beyond != 0;
}

} // namespace

std::size_t Paths::SpendingYear(const YearOfBlock& y) {
    const int k = y.k;
    const std::size_t from = y.from;
    const std::size_t count = y.count;
    double balance[FactorBlock];
    double spend[FactorBlock];
    double net[FactorBlock];
    // All ones for a path that has lasted until now, else 0: the loops below pick with bit
    // operations, so that they are worked out several paths at a time.
    std::uint64_t lasting[FactorBlock];
    // A path that has run out stays out, whatever comes in later: it spends and takes nothing,
    // so its balance stays below zero (it counts as 0).
    const std::int32_t* const years = t_.years.data() + from;
    LastingOf(k, count, years, t_.balance.data() + from, lasting, balance);
    rules_.Spend({k, count, balance, y.index, t_.withdrawal.data() + from, y.lastInflation,
                  y.lastGrowth, y.capeRate},
                 spend);
    NetOf(count, spend, y.income, lasting, net);
    const std::size_t infinite =
        StepBlockEach(k, net,
                      {count, y.growth, t_.balance.data() + from, t_.years.data() + from, nullptr,
                       nullptr, nullptr, y.shown});
    KeepYearSpending(k, count, lasting, years, spend, y.index, t_.withdrawal.data() + from,
                     y.realSpend, spendFigures_,
                     spendFigures_ ? t_.lowestSpend.data() + from : nullptr,
                     spendFigures_ ? t_.spendSum.data() + from : nullptr);
    if (rules_.rule() != SpendingRule::Same) {
        // Under the other rules, what a path spends follows its balance: a balance or an index
        // beyond the doubles leaves no figure to show. (The first rule's paths keep theirs, as
        // StressModel.h says.)
        if (AnyBeyond(count, lasting, t_.balance.data() + from, spend, y.nextIndex))
            throw EOverflow();
        return infinite;
    }
    if (!bounds_)
        return infinite;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t s = from + i;
        if (incomeBounds_) {
            t_.largest[s] = std::min(t_.largest[s],
                                     LargestAt(plan_.A, t_.product[s], t_.owed[s], t_.earned[s]));
            t_.needed[s] =
                std::max(t_.needed[s], NeededAt(plan_.W, t_.product[s], t_.owed[s], t_.earned[s]));
            if (k < plan_.N)
                CompoundEarned(t_.product[s], t_.owed[s], t_.earned[s], t_.shift[s], y.growth[i],
                               y.nextIndex[i], y.nextIncome[i]);
        } else if (k < plan_.N) {
            Compound(t_.product[s], t_.owed[s], t_.shift[s], y.growth[i], y.nextIndex[i]);
        }
    }
    return infinite;
}

} // namespace stress
