#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The report leaving the program as files: the pages as a PDF document and the schedule as a
// table (CSV) for spreadsheets.

#include "calc/DrawdownCase.h"
#include "platform/reporting/ReportFile.h"

#include <QByteArray>
#include <QString>

namespace report {

// The report's name as a document: the preview's caption and the PDF's title.
inline constexpr char ReportTitle[] = "Quimbly Report";

// Every page of `document` as a PDF titled ReportTitle.
QByteArray ReportPdf(const reporting::ReportDocument& document);

// The same as a file, written whole or not at all. Throws
// reporting::ReportError naming the file and the reason when it cannot be written.
void SaveReportPdf(const reporting::ReportDocument& document, const QString& fileName);

// The schedule of `drawdownCase`: a header line, then one line per row of the report, the
// year and its three amounts in the very cents the report prints, as plain decimals (a full
// stop, two decimals, a minus sign where negative, no symbol, no grouping). ASCII with CR LF
// line ends. An amount beyond the range of a double raises EOverflow, as in the report.
QByteArray ScheduleCsv(const TDrawdownCase& drawdownCase);

// The same as a file, written whole or not at all, with the errors of SaveReportPdf.
void SaveScheduleCsv(const TDrawdownCase& drawdownCase, const QString& fileName);

} // namespace report
