#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Other income and expenses: a pension from year 8, a roof in year 5. Each item has an amount
// a year (negative for an expense) and the first and last year of the plan it applies to
// (the same year for a one-off); an item that rises with prices brings amount * c_k in year k
// (its amount is in first-year money: 20,000 from year 5 at 3 % is 22,510.18 paid in year 5),
// another the amount as written every year. A rising item may instead give the amount paid in
// its first year f ("as paid"): it brings amount / c_f * c_k in year k (20,000.00 in year 5),
// with the c_f of the path's own prices.
//
// Year k's income is income_k = R_k * c_k + F_k, two double operations, where R_k is the sum
// of the amounts of the rising items of year k and F_k that of the others, each summed in the
// items' order in extended precision and stored. With one item that rises, income_k is
// amount * c_k rounded once. Items given as paid from a year f > 1 add S_k * c_k, where S_k is
// the sum of their amount / c_f (each a double operation, summed in the items' order in
// extended precision and stored); so with one such item alone income_k is (amount / c_f) * c_k.
// (From year 1, c_1 = 1: such an item is an ordinary rising one.)
//
// A benefit item (Social Security) is given by its yearly amount at full retirement age, the
// age it is claimed at and whose it is; it comes to the model as the ordinary item that
// Benefits.h makes of it, so every figure treats it as income.

#include "calc/Extended.h"

#include <optional>
#include <string>
#include <vector>

namespace stress {

// What makes an item a benefit: it is paid from the year its person reaches the claiming age
// to year N, rising with prices, at its amount times the factor for claiming that early or late.
struct Benefit {
    int fullAge = 67;  // full retirement age, whole years
    int claimAge = 67; // whole years
    int person = 1;    // whose: 1 or 2, of the plan's people
    bool operator==(const Benefit&) const = default;
};

struct IncomeItem {
    std::string name;            // UTF-8, as typed
    double amount = 0;           // a year; negative for an expense
    int firstYear = 1;           // of the plan, from 1; the same as lastYear for a one-off
    int lastYear = 1;            // at most N
    bool risesWithPrices = true; // amount * c_k in year k, else the amount as written
    // A benefit: `amount` is the yearly amount at full retirement age in first-year money, and
    // the years and risesWithPrices are not used.
    std::optional<Benefit> benefit{};
    // With risesWithPrices: `amount` is what is paid in firstYear, not first-year money.
    bool amountAsPaid = false;
    bool operator==(const IncomeItem&) const = default;
};

class IncomeSchedule {
public:
    // Ordinary items only (a benefit goes through Benefits.h first). Throws
    // std::invalid_argument for a benefit, an amount that is not finite or years outside 1 to
    // N or the wrong way round.
    IncomeSchedule(const std::vector<IncomeItem>& items, int N);

    // No item at all: every income_k is 0.
    bool empty() const { return rising_.empty(); }

    // Whether some item is given as paid from a year after the first (its income then needs
    // the path's c_f: AsPaidScale).
    bool HasAsPaid() const { return !asPaid_.empty(); }

    // The first years of the items given as paid, each once, in increasing order.
    std::vector<int> AsPaidFirstYears() const;

    // S_k, from the path's index of prices: indexOf(f) is its c_f for f <= k.
    template <typename IndexOf> double AsPaidScale(int k, IndexOf indexOf) const;

    // income_k for the prices' index c_k and S_k; k from 1 to N.
    double At(int k, double index, double asPaidScale = 0) const;

private:
    struct AsPaid {
        double amount;
        int firstYear;
        int lastYear;
    };
    std::vector<double> rising_; // R_k at [k - 1]
    std::vector<double> fixed_;  // F_k at [k - 1]
    std::vector<AsPaid> asPaid_; // the items given as paid from a year after the first
};

template <typename IndexOf> double IncomeSchedule::AsPaidScale(int k, IndexOf indexOf) const {
    Extended scale = 0;
    for (const AsPaid& item : asPaid_)
        if (item.firstYear <= k && k <= item.lastYear)
            scale += item.amount / indexOf(item.firstYear);
    return static_cast<double>(scale);
}

} // namespace stress
