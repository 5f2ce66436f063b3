// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/SpendingRules.h"

#include "calc/Extended.h"
#include "stress/StressModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace stress {

namespace {

double Stored(Extended value) {
    return static_cast<double>(value);
}

} // namespace

SpendingRules::SpendingRules(const Plan& plan)
    : rule_(plan.rule), W_(plan.W), A_(plan.A), N_(plan.N), floor_(plan.floor),
      ceiling_(plan.ceiling) {
    if (!TakesBounds(rule_)) {
        floor_ = ceiling_ = 0;
    } else {
        if (!(floor_ >= 0 && std::isfinite(floor_)))
            throw std::invalid_argument("the floor must be 0 or more");
        if (!(ceiling_ >= 0 && std::isfinite(ceiling_)))
            throw std::invalid_argument("the ceiling must be 0 or more");
        if (floor_ > 0 && ceiling_ > 0 && floor_ > ceiling_)
            throw std::invalid_argument("the floor must not be above the ceiling");
    }
    // A share of nothing: the rate these rules start from has no meaning.
    if ((rule_ == SpendingRule::Percent || rule_ == SpendingRule::Guardrails) && !(A_ > 0))
        throw std::invalid_argument("this spending rule needs a starting amount above 0");
    if (rule_ == SpendingRule::Resolve) {
        const double r = GrowthFactor(plan.R);
        const double i = GrowthFactor(plan.I);
        terms_.reserve(static_cast<std::size_t>(N_));
        for (std::int32_t n = 1; n <= N_; ++n)
            terms_.push_back(SolveWithdrawalTerms(r, i, n));
    }
}

double SpendingRules::Spend(const SpendingYear& y) const {
    switch (rule_) {
    case SpendingRule::Same:
        return y.k == 1 ? W_ : Stored(Extended(y.lastSpend) * y.lastInflation);
    case SpendingRule::Percent:
        return Bounded(Stored(Extended(W_) * y.balance / A_), y.index);
    case SpendingRule::Guardrails:
        return Bounded(Guardrails(y), y.index);
    case SpendingRule::Resolve:
        return Bounded(WithdrawalFor(terms_[static_cast<std::size_t>(N_ - y.k)], y.balance),
                       y.index);
    }
    return 0;
}

double SpendingRules::Guardrails(const SpendingYear& y) const {
    if (y.k == 1)
        return W_;
    const Extended share = Extended(W_) * y.balance / A_; // rate0 * B
    double base = Stored(Extended(y.lastSpend) * y.lastInflation);
    if (y.lastGrowth < 1 && base > share)
        base = y.lastSpend;
    if (base > share * 12 / 10 && N_ - y.k + 1 > 15)
        return Stored(Extended(base) * 9 / 10);
    if (base < share * 8 / 10)
        return Stored(Extended(base) * 11 / 10);
    return base;
}

double SpendingRules::Bounded(double spend, double index) const {
    if (floor_ > 0)
        spend = std::max(spend, Stored(Extended(floor_) * index));
    if (ceiling_ > 0)
        spend = std::min(spend, Stored(Extended(ceiling_) * index));
    return spend;
}

} // namespace stress
