// SPDX-License-Identifier: GPL-3.0-or-later
// One year of one path that spends by its own rule or has other income: what it spends, what
// that leaves, its spending in first-year money, and under the first rule the bounds.
#include "calc/Extended.h"
#include "calc/MathErrors.h"
#include "stress/IncomeBound.h"
#include "stress/PathSteps.h"
#include "stress/Paths.h"

#include <algorithm>
#include <cmath>

namespace stress {

double Paths::PathYear(std::size_t s, const YearOfPath& y, int thread) {
    const int k = y.k;
    double b = t_.balance[s];
    double real = 0;
    // A path that has run out stays out, whatever comes in later: its balance stays below zero
    // and it spends nothing.
    if (t_.years[s] == k - 1) {
        const double spend =
            rules_.Spend({k, b, y.index, t_.withdrawal[s], y.lastInflation, y.lastGrowth});
        // a_k = B - (spend_k - income_k); without income, the schedule's B - w.
        const double a =
            ZeroBanded(static_cast<double>(Extended(b) - (Extended(spend) - y.income)));
        b = AfterGrowth(a, y.growth);
        // Under the other rules, what a path spends follows its balance: a balance or an
        // index beyond the doubles leaves no figure to show. (The first rule's paths keep
        // theirs, as StressModel.h says.)
        if (!HasBounds() &&
            !(std::isfinite(b) && std::isfinite(spend) && std::isfinite(y.nextIndex)))
            throw EOverflow();
        t_.balance[s] = b;
        t_.withdrawal[s] = spend;
        if (a >= 0) {
            ++t_.years[s];
            real = static_cast<double>(Extended(spend) / y.index);
        }
    }
    t_.realSpend[s] = real;
    t_.lowestSpend[s] = k == 1 ? real : std::min(t_.lowestSpend[s], real);
    t_.spendSum[s] = static_cast<double>(Extended(t_.spendSum[s]) + real);
    if (spendBands_)
        spendBands_->Count(thread, s, BucketOf(real));
    if (incomeBounds_) {
        t_.largest[s] =
            std::min(t_.largest[s], LargestAt(plan_.A, t_.product[s], t_.owed[s], t_.earned[s]));
        t_.needed[s] =
            std::max(t_.needed[s], NeededAt(plan_.W, t_.product[s], t_.owed[s], t_.earned[s]));
        if (k < plan_.N)
            CompoundEarned(t_.product[s], t_.owed[s], t_.earned[s], t_.shift[s], y.growth,
                           y.nextIndex, y.nextIncome);
    } else if (HasBounds() && k < plan_.N) {
        Compound(t_.product[s], t_.owed[s], t_.shift[s], y.growth, y.nextIndex);
    }
    return b;
}

} // namespace stress
