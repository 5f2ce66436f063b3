// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportExport.h"

#include "platform/regional/NumberFormats.h"
#include "platform/reporting/PdfWriter.h"
#include "platform/reporting/SaveFile.h"
#include "report/ScheduleRows.h"

#include <string>

namespace report {

namespace {

std::string Amount(double value) {
    return regional::FormatPlainAmount(value);
}

} // namespace

QByteArray ReportPdf(const reporting::ReportDocument& document) {
    return reporting::PdfBytes(document, QString::fromLatin1(ReportTitle));
}

void SaveReportPdf(const reporting::ReportDocument& document, const QString& fileName) {
    reporting::SavePdf(document, fileName, QString::fromLatin1(ReportTitle));
}

QByteArray ScheduleCsv(const TDrawdownCase& drawdownCase) {
    std::string csv = "Year,Withdrawal,Balance after withdrawal,Balance at end of year\r\n";
    // Rows as the report shell runs them: the first always, then while the next year's row
    // follows.
    TScheduleRowState rows;
    StartScheduleRows(drawdownCase, rows);
    do {
        ScheduleRowStep(drawdownCase, rows, [&csv](const TScheduleRowState& row) {
            csv += std::to_string(row.RowYear);
            for (double amount :
                 {row.YearWithdrawal, row.BalanceAfterWithdrawal, row.RunningBalance}) {
                csv += ',';
                csv += Amount(amount);
            }
            csv += "\r\n";
        });
    } while (NextScheduleYear(rows));
    return QByteArray::fromStdString(csv);
}

void SaveScheduleCsv(const TDrawdownCase& drawdownCase, const QString& fileName) {
    // Worked out before the file is touched: an arithmetic error leaves no file at all.
    reporting::SaveWholeFile(fileName, ScheduleCsv(drawdownCase));
}

} // namespace report
