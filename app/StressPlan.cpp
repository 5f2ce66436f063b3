// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StressPlan.h"

#include "calc/Extended.h"
#include "fields/StressFields.h"
#include "platform/regional/NumberFormats.h"
#include "report/ScheduleRows.h"

#include <algorithm>
#include <cmath>

namespace app {

planner::StressStart StressStartFor(const TDrawdownCase& c) {
    const fields::StressField& years = fields::FieldOf(fields::StressInput::N);
    const int lowest = static_cast<int>(years.low);
    const int highest = static_cast<int>(years.high);
    // N as the report counts its years: to nearest, halves to even.
    const bool counted = std::isfinite(c.N) && std::fabs(c.N) < 1e9;
    const int reportN = counted ? WholeYears(c.N) : lowest;
    const int N = std::clamp(reportN, lowest, highest);
    planner::StressStart start;
    start.plan = {c.A, c.W, c.R, c.I, N};
    // The record is all zeros until the first calculation.
    start.fromCalculation = !(c == TDrawdownCase{});
    if (c.Question != qAWRI || !counted || reportN > highest)
        return start;
    if (reportN < lowest) {
        start.note = "N is 1, though the report funds no year in full.";
        return start;
    }

    const std::vector<TScheduleRowState> rows = report::ScheduleRowsOf(c);
    if (rows.size() != static_cast<std::size_t>(N))
        return start; // the schedule ends early: there is no last year to weigh
    const TScheduleRowState& last = rows.back();
    if (!(last.BalanceAfterWithdrawal < 0))
        return start;
    const std::string ending = regional::FormatCurrency(last.RunningBalance);
    if (N - 1 < lowest) {
        start.note =
            "N is 1, though the report cannot fund even year 1 in full: it ends at " + ending + ".";
        return start;
    }
    start.plan.N = N - 1;
    start.note = "N is " + std::to_string(N - 1) + ", the years the report funds in full: its " +
                 "year " + std::to_string(N) + " takes only part of its withdrawal and ends at " +
                 ending + ".";
    return start;
}

} // namespace app
