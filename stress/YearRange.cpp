// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/YearRange.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace stress {

namespace {

// Compares with the first and last rows only; an empty table holds no year, so any bound given
// against it is outside.
bool Holds(const ReturnsTable& table, int year) {
    return !table.years.empty() && year >= table.years.front().year &&
           year <= table.years.back().year;
}

} // namespace

// The checks run in this order, so a range with both bounds outside reports FromOutside; an absent
// bound is never a fault.
YearRangeFault CheckYearRange(const ReturnsTable& table, const YearRange& range) {
    if (range.from && !Holds(table, *range.from))
        return YearRangeFault::FromOutside;
    if (range.to && !Holds(table, *range.to))
        return YearRangeFault::ToOutside;
    if (range.from && range.to && *range.from > *range.to)
        return YearRangeFault::FromAfterTo;
    return YearRangeFault::None;
}

ReturnsTable WithinYears(const ReturnsTable& table, const YearRange& range) {
    if (CheckYearRange(table, range) != YearRangeFault::None)
        throw std::invalid_argument("the range of years is not within the table's years");
    if (!range.Given())
        return table;
    // The years are consecutive: a year's row is its distance from the first.
    const std::int64_t first = table.years.front().year;
    // For rows 1871 to 2020 and a range from 1926 with no last year: begin is 1926 - 1871 = 55,
    // and end is 2020 - 1871 + 1 = 150, one past the last row.
    const auto begin = static_cast<std::ptrdiff_t>(range.from.value_or(int(first)) - first);
    const auto end =
        static_cast<std::ptrdiff_t>(range.to.value_or(table.years.back().year) - first) + 1;
    ReturnsTable within = table;
    // The tail goes first, so the index `begin` still counts from the first row when the head is
    // erased.
    within.years.erase(within.years.begin() + end, within.years.end());
    within.years.erase(within.years.begin(), within.years.begin() + begin);
    return within;
}

} // namespace stress
