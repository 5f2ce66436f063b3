// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/SpendingRules.h"

#include "calc/Extended.h"
#include "stress/StressModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace stress {

SpendingRules::SpendingRules(const Plan& plan)
    : rule_(plan.rule), W_(plan.W), N_(plan.N), floor_(plan.floor), ceiling_(plan.ceiling) {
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
    if (UsesFirstRate(rule_)) {
        // A share of nothing: the rate these rules start from has no meaning.
        if (!(plan.A > 0))
            throw std::invalid_argument("this spending rule needs a starting amount above 0");
        rate0_ = plan.W / plan.A;
        rateHigh_ = rate0_ * 1.2;
        rateLow_ = rate0_ * 0.8;
    }
    if (rule_ == SpendingRule::Cape) {
        if (!(plan.capeA >= 0 && std::isfinite(plan.capeA)))
            throw std::invalid_argument("the CAPE-based rule's a must be 0 or more");
        if (!(plan.capeB >= 0 && std::isfinite(plan.capeB)))
            throw std::invalid_argument("the CAPE-based rule's b must be 0 or more");
        capeBase_ = plan.capeA / 100;
        capeB_ = plan.capeB;
    }
    if (rule_ == SpendingRule::Resolve) {
        const double r = GrowthFactor(plan.R);
        const double i = GrowthFactor(plan.I);
        terms_.reserve(static_cast<std::size_t>(N_));
        for (std::int32_t n = 1; n <= N_; ++n)
            terms_.push_back(SolveWithdrawalTerms(r, i, n));
    }
}

namespace {

// Each spending raised to floor * c_k and lowered to ceiling * c_k (each 0 for none). Cloned for
// the wider vector units, as the paths' steps are: the same operations, the same bits.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
Bounded(std::size_t count, double floor, double ceiling, const double* index, double* spend) {
    if (floor > 0)
        for (std::size_t i = 0; i < count; ++i)
            spend[i] = std::max(spend[i], floor * index[i]);
    if (ceiling > 0)
        for (std::size_t i = 0; i < count; ++i)
            spend[i] = std::min(spend[i], ceiling * index[i]);
}

// Each path's own rate of its balance: the CAPE-based rule. Cloned as Bounded is.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
ShareOfBalance(std::size_t count, const double* rate, const double* balance, double* spend) {
    for (std::size_t i = 0; i < count; ++i)
        spend[i] = rate[i] * balance[i];
}

// The 95 % rule's year k >= 2: the first year's rate of the balance, but never below 95 % of
// what was paid the year before. Cloned as Bounded is.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
NinetyFiveYear(std::size_t count, double rate0, const double* balance, const double* lastSpend,
               double* spend) {
    for (std::size_t i = 0; i < count; ++i)
        spend[i] = std::max(rate0 * balance[i], 0.95 * lastSpend[i]);
}

} // namespace

void SpendingRules::Spend(const SpendingBlock& b, double* spend) const {
    const std::size_t count = b.count;
    switch (rule_) {
    case SpendingRule::Same:
        for (std::size_t i = 0; i < count; ++i)
            spend[i] =
                b.k == 1 ? W_ : static_cast<double>(Extended(b.lastSpend[i]) * b.lastInflation[i]);
        return; // no floor or ceiling
    case SpendingRule::Percent:
        for (std::size_t i = 0; i < count; ++i)
            spend[i] = rate0_ * b.balance[i];
        break;
    case SpendingRule::Guardrails:
        Guardrails(b, spend);
        break;
    case SpendingRule::Resolve:
        WithdrawalsFor(terms_[static_cast<std::size_t>(N_ - b.k)], b.balance, spend, count);
        break;
    case SpendingRule::Cape:
        ShareOfBalance(count, b.capeRate, b.balance, spend);
        break;
    case SpendingRule::NinetyFive:
        if (b.k == 1)
            std::fill_n(spend, count, W_);
        else
            NinetyFiveYear(count, rate0_, b.balance, b.lastSpend, spend);
        break;
    }
    Bounded(count, floor_, ceiling_, b.index, spend);
}

namespace {

// The guardrails' year k >= 2 of `count` paths: see SpendingRules.h. Cloned for the wider
// vector units, as the paths' steps are: the same operations, the same bits.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
GuardrailsYear(const SpendingBlock& b, double rate0, double rateHigh, double rateLow, bool mayCut,
               double* spend) {
    for (std::size_t i = 0; i < b.count; ++i) {
        const double B = b.balance[i];
        const double last = b.lastSpend[i];
        const double raised = last * b.lastInflation[i];
        // No raise after a year that lost, when the raise would take more than rate0.
        const bool frozen = (b.lastGrowth[i] < 1) & (raised > rate0 * B);
        const double base = frozen ? last : raised;
        const bool cut = mayCut & (base > rateHigh * B);
        const bool raise = base < rateLow * B;
        // As selects, so that several paths are worked out at once; base * 1 is base.
        const double step = raise ? 1.1 : 1.0;
        spend[i] = base * (cut ? 0.9 : step);
    }
}

} // namespace

void SpendingRules::Guardrails(const SpendingBlock& b, double* spend) const {
    if (b.k == 1)
        std::fill_n(spend, b.count, W_);
    else
        GuardrailsYear(b, rate0_, rateHigh_, rateLow_, N_ - b.k + 1 > 15, spend);
}

double FirstYearSpending(const Plan& plan) {
    const double balance = plan.A;
    const double index = 1;
    double spend = 0;
    SpendingRules(plan).Spend({1, 1, &balance, &index, nullptr, nullptr, nullptr}, &spend);
    return spend;
}

} // namespace stress
