// Printing from the preview window through a real CUPS daemon of the tests' own (see
// tests/preview/tests.cmake): CUPS_SERVER points at it and QUIMBLY_CUPS_JOBS at the folder
// where its queue saves every job as a PDF file. Run outside that fixture, these tests fail
// rather than skip.

#include "platform/forms/Application.h"
#include "platform/reporting/FilePreview.h"
#include "platform/reporting/FilePrinter.h"
#include "platform/reporting/ReportFile.h"
#include "preview/PrintPreviewU.h"
#include "tests/common/PdfTools.h"
#include "tests/common/SampleReports.h"
#include "tests/common/TestSupport.h"
#include "tests/preview/PreviewReports.h"
#include "tests/preview/PreviewWindowFixture.h"

#include <QDir>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString Env(const char* name) {
    return qEnvironmentVariable(name);
}

using pdf_tools::RunTool;

class PrintingTest : public preview_test::PreviewWindowTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(Env("CUPS_SERVER").isEmpty())
            << "CUPS_SERVER is not set: run these tests through ctest, which starts the "
               "private CUPS daemon";
        // The daemon really answers there: a private daemon with no queue and no daemon at
        // all would look the same to the program.
        const QString status = RunTool(QStringLiteral("lpstat"), {QStringLiteral("-r")});
        ASSERT_TRUE(status.contains(QStringLiteral("scheduler is running")))
            << status.toStdString();

        forms::Application::Initialize();
        forms::Application::SetTitle(QStringLiteral("Quimbly"));
        PreviewWindowTest::SetUp();
    }

    void Showing(const std::function<void()>& act) {
        testing_support::RunWithModal([&] { form->exec(); },
                                      [&](QWidget*) {
                                          act();
                                          form->close();
                                      });
    }

    testing_support::ScopedWorkDir dir;
};

using CupsPrinting = PrintingTest;
using NoPrinter = PrintingTest;

TEST_F(CupsPrinting, PrintsEveryPageOfTheReportFromThePreview) {
    const QString jobs = Env("QUIMBLY_CUPS_JOBS");
    ASSERT_FALSE(jobs.isEmpty()) << "QUIMBLY_CUPS_JOBS is not set";
    // Qt sees our daemon's queue and nothing else.
    ASSERT_EQ(QPrinterInfo::availablePrinterNames(), QStringList{QStringLiteral("QuimblyTest")});

    const QString file = dir.file(QStringLiteral("Quimbly.TMP"));
    samples::WriteReportFile(file, preview_test::YearsCase(120));
    const reporting::ReportDocument document = reporting::ReadReportFile(file);
    ASSERT_GE(document.Pages.size(), 3u);
    const QStringList before = QDir(jobs).entryList({QStringLiteral("*.pdf")});

    PointAt(file);
    Showing([&] {
        form->FilePreview->ShowPage(2);
        form->ScrollBox->verticalScrollBar()->setValue(40);
        const double zoom = form->FilePreview->ZoomFactor();
        QTest::mouseClick(form->sbtnPrint, Qt::LeftButton);
        // The preview is as it was.
        EXPECT_TRUE(form->FilePreview->Active());
        EXPECT_EQ(form->FilePreview->CurrentPage(), 2);
        EXPECT_EQ(form->FilePreview->ZoomFactor(), zoom);
        EXPECT_EQ(form->ScrollBox->verticalScrollBar()->value(), 40);
    });

    QString job;
    const bool saved = QTest::qWaitFor(
        [&] {
            const QStringList now = QDir(jobs).entryList({QStringLiteral("*.pdf")});
            for (const QString& name : now)
                if (!before.contains(name))
                    job = QDir(jobs).filePath(name);
            return !job.isEmpty();
        },
        30000);
    ASSERT_TRUE(saved) << "the queue saved no job within 30 seconds";

    const QString base = job.chopped(4);
    QFile title(base + QStringLiteral(".title"));
    ASSERT_TRUE(title.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(title.readAll()).trimmed(), QStringLiteral("ReportPrinter Report"));
    QFile copies(base + QStringLiteral(".copies"));
    ASSERT_TRUE(copies.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(copies.readAll()).trimmed(), QString::number(document.Copies));

    const QString info = RunTool(QStringLiteral("pdfinfo"), {job});
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("\\nPages:\\s+%1\\n").arg(document.Pages.size()))))
        << info.toStdString();
    pdf_tools::ExpectReportText(job, document);
}

TEST_F(CupsPrinting, CopiesAndTitleComeFromTheReportFile) {
    const QString jobs = Env("QUIMBLY_CUPS_JOBS");
    ASSERT_FALSE(jobs.isEmpty()) << "QUIMBLY_CUPS_JOBS is not set";
    reporting::ReportDocument document;
    document.Title = QStringLiteral("Two Copies Report");
    document.Copies = 2;
    for (int p = 1; p <= 2; ++p) {
        reporting::ReportPage page;
        page.Items.push_back(
            {QStringLiteral("Arial"), 12, false, 1, 1, QStringLiteral("Sheet number %1").arg(p)});
        document.Pages.push_back(page);
    }
    const QString file = dir.file(QStringLiteral("Copies.TMP"));
    reporting::WriteReportFile(file, document);
    const QStringList before = QDir(jobs).entryList({QStringLiteral("*.pdf")});

    reporting::FilePrinter printer;
    printer.FileName = file;
    printer.Print();

    QString job;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString& name : QDir(jobs).entryList({QStringLiteral("*.pdf")}))
                if (!before.contains(name))
                    job = QDir(jobs).filePath(name);
            return !job.isEmpty();
        },
        30000));
    const QString base = job.chopped(4);
    QFile title(base + QStringLiteral(".title"));
    ASSERT_TRUE(title.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(title.readAll()).trimmed(), document.Title);
    QFile copies(base + QStringLiteral(".copies"));
    ASSERT_TRUE(copies.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(copies.readAll()).trimmed(), QStringLiteral("2"));
    const QString text = RunTool(QStringLiteral("pdftotext"), {job, QStringLiteral("-")});
    EXPECT_LT(text.indexOf(QStringLiteral("Sheet number 1")),
              text.indexOf(QStringLiteral("Sheet number 2")));
}

// The jobs the queue has had, finished or not.
int JobCount() {
    const QString list =
        RunTool(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"),
                                           QStringLiteral("-o"), QStringLiteral("QuimblyTest")});
    return static_cast<int>(list.count(QLatin1Char('\n')));
}

TEST_F(CupsPrinting, UnreadableReportFileShowsItsErrorAndPrintsNothing) {
    const QString file = dir.file(QStringLiteral("Quimbly.TMP"));
    samples::WriteReportFile(file, preview_test::YearsCase(120));
    const int jobsBefore = JobCount();

    PointAt(file);
    Showing([&] {
        ASSERT_TRUE(QFile::remove(file));
        const auto box = testing_support::CaptureMessageBox(
            [&] { QTest::mouseClick(form->sbtnPrint, Qt::LeftButton); });
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, QStringLiteral("Error initializing input stream \"%1\"").arg(file));
        EXPECT_EQ(box->icon, QMessageBox::Critical);
        EXPECT_TRUE(form->FilePreview->Active());
        EXPECT_EQ(form->FilePreview->CurrentPage(), 1);
    });
    // A job is queued before printing returns; none was.
    EXPECT_EQ(JobCount(), jobsBefore);
}

TEST_F(NoPrinter, PrintingShowsTheNoPrinterBoxAndLeavesThePreviewAsItWas) {
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    const QString file = dir.file(QStringLiteral("Quimbly.TMP"));
    samples::WriteReportFile(file, preview_test::YearsCase(120));

    PointAt(file);
    Showing([&] {
        form->FilePreview->ShowPage(2);
        const double zoom = form->FilePreview->ZoomFactor();
        const auto box = testing_support::CaptureMessageBox(
            [&] { QTest::mouseClick(form->sbtnPrint, Qt::LeftButton); });
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, QStringLiteral("No printers are defined, aborting print job."));
        EXPECT_EQ(box->title, QStringLiteral("Quimbly"));
        EXPECT_EQ(box->icon, QMessageBox::Critical);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->FilePreview->Active());
        EXPECT_EQ(form->FilePreview->CurrentPage(), 2);
        EXPECT_EQ(form->FilePreview->ZoomFactor(), zoom);
    });
}

} // namespace
