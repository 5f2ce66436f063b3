#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes drawdown reports for the tests and reads them back as lines of cells.

#include "calc/DrawdownCase.h"
#include "platform/regional/RegionalSettings.h"
#include "platform/reporting/ReportFile.h"
#include "report/DrawdownReport.h"
#include "tests/common/SampleCases.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace report_testing {

using samples::MakeCase;
using samples::ThousandYearCase;
using samples::WorkedExample;

// Writes the report for `drawdownCase` on paper of the given size under `settings` and
// reads the file back. The row state is returned through `rows` when given.
reporting::ReportDocument WriteReport(const TDrawdownCase& drawdownCase,
                                      const regional::RegionalSettings& settings = {},
                                      double paperWidth = 8.5, double paperHeight = 11,
                                      TScheduleRowState* rows = nullptr);

// The text items that share one baseline on one page, left to right as drawn.
struct Line {
    int Page = 0; // from 1
    double Y = 0;
    std::vector<reporting::TextItem> Items;
    QStringList Texts() const;
};
std::vector<Line> Lines(const reporting::ReportDocument& document);

// The schedule rows (lines in Courier New), in order.
std::vector<Line> Rows(const reporting::ReportDocument& document);

// Width of `text` as the writer measures it in 12-point Arial (bold or not) or Courier New.
double TextWidth(const QString& font, bool bold, const QString& text);
// Descent of the 12-point font as the writer measures it.
double Descent(const QString& font);

} // namespace report_testing
