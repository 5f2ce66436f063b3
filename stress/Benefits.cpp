// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/Benefits.h"

#include "calc/Extended.h"
#include "stress/StressModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace stress {

// Works in whole 3600ths so each month's step is exact: fullAge 67 and claimAge 62 give early = 60
// months and 3600 - 20*36 - 15*24 = 2520 (70 %); claimAge 70 gives 3600 + 288*3 = 4464 (124 %).
int BenefitFactor3600(int fullAge, int claimAge) {
    if (claimAge < fullAge) {
        const int early = 12 * (fullAge - claimAge);
        // The result reaches zero at 228 months early and drops below zero past that, which
        // BenefitIncome rejects.
        return 3600 - 20 * std::min(early, 36) - 15 * std::max(early - 36, 0);
    }
    return 3600 + 24 * 12 * (claimAge - fullAge);
}

double BenefitFactor(int fullAge, int claimAge) {
    return BenefitFactor3600(fullAge, claimAge) / 3600.0;
}

int BenefitFirstYear(int age, int claimAge) {
    // Age 65 claiming at 67 gives year 3; someone already 70 gives 67 - 70 + 1 = -2, which is
    // raised to year 1.
    return std::max(1, claimAge - age + 1);
}

std::optional<IncomeItem> BenefitIncome(const IncomeItem& item, std::span<const Person> people,
                                        int N) {
    if (!item.benefit)
        throw std::invalid_argument("the item is no benefit");
    const Benefit& benefit = *item.benefit;
    if (benefit.person < 1 || static_cast<std::size_t>(benefit.person) > people.size())
        throw std::invalid_argument("a benefit's person must be one of the plan's people");
    if (!std::isfinite(item.amount))
        throw std::invalid_argument("a benefit's amount must be a number");
    const int factor = BenefitFactor3600(benefit.fullAge, benefit.claimAge);
    if (factor < 0)
        throw std::invalid_argument("a benefit claimed that early pays nothing");
    const int first = BenefitFirstYear(people[static_cast<std::size_t>(benefit.person - 1)].age,
                                       benefit.claimAge);
    if (first > N)
        return std::nullopt;
    IncomeItem income;
    income.name = item.name;
    // The product is taken in extended precision and divided once, so 30000 at 2520 gives 21000,
    // rounded to double a single time.
    income.amount = static_cast<double>(Extended(item.amount) * factor / 3600);
    income.firstYear = first;
    income.lastYear = N;
    income.risesWithPrices = true;
    return income;
}

std::vector<IncomeItem> PlanIncome(const Plan& plan) {
    std::vector<IncomeItem> income;
    income.reserve(plan.income.size());
    for (const IncomeItem& item : plan.income) {
        // Ordinary items pass unchanged; a benefit that starts after year N is dropped, so the
        // result can be shorter than plan.income but keeps its order.
        if (!item.benefit)
            income.push_back(item);
        else if (std::optional<IncomeItem> paid = BenefitIncome(item, plan.people, plan.N))
            income.push_back(std::move(*paid));
    }
    return income;
}

} // namespace stress
