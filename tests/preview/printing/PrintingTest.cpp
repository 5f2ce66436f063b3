// SPDX-License-Identifier: GPL-3.0-or-later
// Printing from the preview window through a real CUPS daemon of the tests' own (see
// tests/preview/tests.cmake): CUPS_SERVER points at it and QUIMBLY_CUPS_JOBS at the folder
// where its queue saves every job as a PDF file. Run outside that fixture, these tests fail
// rather than skip.

#include "planner/PlannerU.h"
#include "platform/forms/Application.h"
#include "platform/reporting/FilePreview.h"
#include "platform/reporting/FilePrinter.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"
#include "preview/PrintPreviewU.h"
#include "report/ReportExport.h"
#include "tests/common/PdfTools.h"
#include "tests/common/SampleReports.h"
#include "tests/common/TestSupport.h"
#include "tests/preview/PreviewReports.h"
#include "tests/preview/PreviewWindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTransform>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

QString Env(const char* name) {
    return qEnvironmentVariable(name);
}

using pdf_tools::RunTool;
using testing_support::RunWithModal;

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

    // Prints from page 2 of the report shown and expects the error box `message`, with the
    // window, its page and its zoom as they were.
    void ExpectPrintRefused(const QString& message) {
        form->FilePreview->ShowPage(2);
        const double zoom = form->FilePreview->ZoomFactor();
        const auto box = testing_support::CaptureMessageBox(
            [&] { QTest::mouseClick(form->sbtnPrint, Qt::LeftButton); });
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, message);
        EXPECT_EQ(box->title, QStringLiteral("Quimbly"));
        EXPECT_EQ(box->icon, QMessageBox::Critical);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->FilePreview->Active());
        EXPECT_EQ(form->FilePreview->CurrentPage(), 2);
        EXPECT_EQ(form->FilePreview->ZoomFactor(), zoom);
    }

    // Prints the report file `file` from the preview and saves it as `pdf` from the same
    // preview; returns the job that the queue saved in `jobs`, empty when none came.
    QString PrintAndSave(const QString& jobs, const QString& file, const QString& pdf);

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

// The file printer on its own reads the file it is given: one it cannot read is its error,
// and nothing is printed.
TEST_F(CupsPrinting, UnreadableReportFileIsTheFilePrintersErrorAndPrintsNothing) {
    const QString file = dir.file(QStringLiteral("Quimbly.TMP"));
    const int jobsBefore = JobCount();
    reporting::FilePrinter printer;
    printer.FileName = file;
    try {
        printer.Print();
        ADD_FAILURE() << "no error";
    } catch (const reporting::ReportError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Error initializing input stream \"%1\"").arg(file));
    }
    // A job is queued before printing returns; none was.
    EXPECT_EQ(JobCount(), jobsBefore);
}

// The job that the queue saved after `before` was listed; empty when none came within 30 s.
QString NewJob(const QString& jobs, const QStringList& before) {
    QString job;
    (void)QTest::qWaitFor(
        [&] {
            for (const QString& name : QDir(jobs).entryList({QStringLiteral("*.pdf")}))
                if (!before.contains(name))
                    job = QDir(jobs).filePath(name);
            return !job.isEmpty();
        },
        30000);
    return job;
}

QString PrintingTest::PrintAndSave(const QString& jobs, const QString& file, const QString& pdf) {
    const QStringList before = QDir(jobs).entryList({QStringLiteral("*.pdf")});
    PointAt(file);
    Showing([&] {
        QTest::mouseClick(form->sbtnPrint, Qt::LeftButton);
        report::SaveReportPdf(form->FilePreview->Document(), pdf);
    });
    return NewJob(jobs, before);
}

QString SavedField(const QString& job, const char* suffix) {
    QFile file(job.chopped(4) + QLatin1String(suffix));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

// The options the spooler handed the queue's backend with the job, by name.
QMap<QString, QString> SavedOptions(const QString& job) {
    QMap<QString, QString> options;
    for (const QString& word :
         SavedField(job, ".options").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        if (equals > 0)
            options.insert(word.left(equals), word.mid(equals + 1));
    }
    return options;
}

// What every printed job must be: portrait, on `media`, `sides`, in `copies` copies, and a PDF
// document whose pages are portrait sheets of that paper.
void ExpectPortraitJob(const QString& job, const QString& media, const QString& sides, int copies,
                       QPageSize::PageSizeId paper) {
    const QMap<QString, QString> options = SavedOptions(job);
    // 3 is portrait; 4 would be landscape.
    EXPECT_EQ(options.value(QStringLiteral("orientation-requested")), QStringLiteral("3"));
    EXPECT_FALSE(options.contains(QStringLiteral("landscape")));
    EXPECT_EQ(options.value(QStringLiteral("media")), media);
    EXPECT_EQ(options.value(QStringLiteral("sides")), sides);
    EXPECT_EQ(SavedField(job, ".copies"), QString::number(copies));
    const QSizeF points = QPageSize(paper).size(QPageSize::Point);
    const QString size = pdf_tools::Info(job).value(QStringLiteral("Page size"));
    EXPECT_TRUE(size.startsWith(QStringLiteral("%1 x %2")
                                    .arg(std::round(points.width()))
                                    .arg(std::round(points.height()))) ||
                size.contains(QStringLiteral("(%1)").arg(QPageSize(paper).key())))
        << size.toStdString();
}

// The set-up's paper, orientation, copies and sides, put back as they were at the end.
struct PrinterSetUp {
    QPrinter& printer = reporting::PrinterDevice::Global().Printer();
    PrinterSetUp(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation, int copies,
                 QPrinter::DuplexMode duplex) {
        EXPECT_TRUE(printer.setPageSize(QPageSize(paper)));
        EXPECT_TRUE(printer.setPageOrientation(orientation));
        printer.setCopyCount(copies);
        printer.setDuplex(duplex);
        EXPECT_EQ(printer.duplex(), duplex);
    }
    ~PrinterSetUp() {
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setCopyCount(1);
        printer.setDuplex(QPrinter::DuplexNone);
    }
};

TEST_F(CupsPrinting, PrintsTheReportShownEvenWhenTheFileIsReplacedUnderThePreview) {
    const QString jobs = Env("QUIMBLY_CUPS_JOBS");
    ASSERT_FALSE(jobs.isEmpty()) << "QUIMBLY_CUPS_JOBS is not set";
    const QString file = dir.file(QStringLiteral("Quimbly.TMP"));
    samples::WriteReportFile(file, preview_test::YearsCase(120));
    const reporting::ReportDocument shown = reporting::ReadReportFile(file);
    const QStringList before = QDir(jobs).entryList({QStringLiteral("*.pdf")});

    PointAt(file);
    Showing([&] {
        // Another copy of the program in the same folder writes its own report under the name.
        samples::WriteReportFile(file, preview_test::YearsCase(30));
        ASSERT_NE(reporting::ReadReportFile(file), shown);
        QTest::mouseClick(form->sbtnPrint, Qt::LeftButton);
        EXPECT_TRUE(form->FilePreview->Active());
    });

    const QString job = NewJob(jobs, before);
    ASSERT_FALSE(job.isEmpty()) << "the queue saved no job within 30 seconds";
    pdf_tools::ExpectReportText(job, shown);
}

// Landscape chosen in the set-up, two copies: the report stays portrait and records the
// copies, and the job is portrait, has every row of every page, and asks for two copies. The
// PDF that Save as PDF writes from the same preview has the same text, page by page.
TEST_F(CupsPrinting, LandscapeSetupAndTwoCopiesPrintEveryPagePortrait) {
    const QString jobs = Env("QUIMBLY_CUPS_JOBS");
    ASSERT_FALSE(jobs.isEmpty()) << "QUIMBLY_CUPS_JOBS is not set";
    struct Paper {
        const char* name;
        QPageSize::PageSizeId id;
    };
    for (const Paper& paper : {Paper{"A4", QPageSize::A4}, Paper{"A5", QPageSize::A5}}) {
        SCOPED_TRACE(paper.name);
        QPrinter& printer = reporting::PrinterDevice::Global().Printer();
        ASSERT_TRUE(printer.setPageSize(QPageSize(paper.id)));
        ASSERT_TRUE(printer.setPageOrientation(QPageLayout::Landscape));
        printer.setCopyCount(2);
        struct Restore {
            QPrinter& printer;
            ~Restore() {
                printer.setPageOrientation(QPageLayout::Portrait);
                printer.setCopyCount(1);
            }
        } restore{printer};

        const QString file = dir.file(QStringLiteral("Quimbly.TMP"));
        samples::WriteReportFile(file, preview_test::YearsCase(120));
        const reporting::ReportDocument document = reporting::ReadReportFile(file);
        EXPECT_EQ(document.Copies, 2);
        const QSizeF inches = QPageSize(paper.id).size(QPageSize::Inch);
        EXPECT_NEAR(document.PaperWidth, inches.width(), 0.01);
        EXPECT_NEAR(document.PaperHeight, inches.height(), 0.01);

        const QString pdf = dir.file(QStringLiteral("saved.pdf"));
        const QString job = PrintAndSave(jobs, file, pdf);
        ASSERT_FALSE(job.isEmpty()) << "the queue saved no job within 30 seconds";
        EXPECT_EQ(SavedField(job, ".title"), QStringLiteral("ReportPrinter Report"));
        ExpectPortraitJob(job, QLatin1String(paper.name), QStringLiteral("one-sided"), 2, paper.id);
        // On A5 the 7-inch table is wider than the paper and its edges are cut, on screen as
        // on paper; on A4 every text of the report is on the printed page.
        if (paper.id == QPageSize::A4)
            pdf_tools::ExpectReportText(job, document);
        EXPECT_EQ(pdf_tools::Info(job).value(QStringLiteral("Pages")),
                  QString::number(document.Pages.size()));
        EXPECT_EQ(pdf_tools::PageTextsWithoutBlanks(pdf), pdf_tools::PageTextsWithoutBlanks(job));
    }
}

// Page `page` of `pdf` drawn by poppler at 20 dpi.
QImage PdfPageImage(const QString& pdf, int page) {
    const QString n = QString::number(page);
    const QString out = pdf + QStringLiteral("-") + n;
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
             QStringLiteral("20"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, out});
    return QImage(out + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// A report that follows the set-up's landscape prints every page, charts and all, turned a
// quarter clockwise onto the portrait sheets of the set-up's paper: the sheets, turned back,
// are the pages that Save as PDF writes from the same preview.
TEST_F(CupsPrinting, ALandscapeReportPrintsItsPagesTurnedOntoPortraitSheets) {
    const QString jobs = Env("QUIMBLY_CUPS_JOBS");
    ASSERT_FALSE(jobs.isEmpty()) << "QUIMBLY_CUPS_JOBS is not set";
    const PrinterSetUp setUp(QPageSize::A4, QPageLayout::Landscape, 1, QPrinter::DuplexNone);
    const QString file = dir.file(QStringLiteral("Charts.TMP"));
    samples::WriteChartReportFile(file, reporting::PageOrientation::AsPrinterSetup);
    const reporting::ReportDocument document = reporting::ReadReportFile(file);
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Inch);
    EXPECT_NEAR(document.PaperWidth, a4.height(), 0.01);
    EXPECT_NEAR(document.PaperHeight, a4.width(), 0.01);

    const QString pdf = dir.file(QStringLiteral("saved.pdf"));
    const QString job = PrintAndSave(jobs, file, pdf);
    ASSERT_FALSE(job.isEmpty()) << "the queue saved no job within 30 seconds";
    ExpectPortraitJob(job, QStringLiteral("A4"), QStringLiteral("one-sided"), 1, QPageSize::A4);
    ASSERT_EQ(pdf_tools::Info(job).value(QStringLiteral("Pages")), QStringLiteral("2"));
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const QImage saved = PdfPageImage(pdf, page);
        const QImage printed = PdfPageImage(job, page).transformed(QTransform().rotate(-90));
        ASSERT_GT(saved.width(), saved.height());
        ASSERT_EQ(printed.size(), saved.size());
        // The same drawing, compared a few pixels at a time, so that an edge that falls into
        // the next pixel of the turned sheet counts for nothing; a page turned the other way,
        // or mirrored, would differ by about twice its ink.
        constexpr int Block = 4;
        qint64 difference = 0, ink = 0;
        for (int by = 0; by + Block <= saved.height(); by += Block)
            for (int bx = 0; bx + Block <= saved.width(); bx += Block) {
                qint64 a = 0, b = 0;
                for (int y = by; y < by + Block; ++y)
                    for (int x = bx; x < bx + Block; ++x) {
                        a += 3 * 255 - qRed(saved.pixel(x, y)) - qGreen(saved.pixel(x, y)) -
                             qBlue(saved.pixel(x, y));
                        b += 3 * 255 - qRed(printed.pixel(x, y)) - qGreen(printed.pixel(x, y)) -
                             qBlue(printed.pixel(x, y));
                    }
                difference += std::abs(a - b);
                ink += a;
            }
        EXPECT_GT(ink, 0);
        EXPECT_LT(difference, ink / 20);
    }
}

// Opens the stress test on a small plan, waits for its figures, prints its chart and returns
// the job the queue saved after `before`.
QString PrintStressChart(const QString& jobs, const QStringList& before) {
    // The offscreen platform cannot bring a window forward, and says so.
    testing_support::ExpectQtWarning noRaise{QStringLiteral("does not support raise()")};
    std::unique_ptr<TfrmPlanner> window(
        ShowPlanner(nullptr, {{100000, 10000, 5, 3, 11}, {}, true, {}}));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window->figuresCurrent(); }, testing_support::PatientMs));
    window->mmPrint->trigger();
    return NewJob(jobs, before);
}

// The stress test's chart goes to the same spooler as the report, as a PDF document: one
// portrait page on the set-up's paper, with the window's title and figures on it, whatever
// orientation the set-up chose, in the set-up's copies.
TEST_F(CupsPrinting, StressChartPrintsAsOnePortraitPageWithItsFigures) {
    const QString jobs = Env("QUIMBLY_CUPS_JOBS");
    ASSERT_FALSE(jobs.isEmpty()) << "QUIMBLY_CUPS_JOBS is not set";
    const PrinterSetUp setUp(QPageSize::A4, QPageLayout::Landscape, 2, QPrinter::DuplexNone);
    const QStringList before = QDir(jobs).entryList({QStringLiteral("*.pdf")});
    const QString job = PrintStressChart(jobs, before);
    ASSERT_FALSE(job.isEmpty()) << "the queue saved no job within 30 seconds";
    EXPECT_EQ(SavedField(job, ".title"), QStringLiteral("Quimbly Planner"));
    EXPECT_EQ(pdf_tools::Info(job).value(QStringLiteral("Pages")), QStringLiteral("1"));
    ExpectPortraitJob(job, QStringLiteral("A4"), QStringLiteral("one-sided"), 2, QPageSize::A4);
    const QString text = RunTool(QStringLiteral("pdftotext"), {job, QStringLiteral("-")});
    // The page says on its own what its figures are for.
    for (const QString& words :
         {QStringLiteral("Chance the money lasts 11 years"),
          QStringLiteral("starting amount (A) $100,000.00"),
          QStringLiteral("volatility (σ) 12.00%"), QStringLiteral("Target success: 90.00%"),
          QStringLiteral("Every year at R")})
        EXPECT_TRUE(text.simplified().contains(words)) << words.toStdString() << "\n"
                                                       << text.toStdString();
}

// Two-sided printing chosen in the set-up goes with the report's job and the chart's alike,
// and neither is turned to landscape by it.
TEST_F(CupsPrinting, TheSetUpsSidesGoWithTheReportAndTheChart) {
    const QString jobs = Env("QUIMBLY_CUPS_JOBS");
    ASSERT_FALSE(jobs.isEmpty()) << "QUIMBLY_CUPS_JOBS is not set";
    struct Sides {
        QPrinter::DuplexMode duplex;
        const char* option;
    };
    const QString file = dir.file(QStringLiteral("Quimbly.TMP"));
    for (const Sides& sides : {Sides{QPrinter::DuplexLongSide, "two-sided-long-edge"},
                               Sides{QPrinter::DuplexShortSide, "two-sided-short-edge"}}) {
        SCOPED_TRACE(sides.option);
        const PrinterSetUp setUp(QPageSize::Letter, QPageLayout::Portrait, 1, sides.duplex);
        samples::WriteReportFile(file, preview_test::YearsCase(30));
        QStringList before = QDir(jobs).entryList({QStringLiteral("*.pdf")});
        reporting::FilePrinter printer;
        printer.FileName = file;
        printer.Print();
        const QString report = NewJob(jobs, before);
        ASSERT_FALSE(report.isEmpty()) << "the queue saved no job within 30 seconds";
        ExpectPortraitJob(report, QStringLiteral("Letter"), QLatin1String(sides.option), 1,
                          QPageSize::Letter);

        before = QDir(jobs).entryList({QStringLiteral("*.pdf")});
        const QString chart = PrintStressChart(jobs, before);
        ASSERT_FALSE(chart.isEmpty()) << "the queue saved no job within 30 seconds";
        ExpectPortraitJob(chart, QStringLiteral("Letter"), QLatin1String(sides.option), 1,
                          QPageSize::Letter);
    }
}

// The options chosen on the queue's own page of the printer dialog, which Qt keeps in its
// printer, go with the job; those that would turn or cut the pages, or change the copies or
// the paper, never do.
TEST_F(CupsPrinting, TheQueuesOwnOptionsGoWithTheJobButNeverThoseThatShapeThePages) {
    const QString jobs = Env("QUIMBLY_CUPS_JOBS");
    ASSERT_FALSE(jobs.isEmpty()) << "QUIMBLY_CUPS_JOBS is not set";
    QPrinter& printer = reporting::PrinterDevice::Global().Printer();
    // Where Qt's printer dialog stores them: a list of names and values under this key.
    const auto cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    printer.printEngine()->setProperty(
        cupsOptions, QStringList{"print-quality", "5", "InputSlot", "Tray2", "landscape", "true",
                                 "orientation-requested", "4", "page-ranges", "2-3", "copies", "9",
                                 "media", "Legal"});
    printer.setColorMode(QPrinter::GrayScale);
    printer.setPageOrder(QPrinter::LastPageFirst);
    printer.setCollateCopies(false);
    struct Restore {
        QPrinter& printer;
        QPrintEngine::PrintEnginePropertyKey key;
        ~Restore() {
            printer.printEngine()->setProperty(key, QStringList());
            printer.setColorMode(QPrinter::Color);
            printer.setPageOrder(QPrinter::FirstPageFirst);
            printer.setCollateCopies(true);
        }
    } restore{printer, cupsOptions};

    using Options = std::vector<std::pair<QByteArray, QByteArray>>;
    EXPECT_EQ(reporting::PrinterDevice::Global().JobOptions(),
              (Options{{"sides", "one-sided"},
                       {"print-color-mode", "monochrome"},
                       {"multiple-document-handling", "separate-documents-uncollated-copies"},
                       {"outputorder", "reverse"},
                       {"print-quality", "5"},
                       {"InputSlot", "Tray2"}}));

    const QString file = dir.file(QStringLiteral("Quimbly.TMP"));
    samples::WriteReportFile(file, preview_test::YearsCase(30));
    const QStringList before = QDir(jobs).entryList({QStringLiteral("*.pdf")});
    reporting::FilePrinter filePrinter;
    filePrinter.FileName = file;
    filePrinter.Print();
    const QString job = NewJob(jobs, before);
    ASSERT_FALSE(job.isEmpty()) << "the queue saved no job within 30 seconds";
    ExpectPortraitJob(job, QStringLiteral("Letter"), QStringLiteral("one-sided"), 1,
                      QPageSize::Letter);
    const QMap<QString, QString> options = SavedOptions(job);
    EXPECT_EQ(options.value(QStringLiteral("print-quality")), QStringLiteral("5"));
    EXPECT_EQ(options.value(QStringLiteral("InputSlot")), QStringLiteral("Tray2"));
    EXPECT_EQ(options.value(QStringLiteral("print-color-mode")), QStringLiteral("monochrome"));
    EXPECT_EQ(options.value(QStringLiteral("outputorder")), QStringLiteral("reverse"));
    EXPECT_FALSE(options.contains(QStringLiteral("page-ranges")));
}

// A queue that turns jobs away, and one that is stopped: the user reads the spooler's reason,
// no job is queued, and the preview stays as it was.
TEST_F(CupsPrinting, ARefusedOrStoppedQueueIsReportedAndThePreviewStays) {
    struct Queue {
        const char* what;
        const char* stop;
        const char* restart;
        const char* message;
    };
    const Queue queues[] = {
        {"rejecting", "cupsreject", "cupsaccept",
         "The printer \"QuimblyTest\" did not accept the print job: Destination \"QuimblyTest\" "
         "is not accepting jobs. (Out of paper for the test)"},
        {"disabled", "cupsdisable", "cupsenable",
         "The printer \"QuimblyTest\" is stopped: Out of paper for the test."},
    };
    const QString file = dir.file(QStringLiteral("Quimbly.TMP"));
    samples::WriteReportFile(file, preview_test::YearsCase(120));
    for (const Queue& queue : queues) {
        SCOPED_TRACE(queue.what);
        RunTool(QLatin1String(queue.stop),
                {QStringLiteral("-r"), QStringLiteral("Out of paper for the test"),
                 QStringLiteral("QuimblyTest")});
        struct Restart {
            const char* command;
            ~Restart() { RunTool(QLatin1String(command), {QStringLiteral("QuimblyTest")}); }
        } restart{queue.restart};
        const int jobsBefore = JobCount();

        PointAt(file);
        Showing([&] { ExpectPrintRefused(QLatin1String(queue.message)); });
        EXPECT_EQ(JobCount(), jobsBefore);
    }
}

// Printer Setup is a set-up: its caption, an OK button, no page range and no word of
// printing; the copies chosen in it are the engine's.
TEST_F(CupsPrinting, PrinterSetupIsASetUpDialog) {
    const QRegularExpression printWord(QStringLiteral("\\bprint(ing)?\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    bool confirmed = false;
    ASSERT_TRUE(RunWithModal(
        [&] { confirmed = reporting::PrinterDevice::Global().SetupDialog(nullptr); },
        [&](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Printer Setup"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            ASSERT_NE(buttons->button(QDialogButtonBox::Ok), nullptr);
            EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
            QStringList texts;
            for (auto* w : dialog->findChildren<QAbstractButton*>())
                if (w->isVisibleTo(dialog))
                    texts << w->text();
            for (auto* w : dialog->findChildren<QLabel*>())
                if (w->isVisibleTo(dialog))
                    texts << w->text();
            for (auto* w : dialog->findChildren<QGroupBox*>())
                if (w->isVisibleTo(dialog))
                    texts << w->title();
            for (auto* w : dialog->findChildren<QTabWidget*>())
                for (int i = 0; i < w->count(); ++i)
                    texts << w->tabText(i);
            for (auto* w : dialog->findChildren<QComboBox*>())
                if (w->isVisibleTo(dialog))
                    for (int i = 0; i < w->count(); ++i)
                        texts << w->itemText(i);
            for (QString text : texts) {
                text.remove(QLatin1Char('&'));
                EXPECT_FALSE(printWord.match(text).hasMatch()) << text.toStdString();
            }
            auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
            ASSERT_NE(copies, nullptr);
            copies->setValue(3);
            buttons->button(QDialogButtonBox::Ok)->click();
        }));
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(reporting::PrinterDevice::Global().Copies(), 3);
    reporting::PrinterDevice::Global().Printer().setCopyCount(1);
}

TEST_F(NoPrinter, PrintingShowsTheNoPrinterBoxAndLeavesThePreviewAsItWas) {
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    const QString file = dir.file(QStringLiteral("Quimbly.TMP"));
    samples::WriteReportFile(file, preview_test::YearsCase(120));

    PointAt(file);
    Showing([&] {
        ExpectPrintRefused(QStringLiteral("No printers are defined, aborting print job."));
    });
}

// The chart says the same as the report when there is no printer.
TEST_F(NoPrinter, PrintingTheChartShowsTheSameNoPrinterBox) {
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    testing_support::ExpectQtWarning noRaise{QStringLiteral("does not support raise()")};
    std::unique_ptr<TfrmPlanner> window(
        ShowPlanner(nullptr, {{100000, 10000, 5, 3, 11}, {}, true, {}}));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->figuresCurrent(); }, testing_support::PatientMs));
    const auto box = testing_support::CaptureMessageBox([&] { window->mmPrint->trigger(); });
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, QStringLiteral("No printers are defined, aborting print job."));
    EXPECT_EQ(box->icon, QMessageBox::Critical);
}

} // namespace
