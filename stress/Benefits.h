#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Social Security by claiming age: a benefit item is an ordinary income item in disguise.
//
// A benefit item holds the yearly amount at full retirement age F (whole years), in first-year
// money, the claiming age C (whole years) and whose it is (person 1 or 2, of age x at the start
// of year 1). Claimed e = 12 (F - C) months early, it pays the amount times
//     1 - (5/9) % * min(e, 36) - (5/12) % * max(e - 36, 0);
// claimed l = 12 (C - F) months late, times
//     1 + (2/3) % * l;
// so 70 % at 62 and 124 % at 70 with F = 67. In 3600ths the factor is a whole number,
// 3600 - 20 min(e, 36) - 15 max(e - 36, 0) or 3600 + 24 l.
//
// The person is C at the start of year C - x + 1: the benefit comes in from year
// max(1, C - x + 1) to year N (whatever the lives: survivors' benefits are not modelled),
// rising with prices. So the model takes it as the ordinary item
//     {amount * factor, max(1, C - x + 1), N, rising with prices},
// the amount times the factor's 3600ths worked out in extended precision and stored once,
// and every figure (the safe withdrawal and the needed amount, exact under the first rule,
// included) follows from the income's own rules. A benefit that would start after year N
// brings nothing and is left out.

#include "stress/IncomeSchedule.h"
#include "stress/Lifetimes.h"

#include <optional>
#include <span>
#include <vector>

namespace stress {

struct Plan;

// The factor for claiming at `claimAge` with the full retirement age `fullAge`, in 3600ths.
int BenefitFactor3600(int fullAge, int claimAge);

// The same as a number: 0.7 at 62 with 67, 1.24 at 70 with 67.
double BenefitFactor(int fullAge, int claimAge);

// The year of the plan in which a person of `age` at the start of year 1 reaches `claimAge`,
// or year 1 when they already have.
int BenefitFirstYear(int age, int claimAge);

// The ordinary item that a benefit item is for a plan of N years and its people; nothing when
// it would start after year N. Throws std::invalid_argument for an item that is no benefit,
// a person the plan does not have, an amount that is not a number or a factor below zero.
std::optional<IncomeItem> BenefitIncome(const IncomeItem& item, std::span<const Person> people,
                                        int N);

// The plan's income as the model takes it: its ordinary items as they are and its benefits
// made ordinary items (BenefitIncome), in the plan's order.
std::vector<IncomeItem> PlanIncome(const Plan& plan);

} // namespace stress
