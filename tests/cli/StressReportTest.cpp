// SPDX-License-Identifier: GPL-3.0-or-later
// `quimbly stress --report-pdf`, run as a separate process: the plan's report beside the JSON
// figures, on standard output, on the paper --paper names, written all or none with the other
// files, and its text that of the same report composed here.

#include "plan/PlanInputs.h"
#include "plan/PlanRun.h"
#include "planreport/PlanContent.h"
#include "planreport/PlanReport.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportWriter.h"
#include "stress/StressModel.h"
#include "stress/SuccessMap.h"
#include "tests/cli/CliProcess.h"
#include "tests/common/PdfTools.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using cli_test::Outcome;
using cli_test::Quimbly;
using testing_support::ScopedWorkDir;

// The plan every test here runs: the US history, -A 1000000, -W 40000, -N 30, a pension and a
// fixed roof cost. Each test appends only its output options to it. TextOfTheSameReport rebuilds
// these inputs field by field, so a change here must be made there too.
const QStringList History{"stress",   "--history",
                          "-A",       "1000000",
                          "-W",       "40000",
                          "-N",       "30",
                          "--income", "Pension:18000:8:30",
                          "--income", "Roof:-30000:5:5:fixed"};

// Reads the whole file. A file that cannot be opened yields the text "(missing)" rather than empty
// bytes, so a failed comparison shows plainly why it failed.
QByteArray Contents(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Creates or truncates the file in the current work directory. A failure to open it is a fatal
// failure, which ends this helper and marks the test failed.
void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Adding --report-pdf must leave the JSON on standard output byte for byte as it is without the
// option, and must write nothing to standard error.
TEST(StressReportPdf, BesideTheJsonFigures) {
    ScopedWorkDir dir;
    const Outcome alone = Quimbly(History + QStringList{"--json"});
    const Outcome both = Quimbly(History + QStringList{"--json", "--report-pdf", "plan.pdf"});
    ASSERT_EQ(both.status, 0) << both.err.toStdString();
    EXPECT_EQ(both.out, alone.out);
    EXPECT_EQ(both.err, QString());
    // The PDF is read back through pdfinfo. It must have the report's title and at least seven
    // pages. Without --paper it must be Letter, which pdfinfo gives in points as 612 x 792.
    const auto info = pdf_tools::Info("plan.pdf");
    EXPECT_EQ(info.value("Title"), "Quimbly Plan Report");
    const int pages = info.value("Pages").toInt();
    EXPECT_GE(pages, 7);
    EXPECT_TRUE(info.value("Page size").contains("612 x 792"))
        << info.value("Page size").toStdString();
    // pdftotext counts pages from 1, so k runs from 1 to the page count inclusive. Each page must
    // carry its own "Page k of n" footer and the plan's default name.
    for (int k = 1; k <= pages; ++k) {
        const QString text = pdf_tools::PageText("plan.pdf", k);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(k).arg(pages)));
        EXPECT_TRUE(text.contains("Untitled plan"));
    }
}

TEST(StressReportPdf, OnStandardOutputAndOnThePaperNamed) {
    ScopedWorkDir dir;
    // "-" as the file name sends the PDF itself to standard output, so the output opens with the
    // PDF signature and not with the figures. --paper is taken as "A4" here and "a4" in the next
    // run.
    const Outcome out = Quimbly(History + QStringList{"--report-pdf", "-", "--paper", "A4"});
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    EXPECT_TRUE(out.out.startsWith("%PDF-"));
    const Outcome file = Quimbly(History + QStringList{"--report-pdf", "a4.pdf", "--paper", "a4"});
    ASSERT_EQ(file.status, 0) << file.err.toStdString();
    // The figures still go to standard output, as beside --paths-csv.
    EXPECT_TRUE(file.out.startsWith("123 paths\n")) << file.out.toStdString();
    EXPECT_TRUE(pdf_tools::Info("a4.pdf").value("Page size").contains("(A4)"));

    // Each conflict must be a usage error with this exact message: --paper without --report-pdf,
    // --json and the PDF both on standard output, and two outputs both naming "-".
    cli_test::ExpectUsageError(History + QStringList{"--paper", "A4"},
                               "--paper needs --report-pdf");
    cli_test::ExpectUsageError(History + QStringList{"--report-pdf", "-", "--json"},
                               "--json and a file on standard output (-) exclude each other");
    cli_test::ExpectUsageError(History + QStringList{"--report-pdf", "-", "--paths-csv", "-"},
                               "--paths-csv and --report-pdf name the same file \"-\"");
}

// Each case pairs one output that can be written, an existing file to overwrite, with one that
// cannot: a directory, or a path in a directory that does not exist. The order of the two options
// also varies. Every case must end with status 3, nothing on standard output, and the write error.
TEST(StressReportPdf, AllOrNoneWithThePathsTable) {
    ScopedWorkDir dir;
    ASSERT_TRUE(QDir().mkpath("folder"));
    WriteFile("earlier.csv", "earlier");
    WriteFile("earlier.pdf", "earlier");
    const struct {
        QStringList outputs;
    } cases[] = {
        {{"--paths-csv", "earlier.csv", "--report-pdf", "folder"}},
        {{"--report-pdf", "earlier.pdf", "--paths-csv", "folder"}},
        {{"--paths-csv", "earlier.csv", "--report-pdf", "missing/plan.pdf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outputs.join(' ').toStdString());
        const Outcome o = Quimbly(History + c.outputs);
        EXPECT_EQ(o.status, 3);
        EXPECT_EQ(o.out, QString());
        EXPECT_TRUE(o.err.startsWith("quimbly: Cannot write file")) << o.err.toStdString();
    }
    // After all three failed runs, both earlier files keep their bytes and no new entry appears in
    // the work directory. So neither output was written or replaced when the other could not be.
    EXPECT_EQ(Contents("earlier.csv"), "earlier");
    EXPECT_EQ(Contents("earlier.pdf"), "earlier");
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"earlier.csv", "earlier.pdf", "folder"}));

    // Both written when both can be.
    const Outcome o =
        Quimbly(History + QStringList{"--paths-csv", "paths.csv", "--report-pdf", "plan.pdf"});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    // When both outputs can be written, the CSV opens with its header row and the PDF with its
    // signature.
    EXPECT_TRUE(Contents("paths.csv").startsWith("Start,Years lasted"));
    EXPECT_TRUE(Contents("plan.pdf").startsWith("%PDF-"));
}

// Every upright text of the report composed here, for the same plan, stands on the same page
// of the command's PDF, which has as many pages (the date apart).
TEST(StressReportPdf, TextOfTheSameReport) {
    ScopedWorkDir dir;
    // The report prints the program's version, so the second space-separated word of --version is
    // taken and passed into the report composed here.
    const Outcome version = Quimbly({"--version"});
    const QString number = version.out.trimmed().section(' ', 1);
    ASSERT_FALSE(number.isEmpty());
    const Outcome o =
        Quimbly(History + QStringList{"--report-pdf", "plan.pdf", "--paper", "Letter"});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();

    // These fields mirror History option by option. In the incomes, the last field is true for the
    // pension and false for the roof, the entry History marks ":fixed".
    plan::PlanInputs in;
    in.A = 1000000;
    in.W = 40000;
    in.N = 30;
    in.source = plan::SourceKind::History;
    in.income = {{"Pension", 18000, 8, 30, true}, {"Roof", -30000, 5, 5, false}};
    const plan::RunInputs run = plan::ToRun(in);
    // value() takes the run's successful result. The same ReportRunControl as the report code's is
    // passed, so the figures match the command's.
    const stress::Result result =
        stress::Run(run.plan, run.source, run.targetPercent, planreport::ReportRunControl())
            .value();
    const auto map = stress::MapSuccess(run.plan, run.source, run.targetPercent);
    // The paper is chosen on the global printer device before composing. This makes the layout,
    // and so the page count compared below, the same as the command's with --paper Letter.
    reporting::PrinterDevice::Global().SelectPaper(QPageSize(QPageSize::Letter));
    reporting::ReportWriter writer;
    const reporting::ReportDocument document = planreport::ComposePlanReport(
        writer,
        planreport::PlanContent({"", "", number.toStdString(), false}, in, run, result, map));

    // Whitespace is removed both from the extracted pages and from each item below. Extraction
    // spaces words by their distance on the page, not by the text written.
    const QStringList pages = pdf_tools::PageTextsWithoutBlanks("plan.pdf");
    ASSERT_EQ(pages.size(), static_cast<qsizetype>(document.Pages.size()));
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (std::size_t p = 0; p < document.Pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        for (const reporting::TextItem& item : document.Pages[p].Items) {
            // Items drawn at an angle are skipped. So is the line starting "Plan report,", which
            // holds the date and so differs between the two compositions.
            if (item.Angle != 0 || item.Text.startsWith("Plan report,"))
                continue;
            QString cell = item.Text;
            cell.remove(blanks);
            EXPECT_TRUE(pages[qsizetype(p)].contains(cell)) << cell.toStdString();
        }
    }
}

} // namespace
