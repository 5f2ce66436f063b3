// SPDX-License-Identifier: GPL-3.0-or-later
// The report leaving the program: the schedule as a table for spreadsheets (read back as a
// spreadsheet would, cell by cell against the report's rows) and the pages as a PDF.

#include "report/ReportExport.h"
#include "calc/MathErrors.h"
#include "platform/regional/RegionalPaper.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"
#include "tests/common/PdfTools.h"
#include "tests/common/SampleReports.h"
#include "tests/common/SampleSettings.h"
#include "tests/common/TestSupport.h"
#include "tests/report/ReportSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace report_testing;
using testing_support::ScopedWorkDir;

namespace {

// RFC 4180: records end in CR LF, fields are separated by commas and may be quoted (a quote
// inside a quoted field doubled). Returns the records; fails the test on anything else.
std::vector<QStringList> ParseCsv(const QByteArray& bytes) {
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false, inQuotes = false, fieldStarted = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
                field += QLatin1Char('"');
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                field += QLatin1Char(c);
            }
            continue;
        }
        if (c == '"' && !fieldStarted) {
            inQuotes = quoted = fieldStarted = true;
        } else if (c == ',') {
            record << field;
            field.clear();
            quoted = fieldStarted = false;
        } else if (c == '\r') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') {
                ADD_FAILURE() << "CR without LF at byte " << i;
                return records;
            }
            ++i;
            record << field;
            records.push_back(record);
            record.clear();
            field.clear();
            quoted = fieldStarted = false;
        } else if (c == '\n') {
            ADD_FAILURE() << "LF without CR at byte " << i;
            return records;
        } else if (c == '"' || quoted) {
            ADD_FAILURE() << "stray quote at byte " << i;
            return records;
        } else {
            field += QLatin1Char(c);
            fieldStarted = true;
        }
    }
    EXPECT_TRUE(field.isEmpty() && record.isEmpty() && !inQuotes) << "last record not ended";
    return records;
}

// A report cell under United States settings ("$1,234.56", "-$163.28") as plain digits.
QString PlainCell(QString text) {
    text.remove(QLatin1Char('$'));
    text.remove(QLatin1Char(','));
    return text;
}

// Courier New characters that fit an amount's column of 2.25 inches at 12 points.
constexpr qsizetype CellWidth = 22;

// The table holds, row for row, the year and the very amounts the report prints: the same
// cents, and from 10^15 on (where the report prints 15 significant digits in scientific
// form) the same value written out.
void ExpectTableEqualsReport(const QByteArray& csv, const reporting::ReportDocument& report) {
    for (char c : csv)
        ASSERT_TRUE(c > 0 && c < 0x7f && (c >= ' ' || c == '\r' || c == '\n'))
            << "not printable ASCII: " << int(c);
    const std::vector<QStringList> records = ParseCsv(csv);
    const std::vector<Line> rows = Rows(report);
    ASSERT_EQ(records.size(), rows.size() + 1);
    EXPECT_EQ(records[0], QStringList({"Year", "Withdrawal", "Balance after withdrawal",
                                       "Balance at end of year"}));
    const QRegularExpression plain(QStringLiteral("^-?[0-9]+\\.[0-9][0-9]$"));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r + 1);
        const QStringList& fields = records[r + 1];
        const QStringList cells = rows[r].Texts();
        ASSERT_EQ(fields.size(), 4);
        ASSERT_EQ(cells.size(), 4);
        EXPECT_EQ(fields[0].toStdString(), cells[0].toStdString());
        for (int c = 1; c < 4; ++c) {
            EXPECT_TRUE(plain.match(fields[c]).hasMatch()) << fields[c].toStdString();
            const QString printed = PlainCell(cells[c]);
            if (printed.contains(QLatin1Char('E')))
                EXPECT_EQ(std::strtod(fields[c].toLatin1().constData(), nullptr),
                          std::strtod(printed.toLatin1().constData(), nullptr))
                    << fields[c].toStdString() << " against " << printed.toStdString();
            else if (cells[c].size() < CellWidth)
                EXPECT_EQ(fields[c].toStdString(), printed.toStdString());
            else // the report cut the text at the edge of its column
                EXPECT_TRUE(fields[c].startsWith(printed))
                    << fields[c].toStdString() << " against " << printed.toStdString();
        }
    }
}

class ReportExportTest : public ::testing::Test {
protected:
    ScopedWorkDir dir;
};

TEST_F(ReportExportTest, WorkedExampleTableHasTheReportsRowsToTheCent) {
    const QByteArray csv = report::ScheduleCsv(WorkedExample());
    ExpectTableEqualsReport(csv, WriteReport(WorkedExample()));
    // The last year's balances are negative; the format's own example line.
    EXPECT_TRUE(csv.endsWith("\r\n11,13439.16,-163.28,-171.45\r\n")) << csv.toStdString();
}

TEST_F(ReportExportTest, ThousandYearTableHasTheReportsRows) {
    const QByteArray csv = report::ScheduleCsv(ThousandYearCase());
    const reporting::ReportDocument report = WriteReport(ThousandYearCase());
    ASSERT_EQ(Rows(report).size(), 1000u);
    ASSERT_TRUE(Rows(report).back().Texts().at(3).contains(QLatin1Char('E')));
    ExpectTableEqualsReport(csv, report);
}

TEST_F(ReportExportTest, TableIsTheSameUnderAnyRegionalSettings) {
    const regional::RegionalSettings previous = regional::RegionalSettings::Current();
    const QByteArray us = report::ScheduleCsv(WorkedExample());
    regional::RegionalSettings::SetCurrent(samples::European());
    const QByteArray european = report::ScheduleCsv(WorkedExample());
    regional::RegionalSettings::SetCurrent(previous);
    EXPECT_EQ(european, us);
}

TEST_F(ReportExportTest, SavedTableIsTheTableAndAnOverflowWritesNoFile) {
    const QString name = dir.file(QStringLiteral("Quimbly Schedule.csv"));
    report::SaveScheduleCsv(WorkedExample(), name);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), report::ScheduleCsv(WorkedExample()));
    file.close();

    // The end-of-year balance of year 1 lies beyond the range of a double, as in the report.
    const QString other = dir.file(QStringLiteral("overflow.csv"));
    EXPECT_THROW(report::SaveScheduleCsv(MakeCase(qAWRI, 1e300, 0, 1e12, 0, 5), other), EOverflow);
    EXPECT_FALSE(QFile::exists(other));
}

TEST_F(ReportExportTest, TableToAFolderNameIsAnErrorNamingTheFile) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.csv")));
    const QString name = dir.file(QStringLiteral("taken.csv"));
    try {
        report::SaveScheduleCsv(WorkedExample(), name);
        ADD_FAILURE() << "no error";
    } catch (const reporting::ReportError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Cannot write file \"%1\": Is a directory").arg(name));
    }
}

TEST_F(ReportExportTest, PdfHasTheReportsPagesAndTitle) {
    const reporting::ReportDocument report = WriteReport(ThousandYearCase());
    const QString pdf = dir.file(QStringLiteral("Quimbly Report.pdf"));
    report::SaveReportPdf(report, pdf);
    EXPECT_EQ(pdf_tools::Info(pdf).value(QStringLiteral("Title")),
              QStringLiteral("Quimbly Report"));
    pdf_tools::ExpectReportText(pdf, report);
}

// Without a printer the report, and so its PDF, is on the paper of the regional settings.
TEST_F(ReportExportTest, WithoutAPrinterThePdfIsOnTheRegionalPaper) {
    auto& device = reporting::PrinterDevice::Global();
    device.SetHasPrintersOverride(false);
    const struct {
        regional::PaperMillimetres paper;
        const char* size; // pdfinfo's
    } cases[] = {
        {regional::A4Paper, "595 x 842 pts (A4)"},
        {regional::LetterPaper, "612 x 792 pts (letter)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        regional::SetRegionalPaper(c.paper);
        const QString file = dir.file(QStringLiteral("Quimbly.TMP"));
        samples::WriteReportFile(file, WorkedExample());
        const QString pdf = dir.file(QStringLiteral("Quimbly Report.pdf"));
        report::SaveReportPdf(reporting::ReadReportFile(file), pdf);
        EXPECT_EQ(pdf_tools::Info(pdf).value(QStringLiteral("Page size")), QLatin1String(c.size));
    }
    regional::SetRegionalPaper(std::nullopt);
    device.SetHasPrintersOverride(std::nullopt);
}

} // namespace
