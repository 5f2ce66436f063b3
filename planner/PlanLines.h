#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The plan of a stress test in words, as a printed or saved chart carries it: the amounts,
// rates and years, where the returns come from with what the source uses, and the target,
// so that a page says on its own what its figures are for.

#include "stress/StressModel.h"

#include <QStringList>

namespace planner {

// With `firstYearMoney` the chart's amounts are in first-year money, and the lines say so.
QStringList PlanLines(const stress::Plan& plan, const stress::Source& source, double targetPercent,
                      bool firstYearMoney = false);

// "returns.csv, 2001 to 2003 (3 years)"
QString ReturnsFileWords(const stress::ReturnsTable& table);

} // namespace planner
