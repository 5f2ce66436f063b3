#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule's arithmetic, year by year: one step shared by the report's row events and
// the schedule table, so that both hold the very same amounts.

#include "calc/DrawdownCase.h"

#include <cstdint>
#include <functional>
#include <vector>

// The row state: set by the report-before event, changed only by the two row events.
struct TScheduleRowState {
    std::int32_t RowYear = 0;          // the year of the row printed next; 1 for the first
    std::int32_t RowLimit = 0;         // the last year to print: N to nearest, halves to even
    double BalanceAfterWithdrawal = 0; // the row's year once its withdrawal is taken
    double RunningBalance = 0;         // beginning of the row's year; after it, its end
    double YearWithdrawal = 0;         // the withdrawal of the row's year; W in year 1

    bool operator==(const TScheduleRowState&) const = default;
};

namespace report {

// Year 1 with W and A; the last year is N to nearest, halves to even.
void StartScheduleRows(const TDrawdownCase& drawdownCase, TScheduleRowState& rows);

// One row: takes the withdrawal of RowYear and adds the year's return, hands the row to
// `use` (the year and its withdrawal still those of the row), then raises the withdrawal by
// inflation for the year that follows. An amount beyond the range of a double raises
// EOverflow.
void ScheduleRowStep(const TDrawdownCase& drawdownCase, TScheduleRowState& rows,
                     const std::function<void(const TScheduleRowState& row)>& use);

// Moves to the next year; returns whether its row follows.
bool NextScheduleYear(TScheduleRowState& rows);

// The rows of the schedule as the report has them, years 1 to N (to nearest, halves to even;
// at least year 1), each as the row step hands it over, for those who draw or weigh the
// schedule rather than print it: the rows end early, without an error, where an amount goes
// beyond the range of a double. The record's return and inflation factors must be set.
std::vector<TScheduleRowState> ScheduleRowsOf(const TDrawdownCase& drawdownCase);

} // namespace report
