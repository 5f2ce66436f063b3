// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/ReportShell.h"

#include <algorithm>

namespace reporting {

namespace {

// A row ending exactly at the limit fits; positions add up in steps of 1/6 inch and the
// descents cancel, so "exactly" must survive rounding in the last bits.
constexpr double LimitSlack = 1e-9;

} // namespace

void ReportShell::BeginRow(ReportWriter& report) {
    report.RestoreFont(SectionRow.FontIndex);
    report.RestoreTabs(SectionRow.TabIndex);
}

void ReportShell::Execute(ReportWriter& report) {
    if (OnReportBefore)
        OnReportBefore(report, *this);
    if (report.PageNumber() == 0)
        report.NewPage();
    if (OnPageHeader)
        OnPageHeader(report, *this);

    bool valid = true;
    do {
        valid = true;
        BeginRow(report);

        const double limit = report.PageHeight() - SectionRow.Bottom;
        const double rowBottom = report.LineBaseline() +
                                 std::max(SectionRow.MinHeight - 1, 0) * report.LinePitch() +
                                 report.FontDescent();
        if (rowBottom > limit + LimitSlack) {
            // The row goes on the line that follows the new page's header, whether or not it
            // fits there: paper too short for a header and one row still gets every row.
            report.NewPage();
            if (OnPageHeader)
                OnPageHeader(report, *this);
            BeginRow(report);
        }

        if (OnRowPrint)
            OnRowPrint(report, *this, valid);
        // Without a row-after event nothing could end the rows: one row is the report.
        if (OnRowAfter)
            OnRowAfter(report, *this, valid);
        else
            valid = false;
    } while (valid);
}

} // namespace reporting
