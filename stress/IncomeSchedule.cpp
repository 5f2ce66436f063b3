// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/IncomeSchedule.h"

#include <algorithm>

#include "calc/Extended.h"

#include <cmath>
#include <stdexcept>

namespace stress {

namespace {

// An item given as paid from a year after the first: amount / c_f * c_k.
bool IsAsPaid(const IncomeItem& item) {
    // In year 1, c_1 = 1, so an as-paid item that starts there is summed with the ordinary rising
    // items.
    return item.risesWithPrices && item.amountAsPaid && item.firstYear > 1;
}

} // namespace

IncomeSchedule::IncomeSchedule(const std::vector<IncomeItem>& items, int N) {
    for (const IncomeItem& item : items) {
        if (item.benefit)
            throw std::invalid_argument("a benefit must be made an income item first");
        if (!std::isfinite(item.amount))
            throw std::invalid_argument("an income's amount must be a number");
        if (item.firstYear < 1 || item.lastYear > N || item.firstYear > item.lastYear)
            throw std::invalid_argument("an income's years must lie from 1 to N, first to last");
    }
    // With no items, rising_ stays empty, and empty() and At read that as zero income in every
    // year.
    if (items.empty())
        return;
    for (const IncomeItem& item : items)
        if (IsAsPaid(item))
            asPaid_.push_back({item.amount, item.firstYear, item.lastYear});
    rising_.assign(static_cast<std::size_t>(N), 0.0);
    fixed_.assign(static_cast<std::size_t>(N), 0.0);
    // Each year rescans all the items: a rising 20000 for years 8 to N lands in rising_[7] onward,
    // and a fixed -15000 for year 5 only in fixed_[4].
    for (int k = 1; k <= N; ++k) {
        Extended rising = 0;
        Extended fixed = 0;
        for (const IncomeItem& item : items)
            if (item.firstYear <= k && k <= item.lastYear && !IsAsPaid(item))
                (item.risesWithPrices ? rising : fixed) += item.amount;
        rising_[static_cast<std::size_t>(k - 1)] = static_cast<double>(rising);
        fixed_[static_cast<std::size_t>(k - 1)] = static_cast<double>(fixed);
    }
}

double IncomeSchedule::At(int k, double index, double asPaidScale) const {
    if (rising_.empty())
        return 0;
    // k must lie from 1 to N, because year k is stored at [k - 1].
    const auto y = static_cast<std::size_t>(k - 1);
    const double income = rising_[y] * index + fixed_[y];
    // asPaidScale is added only when as-paid items exist, so callers without them may pass 0.
    return asPaid_.empty() ? income : income + asPaidScale * index;
}

std::vector<int> IncomeSchedule::AsPaidFirstYears() const {
    std::vector<int> years;
    for (const AsPaid& item : asPaid_)
        years.push_back(item.firstYear);
    // Sorting and then removing duplicates turns the first years 5, 3, 5 into 3, 5.
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

} // namespace stress
