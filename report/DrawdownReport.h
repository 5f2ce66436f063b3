#pragma once
// The drawdown report: page geometry, fonts and tab sets, the page header (parameter block
// and column headings) and one row per year, laid out through the report shell's events.
//
// The handlers know no window: the input dialog owns the record and the row state, and its
// handler methods of the same names hand them over.

#include "calc/DrawdownCase.h"
#include "platform/reporting/ReportShell.h"
#include "platform/reporting/ReportWriter.h"
#include "report/ScheduleRows.h"

namespace report {

using reporting::ReportShell;
using reporting::ReportWriter;

// The writer's print event: runs the shell on the report being written.
void ReportFilerPrint(ReportWriter& sender, ReportShell& shell);

// Margins (a 7-inch table centred on the paper), font slots 1 and 2, tab sets 1 and 2, and
// the row state started afresh.
void ReportShellReportBefore(ReportWriter& report, ReportShell& shell,
                             const TDrawdownCase& drawdownCase, TScheduleRowState& rows);

// The parameter block of the question and the three lines of column headings.
void ReportShellPageHeader(ReportWriter& report, ReportShell& shell,
                           const TDrawdownCase& drawdownCase, TScheduleRowState& rows);

// Prints the row of RowYear and advances the amounts to the next year. An amount beyond the
// range of a double raises EOverflow.
void ReportShellRowPrint(ReportWriter& report, ReportShell& shell, bool& valid,
                         const TDrawdownCase& drawdownCase, TScheduleRowState& rows);

// Moves to the next year; `valid` tells whether its row follows.
void ReportShellRowAfter(ReportWriter& report, ReportShell& shell, bool& valid,
                         const TDrawdownCase& drawdownCase, TScheduleRowState& rows);

// Connects the writer's and the shell's events to the handlers above for one report, runs
// the writer (which saves its file) and disconnects them again, also when an error ends the
// writing; the error goes on to the caller.
void WriteDrawdownReport(ReportWriter& writer, ReportShell& shell,
                         const TDrawdownCase& drawdownCase, TScheduleRowState& rows);

} // namespace report
