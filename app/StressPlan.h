#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's plan from the last calculation, with N meaning what the report shows.
// When N was the answer (the first question), the report's last year may be funded only in
// part: its balance after the withdrawal is below zero (1,000,000 at 50,000 a year, 6 % and
// 3 % gives N = 30, and year 30 ends at -115,179.53). The stress test asks whether the money
// lasts N years in full, so it starts from the years the report funds in full, and says why;
// with no volatility it then finds the money lasting in every path, as the report does. A
// last year funded in full, and an N that was given rather than found, keep N.

#include "calc/DrawdownCase.h"
#include "planner/PlannerEntry.h"

namespace app {

planner::StressStart StressStartFor(const TDrawdownCase& lastCalculation);

} // namespace app
