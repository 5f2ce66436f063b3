// SPDX-License-Identifier: GPL-3.0-or-later
// The report dump tool, run as people and scripts run it.

#include "tests/report/ReportSupport.h"

#include "tests/common/TestSupport.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

using namespace report_testing;
using testing_support::ScopedWorkDir;

namespace {

struct DumpRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs the built reportdump binary with the arguments and waits PatientMs. On timeout it records a
// test failure, then kills and reaps the process so it cannot outlive the test. It returns the
// default DumpRun: status -1 and empty output.
DumpRun ReportDump(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(QUIMBLY_BINARY_DIR "/bin/reportdump"), arguments);
    DumpRun run;
    if (!process.waitForFinished(testing_support::PatientMs)) {
        ADD_FAILURE() << "reportdump did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    // After a crash, exitCode() carries no meaning, so -1 is stored instead. This keeps a crash
    // from passing as status 0 or 1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(ReportDumpTest, ListsTheReportItemByItem) {
    ScopedWorkDir dir;
    WriteReport(WorkedExample());
    // The tool opens the file by the same relative name WriteReport wrote, so it must run in the
    // scoped work folder.
    const DumpRun run = ReportDump({QStringLiteral("Quimbly.TMP")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // SkipEmptyParts keeps the final newline from adding an empty line to the count.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("title\tReportPrinter Report"));
    EXPECT_EQ(lines[1], QStringLiteral("copies\t1"));
    EXPECT_EQ(lines[2], QStringLiteral("paper\t8.500\t11.000"));
    EXPECT_EQ(lines[3], QStringLiteral("pages\t1"));
    // Three header items per parameter line (5), 9 heading cells, 4 cells per row (11).
    EXPECT_EQ(lines.size(), 4 + 15 + 9 + 44);
    // Drops the first three fields (page, x, y), leaving font, size, weight and text of the first
    // item.
    EXPECT_EQ(lines[4].section(QLatin1Char('\t'), 3), QStringLiteral("Arial\t12\tbold\tA ="));
    // Year 1's end-of-year balance: right-aligned at 7.75 inches, ten Courier characters of
    // a tenth of an inch each.
    const QString row =
        QStringLiteral("1\t6.750\t%1\tCourier New\t12\tregular\t$94,500.00")
            .arg(0.5 + 1.0 / 6 - Descent(QStringLiteral("Courier New")) + 2 + 2.0 / 3, 0, 'f', 3);
    // The row is searched for rather than indexed, so the check holds wherever the row falls among
    // the items. The y value is formatted to three decimals, as the dump prints it.
    EXPECT_TRUE(lines.contains(row)) << row.toStdString();
}

TEST(ReportDumpTest, CharactersATerminalWouldActOnOrHideAreEscaped) {
    ScopedWorkDir dir;
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("a\tb\\c\x1b[2J\x7f"), QStringLiteral("a\\tb\\\\c\\x1B[2J\\x7F")},
        {QStringLiteral("$1\u202e00.001"), QStringLiteral("$1\\u202E00.001")},
        {QStringLiteral("\u202a\u202b\u202c\u202d"),
         QStringLiteral("\\u202A\\u202B\\u202C\\u202D")},
        {QStringLiteral("\u2066x\u2067y\u2068z\u2069"),
         QStringLiteral("\\u2066x\\u2067y\\u2068z\\u2069")},
        {QStringLiteral("\ufeffA ="), QStringLiteral("\\uFEFFA =")},
        {QStringLiteral("1\u200b2\u200d3\u2060"), QStringLiteral("1\\u200B2\\u200D3\\u2060")},
        {QStringLiteral("\u009b31m\u2028\u2029"), QStringLiteral("\\u009B31m\\u2028\\u2029")},
        {QStringLiteral("tag\U000E0041"), QStringLiteral("tag\\U000E0041")},
        // Text a terminal shows as it is stays as it is.
        {QStringLiteral("1.000,00 \u20ac \u00e9 \u05d0 \U0001F600"),
         QStringLiteral("1.000,00 \u20ac \u00e9 \u05d0 \U0001F600")},
    };
    // Every item sits at x = 1, y = 1 in plain 12-point Arial. Only the text differs, so each
    // output line differs only in its last field.
    reporting::ReportDocument document;
    // The title carries a right-to-left override too, checked on the title line below.
    document.Title = QStringLiteral("\u202eReport");
    document.Pages.emplace_back();
    for (const Case& c : cases)
        document.Pages[0].Items.push_back({QStringLiteral("Arial"), 12, false, 1, 1, c.text});
    reporting::WriteReportFile(QStringLiteral("crafted.TMP"), document);

    const DumpRun run = ReportDump({QStringLiteral("crafted.TMP")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four header lines, then exactly one line per item. A raw tab or line break left in a text
    // would change this count.
    ASSERT_EQ(lines.size(), qsizetype(4 + std::size(cases)));
    EXPECT_EQ(lines[0], QStringLiteral("title\t\\u202EReport"));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[4 + qsizetype(i)].section(QLatin1Char('\t'), 6), cases[i].shown) << i;
}

// For unreadable input, the tool passes the reader's own message to stderr and exits with 1.
// Stdout stays empty, so no partial listing is printed.
TEST(ReportDumpTest, BadFilesGiveTheReadersErrorAndStatusOne) {
    ScopedWorkDir dir;
    testing_support::WriteJunkFile(QStringLiteral("foreign.txt"));

    DumpRun run = ReportDump({QStringLiteral("foreign.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.trimmed(), QStringLiteral("Unexpected header code found in report file."));
    EXPECT_TRUE(run.out.isEmpty());

    run = ReportDump({QStringLiteral("missing.TMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.trimmed(), QStringLiteral("Error initializing input stream \"missing.TMP\""));
}

TEST(ReportDumpTest, RendersAPageAsAnImage) {
    ScopedWorkDir dir;
    WriteReport(WorkedExample());
    const DumpRun run =
        ReportDump({QStringLiteral("--png"), QStringLiteral("1"), QStringLiteral("page.png"),
                    QStringLiteral("--dpi"), QStringLiteral("50"), QStringLiteral("Quimbly.TMP")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage image(QStringLiteral("page.png"));
    // 8.5 × 50 = 425 and 11 × 50 = 550 pixels at 50 dpi.
    ASSERT_EQ(image.size(), QSize(425, 550));
    // White paper with dark text in the table's area only.
    EXPECT_EQ(qGray(image.pixel(5, 5)), 255);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++dark;
                // The text spans 0.75 in (37 px) to 7.75 in (387 px). One pixel is allowed on each
                // side for antialiased edges.
                EXPECT_GE(x, int(0.75 * 50) - 1);
                EXPECT_LE(x, int(7.75 * 50) + 1);
            }
    // This proves text was drawn at all, not just a blank white page.
    EXPECT_GT(dark, 500);

    // The report has one page, so asking for page 2 gives status 1.
    EXPECT_EQ(ReportDump({QStringLiteral("--png"), QStringLiteral("2"), QStringLiteral("p.png"),
                          QStringLiteral("Quimbly.TMP")})
                  .status,
              1);
}

} // namespace
