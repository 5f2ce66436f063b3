#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The drawdown report: page geometry, fonts and tab sets, the page header (parameter block
// and column headings) and one row per year, laid out through the report shell's events.
//
// The handlers know no window. DrawdownReportEvents holds one report's record and row state
// and answers the five events; ConnectReportEvents is the one place where they are wired, for
// the input dialog (whose handler methods these are) as for every other writer of the report.

#include "calc/DrawdownCase.h"
#include "platform/reporting/ReportShell.h"
#include "platform/reporting/ReportWriter.h"
#include "report/ScheduleRows.h"

#include <QString>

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

// The value of a quantity as the parameter block prints it under the current regional
// settings: amounts in currency, rates in percent, years grouped and whole.
QString ParameterValue(const TDrawdownCase& drawdownCase, TQuantity quantity);

// The report's five events over one record and one row state, by the names of the input
// dialog's handlers.
class DrawdownReportEvents {
public:
    DrawdownReportEvents(ReportShell& shell, const TDrawdownCase& drawdownCase,
                         TScheduleRowState& rows)
        : shell_(shell), case_(drawdownCase), rows_(rows) {}

    void ReportFilerPrint(ReportWriter& sender);
    void ReportShellReportBefore(ReportWriter& report, ReportShell& shell);
    void ReportShellPageHeader(ReportWriter& report, ReportShell& shell);
    void ReportShellRowPrint(ReportWriter& report, ReportShell& shell, bool& valid);
    void ReportShellRowAfter(ReportWriter& report, ReportShell& shell, bool& valid);

private:
    ReportShell& shell_;
    const TDrawdownCase& case_;
    TScheduleRowState& rows_;
};

// Binds the writer's print event and the shell's four events to `events`, which must outlive
// the writing.
void ConnectReportEvents(ReportWriter& writer, ReportShell& shell, DrawdownReportEvents& events);

// Connects the writer's and the shell's events to the handlers above for one report, runs
// the writer (which saves its file) and disconnects them again, also when an error ends the
// writing; the error goes on to the caller.
void WriteDrawdownReport(ReportWriter& writer, ReportShell& shell,
                         const TDrawdownCase& drawdownCase, TScheduleRowState& rows);

} // namespace report
