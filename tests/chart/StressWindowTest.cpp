// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test window, opened from the main window's Tools menu and driven as a user would.

#include "chart/BalanceChart.h"
#include "chart/StressU.h"

#include "app/MainU.h"
#include "app/StressTestOpener.h"
#include "input/InputU.h"
#include "platform/entry/NumericField.h"
#include "platform/reporting/PrinterDevice.h"
#include "stress/StressModel.h"
#include "tests/common/SampleCases.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WindowsFixture.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <QtTest/QTest>

#include <gtest/gtest.h>

using testing_support::CaptureMessageBox;

namespace {

// Fixture for the stress test window. Each test calls Open first, which sets window, and the
// helpers below then read the window's fields and state through that pointer.
class StressWindowTest : public testing_support::MainWindowShownTest {
protected:
    // Null until Open finds the window among the main window's children by its object name. As a
    // child of the main window it belongs to it, and the fixture never deletes it.
    TfrmStress* window = nullptr;
    // Bringing the window forward is not something the offscreen platform does.
    testing_support::ExpectQtWarning noRaise{QStringLiteral("does not support raise()")};

    // Opens the window with Ctrl+T on the main window after a calculation of the worked
    // example, and waits for its first figures.
    void Open() {
        // The window is linked in here; the program loads it as a module (tests/e2e).
        app::SetStressTestEntry(&quimbly_show_stress_test);
        // The worked example gives the window its fields: the first test reads A 100,000, W
        // 10,000, R 5, I 3 and N 11 back from them.
        frmInput->DrawdownCase = samples::WorkedExample();
        // The key goes to the main window as a user's shortcut would. The entry is set just above
        // so that the shortcut has a window to open.
        QTest::keyClick(frmMain, Qt::Key_T, Qt::ControlModifier);
        // Found by its object name under the main window, the same search that the later test uses
        // to count windows after a second Ctrl+T.
        window = frmMain->findChild<TfrmStress*>(QStringLiteral("frmStress"));
        ASSERT_NE(window, nullptr);
        // Waits until the window is on screen, so that key and mouse events sent later reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Open returns only once the first run's figures are shown, so every test starts from a
        // settled window.
        ASSERT_TRUE(WaitForFigures());
    }

    // Returns true once no run is going, some result is shown and no debounce timer is waiting, or
    // false after timeoutMs (20 s by default). A shown result alone is not enough: right after a
    // change it is still the previous run's, until the pending timer fires and a new run starts
    // and ends.
    bool WaitForFigures(int timeoutMs = 20000) {
        // Without this turn of the event loop, the condition could hold at once, before the
        // change's timer is active, and the old figures would pass as new ones.
        QTest::qWait(1); // lets a pending change start its wait
        return QTest::qWaitFor(
            [this] { return !window->running() && window->shownResult() && !DebouncePending(); },
            timeoutMs);
    }
    // Treats any active single-shot QTimer among the window's descendants (findChildren searches
    // recursively) as a change still waiting to start its run. Repeating timers are ignored, and
    // with no timers the answer is false.
    bool DebouncePending() const {
        for (auto* timer : window->findChildren<QTimer*>())
            if (timer->isSingleShot() && timer->isActive())
                return true;
        return false;
    }

    // What the model gives for the window's fields now, run here on one thread.
    stress::Result Expected(int threads = 1) const {
        // The plan takes the five fields in the order A, W, R, I, N. N's double is cut to an int,
        // so it must already be whole.
        const stress::Plan plan{window->edtA->value(), window->edtW->value(), window->edtR->value(),
                                window->edtI->value(), int(window->edtN->value())};
        stress::Source source;
        source.sigma = window->edtSigma->value();
        // Paths and seed are rounded to the nearest whole number with llround (halves away from
        // zero), and the seed is then taken as an unsigned 64-bit value.
        source.paths = std::llround(window->edtPaths->value());
        source.seed = std::uint64_t(std::llround(window->edtSeed->value()));
        // The thread count comes from the argument; every call here leaves it at 1.
        stress::RunControl control;
        control.threads = threads;
        // Run's result is dereferenced as given, so this is called only while the fields hold
        // values that the model accepts.
        return *stress::Run(plan, source, window->edtTarget->value(), control);
    }

    // Types as a user does: focus, select all, Delete to clear, then one key event per character,
    // so that the text goes through the field's own key handling. setValue is used elsewhere where
    // only the value matters.
    static void Retype(entry::NumericField* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
};

TEST_F(StressWindowTest, OpensFromTheToolsMenuWithTheLastCalculationAndItsFigures) {
    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quimbly Stress Test"));
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->edtA->value(), 100000);
    EXPECT_EQ(window->edtW->value(), 10000);
    EXPECT_EQ(window->edtR->value(), 5);
    EXPECT_EQ(window->edtI->value(), 3);
    EXPECT_EQ(window->edtN->value(), 11);
    EXPECT_EQ(window->edtSigma->value(), 12);
    EXPECT_EQ(window->edtPaths->value(), 10000);
    EXPECT_EQ(window->edtSeed->value(), 1);
    EXPECT_EQ(window->edtTarget->value(), 90);
    // The field's text is the value as money, with thousands grouping and two decimals; trimmed()
    // drops any spaces around it.
    EXPECT_EQ(window->edtA->text().trimmed(), QStringLiteral("$100,000.00"));

    // The model, run here on one thread, must give exactly the result that the window shows.
    const stress::Result expected = Expected();
    EXPECT_EQ(*window->shownResult(), expected);
    // The success share is shown as a percentage with two decimals: a share of 0.8765 reads
    // "87.65%".
    EXPECT_EQ(window->lblSuccess->text(), QStringLiteral("Chance the money lasts 11 years: %1%")
                                              .arg(expected.success * 100, 0, 'f', 2));
    EXPECT_TRUE(window->lblSafe->text().startsWith(
        QStringLiteral("Safe withdrawal (lasts 11 years in 90.00% of paths): $")));

    // The chart: the report's schedule as one line, the median as another, and the bands.
    const auto schedule = ScheduleBalances({100000, 10000, 5, 3, 11});
    // One point per year from 0 to N, so N = 11 gives 12 points.
    const QList<QPointF> line = window->chtBalance->scheduleLine()->points();
    ASSERT_EQ(line.size(), 12);
    for (int year = 0; year <= 11; ++year) {
        // The x value is the year, and the y value is the schedule's balance for that year.
        EXPECT_EQ(line[year], QPointF(year, schedule[std::size_t(year)]));
        // The median line takes each year's p50, the outer band's lower edge its p10, and the
        // inner band's upper edge its p75.
        EXPECT_EQ(window->chtBalance->medianLine()->at(year).y(),
                  expected.balances[std::size_t(year)].p50);
        EXPECT_EQ(window->chtBalance->outerBand()->lowerSeries()->at(year).y(),
                  expected.balances[std::size_t(year)].p10);
        EXPECT_EQ(window->chtBalance->innerBand()->upperSeries()->at(year).y(),
                  expected.balances[std::size_t(year)].p75);
    }
    // No band falls below zero: a path that has run out counts as $0.
    EXPECT_TRUE(window->chtBalance->valueAxis()->categoriesLabels().contains(QStringLiteral("$0")));
    // Every year's 10th percentile is at least zero.
    for (const stress::BalanceBand& band : expected.balances)
        EXPECT_GE(band.p10, 0);

    // Ctrl+T again brings the same window forward.
    QTest::keyClick(frmMain, Qt::Key_T, Qt::ControlModifier);
    // A second window here would make this count 2.
    EXPECT_EQ(frmMain->findChildren<TfrmStress*>().size(), 1);
}

// Two changes follow the start of a large run. The shown result must belong to the last values,
// not to any earlier run.
TEST_F(StressWindowTest, RecomputesAfterTypingAndTheNewestRunWins) {
    Open();
    // N is set directly to 40 while the paths are typed, so the run that starts has a million
    // paths over 40 years.
    window->edtN->setValue(40);
    Retype(window->edtPaths, QStringLiteral("1000000"));
    // Waits up to 5 s for the large run to begin, so that the next change lands during it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->running(); }, 5000));
    // A change while the large run goes on: it must never show the large run's figures.
    Retype(window->edtPaths, QStringLiteral("2000"));
    // A second change right after the retype; the test then expects one result that reflects both.
    window->edtSigma->setValue(20);
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->edtSigma->value(), 20);
    // A count of 2000 paths shows that the figures come from neither the million-path run nor a
    // run between the two changes.
    EXPECT_EQ(window->shownResult()->paths, 2000);
    EXPECT_EQ(*window->shownResult(), Expected());
    QTest::qWait(200); // nothing stale arrives later
    // Comparing again after the wait shows that no late result from an earlier run replaced the
    // figures.
    EXPECT_EQ(*window->shownResult(), Expected());
}

TEST_F(StressWindowTest, CancelStopsTheRunAndKeepsTheFiguresShown) {
    Open();
    // The figures from Open, which a cancelled run must leave as they are.
    const stress::Result before = *window->shownResult();
    // 100 years and a million paths keep the run going long enough to click Cancel during it.
    window->edtN->setValue(100);
    Retype(window->edtPaths, QStringLiteral("1000000"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->running(); }, 5000));
    // The progress bar is visible only while a run goes on.
    EXPECT_TRUE(window->pbRun->isVisible());
    QTest::mouseClick(window->btnCancel, Qt::LeftButton);
    // Checked at once, with no wait: the click itself ends the run and hides the progress bar and
    // the Cancel button.
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(window->pbRun->isVisible());
    EXPECT_FALSE(window->btnCancel->isVisible());
    // After 300 ms the figures are still the old ones, so no result from the cancelled run reached
    // the window.
    QTest::qWait(300);
    EXPECT_EQ(*window->shownResult(), before);
}

TEST_F(StressWindowTest, FieldOutOfRangeIsNamedAndNothingRuns) {
    Open();
    // 999 is one below the smallest number of paths allowed, 1,000.
    Retype(window->edtPaths, QStringLiteral("999"));
    // Half a second for the change to be handled. By then no run has started, and the status names
    // the field and its range.
    QTest::qWait(500);
    EXPECT_FALSE(window->running());
    EXPECT_EQ(window->lblStatus->text(),
              QStringLiteral("The paths must be from 1,000 to 1,000,000."));
}

TEST_F(StressWindowTest, SavesTheChartAsPngOrPdfAndNamesTheFileThatFails) {
    Open();
    // SaveChart returns true on success, and the file's extension chooses the format.
    ASSERT_TRUE(window->SaveChart(dir.file(QStringLiteral("chart.png"))));
    QImage image(dir.file(QStringLiteral("chart.png")));
    EXPECT_FALSE(image.isNull());
    // The image has the chart's size in device pixels: its size in logical pixels times the device
    // pixel ratio.
    EXPECT_EQ(image.size(), window->chtBalance->size() * window->chtBalance->devicePixelRatioF());

    // A capital extension still gives a PDF, so the extension is matched without regard to case.
    ASSERT_TRUE(window->SaveChart(dir.file(QStringLiteral("chart.PDF"))));
    QFile pdf(dir.file(QStringLiteral("chart.PDF")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Every PDF file begins with the five bytes "%PDF-".
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    // The folder "missing" does not exist in the work folder, so the file cannot be created.
    const QString bad = dir.file(QStringLiteral("missing/chart.png"));
    bool saved = true;
    // CaptureMessageBox runs the call and returns the message box it showed, if any.
    const auto box = CaptureMessageBox([&] { saved = window->SaveChart(bad); });
    ASSERT_TRUE(box.has_value());
    EXPECT_FALSE(saved);
    EXPECT_TRUE(box->text.startsWith(QStringLiteral("The chart could not be saved: ")))
        << box->text.toStdString();
    EXPECT_TRUE(box->text.contains(bad)) << box->text.toStdString();
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    // The failed save leaves no file behind.
    EXPECT_FALSE(QFile::exists(bad));
}

TEST_F(StressWindowTest, TheWindowKeepsDrawingWhileALargeReturnsFileIsRead) {
    Open();
    // N = 30 years per path.
    window->edtN->setValue(30);
    const QString large = dir.file(QStringLiteral("large.csv"));
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text;
        // 300,000 lines of year, return and inflation, one per year, all with the same figures.
        for (int year = 1; year <= 300000; ++year)
            text += QByteArray::number(year) + ",5.25,2.5\n";
        f.write(text);
    }
    // A timer of the window's thread ticks while the file is read: its events go on.
    int ticks = 0;
    // An interval of 0 makes the timer fire on each pass of the event loop, so ticks counts the
    // loop's turns on the window's thread while the file is read.
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start();
    ASSERT_TRUE(window->LoadReturnsFile(large));
    ticker.stop();
    // A count above zero shows that the event loop kept running during LoadReturnsFile instead of
    // waiting on it.
    EXPECT_GT(ticks, 0);
    ASSERT_TRUE(WaitForFigures());
    // Each path is 30 consecutive years of the file, with starting years 1 through 299,971:
    // 300,000 − 30 + 1 = 299,971 paths.
    EXPECT_EQ(window->shownResult()->paths, 300000 - 30 + 1);
}

TEST_F(StressWindowTest, ReturnsFromFileMakeThePathsAndABadFileKeepsTheSource) {
    Open();
    // N = 2: with three years in the file, this gives 3 − 2 + 1 = 2 paths.
    window->edtN->setValue(2);
    const QString good = dir.file(QStringLiteral("returns.csv"));
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The header line is skipped, leaving three years of data.
        f.write("year,return,inflation\n2001,25,0\n2002,-50,100\n2003,50,0\n");
    }
    window->edtA->setValue(1000);
    window->edtW->setValue(100);
    ASSERT_TRUE(window->LoadReturnsFile(good));
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->shownResult()->paths, 2);
    EXPECT_EQ(window->shownResult()->balances[2].p50, 375);
    // What was read, with its means and first rows: a file of fractions shows itself.
    const QString shown = QStringLiteral(
        "Returns from returns.csv, 2001 to 2003 (3 years): mean return 8.33%, mean inflation "
        "33.33%. First years (return, inflation): 2001: 25.00%, 0.00%; 2002: -50.00%, 100.00%; "
        "2003: 50.00%, 0.00%.");
    // The means are taken over the three rows: returns (25 − 50 + 50) / 3 = 8.33%, and inflation
    // (0 + 100 + 0) / 3 = 33.33%.
    EXPECT_EQ(window->lblSource->text(), shown);
    // While a file is the source, sigma has no use and its field is disabled.
    EXPECT_FALSE(window->edtSigma->isEnabled());

    const QString bad = dir.file(QStringLiteral("bad.csv"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The second line's return, "x", is not a number; the error names the file and that line.
        f.write("2001,25,0\n2002,x,0\n");
    }
    const auto box = CaptureMessageBox([&] { EXPECT_FALSE(window->LoadReturnsFile(bad)); });
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, QStringLiteral("%1: Line 2: \"x\" is not a number.").arg(bad));
    // The label still describes returns.csv: the failed load keeps the source the window had.
    EXPECT_EQ(window->lblSource->text(), shown);

    // The lognormal button brings back the model's paths, taken from the paths field (10,000), and
    // re-enables sigma's field.
    QTest::mouseClick(window->btnLognormal, Qt::LeftButton);
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->shownResult()->paths, 10000);
    EXPECT_TRUE(window->edtSigma->isEnabled());
}

TEST_F(StressWindowTest, PrintWithoutPrinterSaysSoAndEscapeCloses) {
    Open();
    // Makes the printer check find no printers, and restores it before the asserts, so that an
    // ASSERT leaving the test early cannot leave the override in place.
    reporting::PrinterDevice::Global().SetHasPrintersOverride(false);
    const auto box = CaptureMessageBox([&] { window->mmPrint->trigger(); });
    reporting::PrinterDevice::Global().SetHasPrintersOverride(std::nullopt);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, QStringLiteral("No printers are defined, aborting print job."));

    // The window must be active for the Escape key to reach it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    // Escape hides the window; the test checks visibility, not deletion.
    EXPECT_FALSE(window->isVisible());
}

} // namespace
