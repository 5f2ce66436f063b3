#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A range of a historical table's years: only the rows from year `from` to year `to`
// (inclusive) are used, so every window of N years lies inside it (for instance 1926 on, as
// the best-known studies of the history take it). The range is taken from the table before a
// run: the model sees a shorter table and nothing else, so every figure of a range is the
// figure of a returns file holding just those rows.
//
// Plain C++ with no Qt.

#include "stress/ReturnsFile.h"

#include <optional>

namespace stress {

struct YearRange {
    std::optional<int> from; // the first year used; the table's first when not given
    std::optional<int> to;   // the last year used; the table's last when not given
    bool operator==(const YearRange&) const = default;
    bool Given() const { return from || to; }
};

// What keeps a range from a table: a bound that is not one of the table's years, or a first
// year after the last.
enum class YearRangeFault { None, FromOutside, ToOutside, FromAfterTo };
YearRangeFault CheckYearRange(const ReturnsTable& table, const YearRange& range);

// The table's rows from range.from to range.to, with its columns and its name; the whole table
// when no bound is given. Throws std::invalid_argument when CheckYearRange finds a fault.
ReturnsTable WithinYears(const ReturnsTable& table, const YearRange& range);

} // namespace stress
