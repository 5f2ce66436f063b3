// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/SampleReports.h"

namespace samples {

TScheduleRowState WriteReportFile(const QString& fileName, const TDrawdownCase& drawdownCase) {
    reporting::ReportWriter writer;
    reporting::ReportShell shell;
    TScheduleRowState rows;
    writer.FileName = fileName;
    report::WriteDrawdownReport(writer, shell, drawdownCase, rows);
    return rows;
}

} // namespace samples
