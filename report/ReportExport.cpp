// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportExport.h"

#include "platform/regional/NumberFormats.h"
#include "platform/reporting/PdfWriter.h"
#include "platform/reporting/SaveFile.h"
#include "report/ScheduleRows.h"

#include <string>

namespace report {

namespace {

// The report's money format with no symbol and no grouping: the same rounding, so the same
// cents, whatever the user's regional settings.
const regional::RegionalSettings& PlainSettings() {
    static const regional::RegionalSettings plain = [] {
        regional::RegionalSettings s;
        s.CurrencySymbol.clear();
        s.PositiveCurrencyFormat = 0; // "1"
        s.NegativeCurrencyFormat = 1; // "-1"
        s.DecimalSeparator = ".";
        s.ThousandSeparator.clear();
        return s;
    }();
    return plain;
}

// From 10^15 on the report prints an amount in scientific form to 15 significant digits
// ("2.04644098782511E28"); the table writes that same value out as a plain decimal.
std::string PlainDecimal(const std::string& scientific) {
    const std::size_t e = scientific.find('E');
    if (e == std::string::npos)
        return scientific;
    std::string out;
    std::size_t i = 0;
    if (scientific[0] == '-') {
        out.push_back('-');
        i = 1;
    }
    std::string digits;
    for (; i < e; ++i)
        if (scientific[i] != '.')
            digits.push_back(scientific[i]);
    // The form is d.ddd...E+XX with a non-negative power here (the value is at least 10^15).
    const int power = std::stoi(scientific.substr(e + 1));
    const std::size_t integerDigits = static_cast<std::size_t>(power) + 1;
    if (digits.size() < integerDigits)
        digits.append(integerDigits - digits.size(), '0');
    return out + digits + ".00";
}

std::string Amount(double value) {
    return PlainDecimal(regional::FormatCurrency(value, PlainSettings()));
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
