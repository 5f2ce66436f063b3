// SPDX-License-Identifier: GPL-3.0-or-later
// Save Chart: the save dialog's kind is the file's kind and its extension; the page saved
// carries the plan and the figures; a PDF is on the regional paper when there is no printer;
// a file that cannot be written is told as the report's window tells it.

#include "chart/BalanceChart.h"
#include "platform/regional/RegionalPaper.h"
#include "platform/reporting/PrinterDevice.h"
#include "tests/common/PdfTools.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>

#include <optional>

namespace {

class ChartOutputTest : public stress_window::PlannerWindowTest {
protected:
    void SetUp() override {
        PlannerWindowTest::SetUp();
        home_ = qgetenv("HOME");
        qputenv("HOME", dir.path().toUtf8());
        reporting::PrinterDevice::Global().SetHasPrintersOverride(false);
    }
    void TearDown() override {
        reporting::PrinterDevice::Global().SetHasPrintersOverride(std::nullopt);
        regional::SetRegionalPaper(std::nullopt);
        qputenv("HOME", home_);
        PlannerWindowTest::TearDown();
    }

    // Save Chart from the menu: in the dialog, `filter` chosen and `typed` given; `after` runs
    // on a window that comes up next (an error box).
    void SaveFromMenu(const QString& filter, const QString& typed,
                      const std::function<void(QWidget*)>& after = {}) {
        std::vector<std::function<void(QWidget*)>> acts = {[&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Chart"));
            dialog->selectNameFilter(filter);
            dialog->selectFile(typed);
            static_cast<QDialog*>(dialog)->accept();
        }};
        if (after)
            acts.push_back(after);
        EXPECT_EQ(testing_support::RunWithModals([&] { window->mmSaveChart->trigger(); }, acts),
                  static_cast<int>(acts.size()));
    }

    static QByteArray Start(const QString& fileName, int size) {
        QFile f(fileName);
        return f.open(QIODevice::ReadOnly) ? f.read(size) : QByteArray();
    }

    QByteArray home_;
};

const QString Png = QStringLiteral("PNG image (*.png)");
const QString Pdf = QStringLiteral("PDF document (*.pdf)");

TEST_F(ChartOutputTest, TheFileIsOfTheKindChosenAndNamedForIt) {
    Open();
    const struct {
        const QString& filter;
        const char* typed;
        const char* written;
        QByteArray start;
    } cases[] = {
        {Pdf, "chart", "chart.pdf", "%PDF-"},
        {Png, "chart", "chart.png", "\x89PNG"},
        {Png, "picture.jpg", "picture.jpg.png", "\x89PNG"},
        {Png, "upper.PDF", "upper.PDF", "%PDF-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        SaveFromMenu(c.filter, dir.file(QLatin1String(c.typed)));
        EXPECT_EQ(Start(dir.file(QLatin1String(c.written)), c.start.size()), c.start);
    }
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("picture.jpg"))));
}

// The page names everything its figures depend on, so that it is complete on its own.
TEST_F(ChartOutputTest, TheSavedPageCarriesThePlanAndTheFigures) {
    Open();
    const QString pdf = dir.file(QStringLiteral("chart.pdf"));
    window->SaveChart(pdf, chart::ChartFileKind::Pdf);
    const QString text =
        pdf_tools::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    const QStringList expected = {
        QStringLiteral("Quimbly Planner"),
        QStringLiteral("Plan: starting amount (A) $100,000.00, withdrawal in year 1 (W) "
                       "$10,000.00, rate of return (R) 5.00%, inflation rate (I) 3.00%, years "
                       "(N) 11."),
        QStringLiteral("Returns: lognormal, mean R, volatility (σ) 12.00%; 10,000 paths, seed 1."),
        QStringLiteral("Target success: 90.00%."),
        QStringLiteral("Amounts as paid, in each year's money (nominal)."),
        window->lblSuccess->text(),
        window->lblYears->text(),
        window->lblSafe->text(),
        QStringLiteral("10th to 90th percentile"),
        QStringLiteral("25th to 75th percentile"),
        QStringLiteral("Median"),
        QStringLiteral("Every year at R (the report)"),
        QStringLiteral("Balance at end of year, as paid (nominal)"),
    };
    for (const QString& words : expected)
        EXPECT_TRUE(text.contains(words)) << words.toStdString() << "\n" << text.toStdString();

    // A returns file names itself in place of the model's volatility, paths and seed.
    window->edtN->setValue(2);
    const QString returns = dir.file(QStringLiteral("returns.csv"));
    WriteFile(returns, "2001,25,0\n2002,-50,100\n2003,50,0\n");
    ASSERT_TRUE(window->LoadReturnsFile(returns));
    ASSERT_TRUE(WaitForFigures());
    window->SaveChart(pdf, chart::ChartFileKind::Pdf);
    const QString fromFile =
        pdf_tools::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    EXPECT_TRUE(fromFile.contains(QStringLiteral(
        "Returns and inflation from the file returns.csv, 2001 to 2003 (3 years): every 2 years "
        "in a row is a path, 2 paths.")))
        << fromFile.toStdString();
}

// The PNG image is the same page: the chart at its size on the screen, with the plan above
// it and the legend below.
TEST_F(ChartOutputTest, ThePngImageIsThePageWithTheChartAtItsOwnSize) {
    Open();
    const QString png = dir.file(QStringLiteral("chart.png"));
    window->SaveChart(png, chart::ChartFileKind::Png);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    const qreal ratio = window->chtBalance->devicePixelRatioF();
    EXPECT_EQ(image.width(), qRound(window->chtBalance->width() * ratio));
    // Six lines of words above, a row or two of legend below.
    EXPECT_GT(image.height(), qRound((window->chtBalance->height() + 100) * ratio));
}

// Without a printer, the PDF is on the paper of the regional settings.
TEST_F(ChartOutputTest, WithoutAPrinterThePdfIsOnTheRegionalPaper) {
    Open();
    const struct {
        regional::PaperMillimetres paper;
        const char* size; // pdfinfo's, landscape
    } cases[] = {
        {regional::A4Paper, "842 x 595 pts (A4)"},
        {regional::LetterPaper, "792 x 612 pts (letter)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        regional::SetRegionalPaper(c.paper);
        const QString pdf = dir.file(QStringLiteral("chart.pdf"));
        window->SaveChart(pdf, chart::ChartFileKind::Pdf);
        EXPECT_EQ(pdf_tools::Info(pdf).value(QStringLiteral("Page size")), QLatin1String(c.size));
    }
}

// A full disk reads as it does in the report's window (SaveFromPreviewTest): the safe-write
// routine's words in the default error box, and nothing left behind.
TEST_F(ChartOutputTest, AFullDiskIsToldAsTheReportsWindowTellsIt) {
    Open();
    const QString small = dir.file(QStringLiteral("small"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("small")));
    testing_support::SmallFileSystem disk(small, QStringLiteral("size=16k"));
    ASSERT_TRUE(disk.Mounted()) << "mounting a small tmpfs failed";
    for (const QString& filter : {Pdf, Png}) {
        SCOPED_TRACE(filter.toStdString());
        const QString target = small + QStringLiteral("/chart.") +
                               (filter == Pdf ? QStringLiteral("pdf") : QStringLiteral("png"));
        std::optional<testing_support::MessageBoxSeen> box;
        SaveFromMenu(filter, target, [&](QWidget* w) {
            auto* message = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(message, nullptr);
            box = testing_support::MessageBoxSeen{
                message->windowTitle(), message->text(), message->icon(), {}};
            message->accept();
        });
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text,
                  QStringLiteral("Cannot write file \"%1\": No space left on device.").arg(target));
        EXPECT_EQ(box->title, QStringLiteral("Quimbly"));
        EXPECT_EQ(box->icon, QMessageBox::Critical);
        EXPECT_EQ(QDir(small).entryList(QDir::Files), QStringList{});
    }
}

} // namespace
