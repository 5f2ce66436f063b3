#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// quimbly stress --income NAME:AMOUNT:FIRST:LAST[:fixed|:as-paid]: one item of other income (or,
// with a negative amount, an expense), as the Stress Test window's table and plan files take
// it: AMOUNT in first-year money rising with prices, ":fixed" paid as written every year, or
// ":as-paid" the amount paid in year FIRST, rising with prices from there.

#include "stress/IncomeSchedule.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace cli {

// The items of every --income given, in their order, for a plan of N years. A value that is
// not an item (its parts, a name, amount or years the window's fields would not take, the
// first year after the last) or more items than a plan holds is a UsageProblem saying what
// is wrong.
std::vector<stress::IncomeItem> ParseIncomeOptions(const QStringList& values, int N);

} // namespace cli
