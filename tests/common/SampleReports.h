#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Report files written by the program's own report code, for the tests, the benchmarks and the
// report reader's fuzz seeds.

#include "calc/DrawdownCase.h"
#include "platform/reporting/ReportWriter.h"
#include "report/DrawdownReport.h"

#include <QString>

namespace samples {

// Writes the drawdown report of `drawdownCase` to `fileName` with a writer and shell of its
// own, under the regional settings and paper in force, as the Calculate command has it
// written. Returns the row state the writing left.
TScheduleRowState WriteReportFile(const QString& fileName, const TDrawdownCase& drawdownCase);

// Writes a report of two pages of drawings to `fileName`, on the paper in force turned as
// `orientation` says: a heading, a line chart of 30 years (two bands, a median, a dashed
// line, a legend) and a caption in colour on page 1; a map of 21 by 11 coloured cells with
// their figures, one outlined, on page 2.
void WriteChartReportFile(const QString& fileName, reporting::PageOrientation orientation =
                                                       reporting::PageOrientation::Portrait);

} // namespace samples
