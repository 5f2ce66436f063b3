#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The report shell: drives a report on a writer by raising events. Once the report-before
// event, then the page header on every page, and rows until the row-after event says no more
// follow. A row that would reach below its section's limit moves to a new page, whose header
// is printed first.

#include "platform/reporting/ReportWriter.h"

#include <functional>

namespace reporting {

class ReportShell {
public:
    using ReportEvent = std::function<void(ReportWriter& report, ReportShell& shell)>;
    using ReportValidEvent =
        std::function<void(ReportWriter& report, ReportShell& shell, bool& valid)>;

    // Where rows go and when they move to a new page.
    struct RowSection {
        int FontIndex = 2; // font slot made current before each row
        int TabIndex = 2;  // tab set made current before each row
        // Rows may reach down to this many inches above the paper's bottom edge (measured
        // from the paper, not from the bottom margin).
        double Bottom = 0.5;
        int MinHeight = 1; // lines that must fit above the limit
    };

    ReportEvent OnReportBefore;
    ReportEvent OnPageHeader;
    ReportValidEvent OnRowPrint;
    ReportValidEvent OnRowAfter;
    RowSection SectionRow;

    // Runs the whole report on `report`, which must be writing (call from its print event).
    void Execute(ReportWriter& report);

private:
    void BeginRow(ReportWriter& report);
};

} // namespace reporting
