#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the plan's report shows, taken from the plan, its run of the stress model and its map:
// the inputs with their labels, the figures in the window's words with their meanings, the
// charts' figures, and for a history or a returns file every retirement and the worst one's
// year-by-year schedule.

#include "plan/PlanInputs.h"
#include "plan/PlanRun.h"
#include "planreport/PlanReport.h"
#include "stress/StressModel.h"
#include "stress/SuccessMap.h"

#include <optional>
#include <string>
#include <vector>

namespace planreport {

struct PlanSubject {
    std::string planName; // empty: an untitled plan
    std::string date;
    std::string version;
    bool firstYearMoney = false; // the balance chart's money, as the window shows it
};

// The run a report needs: the figures, the bands and, for a history, its windows.
stress::RunControl ReportRunControl();

// The worst retirement of a historical run, year by year in first-year money: the plan run
// on that window's years alone. Empty for the lognormal model or a run with no windows.
std::vector<ScheduleYear> WindowSchedule(const plan::RunInputs& run, int start);

// The report's content. `result` is `run`'s result with its bands (ReportRunControl);
// `map`, when given, the plan's map, on which its own cell (W's rate of A and its stock share
// or volatility) is marked when it is one of the grid's.
PlanReportContent PlanContent(const PlanSubject& subject, const plan::PlanInputs& inputs,
                              const plan::RunInputs& run, const stress::Result& result,
                              const std::optional<stress::SuccessMap>& map);

// The built-in history's source, as the report names it.
std::string HistoryAttribution();

} // namespace planreport
