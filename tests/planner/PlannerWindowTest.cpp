// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test window, opened from the main window's Tools menu and driven as a user would.

#include "chart/BalanceChart.h"
#include "planner/PlannerU.h"
#include "platform/reporting/PrinterDevice.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QComboBox>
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

using stress_window::PlannerWindowTest;

TEST_F(PlannerWindowTest, OpensFromTheToolsMenuWithTheLastCalculationAndItsFigures) {
    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quimbly Planner"));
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
    EXPECT_EQ(window->edtA->text().trimmed(), QStringLiteral("$100,000.00"));

    const stress::Result expected = Expected();
    EXPECT_EQ(*window->shownResult(), expected);
    EXPECT_EQ(window->lblSuccess->text(), QStringLiteral("Chance the money lasts 11 years: %1%")
                                              .arg(expected.success * 100, 0, 'f', 2));
    EXPECT_TRUE(window->lblSafe->text().startsWith(
        QStringLiteral("Safe withdrawal (lasts 11 years in 90.00% of paths): $")));

    // The chart: the report's schedule as one line, the median as another, and the bands.
    const auto schedule = ScheduleBalances({100000, 10000, 5, 3, 11});
    const QList<QPointF> line = window->chtBalance->scheduleLine()->points();
    ASSERT_EQ(line.size(), 12);
    for (int year = 0; year <= 11; ++year) {
        EXPECT_EQ(line[year], QPointF(year, schedule[std::size_t(year)]));
        EXPECT_EQ(window->chtBalance->medianLine()->at(year).y(),
                  expected.balances[std::size_t(year)].p50);
        EXPECT_EQ(window->chtBalance->outerBand()->lowerSeries()->at(year).y(),
                  expected.balances[std::size_t(year)].p10);
        EXPECT_EQ(window->chtBalance->outerBand()->upperSeries()->at(year).y(),
                  expected.balances[std::size_t(year)].p90);
        EXPECT_EQ(window->chtBalance->innerBand()->lowerSeries()->at(year).y(),
                  expected.balances[std::size_t(year)].p25);
        EXPECT_EQ(window->chtBalance->innerBand()->upperSeries()->at(year).y(),
                  expected.balances[std::size_t(year)].p75);
    }
    // No band falls below zero: a path that has run out counts as $0.
    EXPECT_TRUE(window->chtBalance->valueAxis()->categoriesLabels().contains(QStringLiteral("$0")));
    for (const stress::BalanceBand& band : expected.balances)
        EXPECT_GE(band.p10, 0);

    // Ctrl+T again brings the same window forward.
    QTest::keyClick(frmMain, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(frmMain->findChildren<TfrmPlanner*>().size(), 1);
}

TEST_F(PlannerWindowTest, RecomputesAfterTypingAndTheNewestRunWins) {
    Open();
    window->edtN->setValue(40);
    Retype(window->edtPaths, QStringLiteral("1000000"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->running(); }, testing_support::PatientMs));
    // A change while the large run goes on: it must never show the large run's figures.
    Retype(window->edtPaths, QStringLiteral("2000"));
    window->edtSigma->setValue(20);
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->edtSigma->value(), 20);
    EXPECT_EQ(window->shownResult()->paths, 2000);
    EXPECT_EQ(*window->shownResult(), Expected());
    // Nothing stale arrives later: every run has said its last word.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return window->workers() == 0; }, testing_support::PatientMs));
    EXPECT_EQ(*window->shownResult(), Expected());
}

TEST_F(PlannerWindowTest, TheWindowKeepsDrawingWhileALargeReturnsFileIsRead) {
    Open();
    window->edtN->setValue(30);
    const QString large = dir.file(QStringLiteral("large.csv"));
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text;
        for (int year = 1; year <= 300000; ++year)
            text += QByteArray::number(year) + ",5.25,2.5\n";
        f.write(text);
    }
    // A timer of the window's thread ticks while the file is read: its events go on.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start();
    ASSERT_TRUE(window->LoadReturnsFile(large));
    ticker.stop();
    EXPECT_GT(ticks, 0);
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->shownResult()->paths, 300000 - 30 + 1);
}

TEST_F(PlannerWindowTest, ReturnsFromFileMakeThePathsAndABadFileKeepsTheSource) {
    Open();
    window->edtN->setValue(2);
    const QString good = dir.file(QStringLiteral("returns.csv"));
    WriteFile(good, "year,return,inflation\n2001,25,0\n2002,-50,100\n2003,50,0\n");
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
    EXPECT_EQ(window->lblSource->text(), shown);
    // The file gives the returns and the inflation: what it does not use cannot be typed.
    for (auto* unused :
         {window->edtR, window->edtI, window->edtSigma, window->edtPaths, window->edtSeed})
        EXPECT_FALSE(unused->isEnabled()) << unused->objectName().toStdString();
    EXPECT_TRUE(window->edtN->isEnabled());

    const QString bad = dir.file(QStringLiteral("bad.csv"));
    WriteFile(bad, "2001,25,0\n2002,x,0\n");
    const auto box = CaptureMessageBox([&] { EXPECT_FALSE(window->LoadReturnsFile(bad)); });
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, QStringLiteral("%1: Line 2: \"x\" is not a number.").arg(bad));
    EXPECT_EQ(window->lblSource->text(), shown);

    // Back to the lognormal model in the source selector, by its keys.
    window->cbxSource->setFocus();
    QTest::keyClick(window->cbxSource, Qt::Key_Home);
    EXPECT_EQ(window->sourceKind(), TfrmPlanner::SourceKind::Lognormal);
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->shownResult()->paths, 10000);
    for (auto* used :
         {window->edtR, window->edtI, window->edtSigma, window->edtPaths, window->edtSeed})
        EXPECT_TRUE(used->isEnabled()) << used->objectName().toStdString();
}

TEST_F(PlannerWindowTest, PrintWithoutPrinterSaysSoAndEscapeCloses) {
    Open();
    reporting::PrinterDevice::Global().SetHasPrintersOverride(false);
    const auto box = CaptureMessageBox([&] { window->mmPrint->trigger(); });
    reporting::PrinterDevice::Global().SetHasPrintersOverride(std::nullopt);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, QStringLiteral("No printers are defined, aborting print job."));

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
