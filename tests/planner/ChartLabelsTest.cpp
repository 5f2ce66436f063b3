// SPDX-License-Identifier: GPL-3.0-or-later
// The chart and the figures say what they show: amounts as paid, a year's figures where the
// pointer rests, amounts of any size in the currency, and "1 year" for one.

#include "chart/BalanceChart.h"
#include "chart/ChartLegend.h"
#include "platform/regional/RegionalSettings.h"
#include "tests/common/SampleSettings.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>

namespace {

// Adds hovering over the balance chart to the planner window fixture.
class ChartLabelsTest : public stress_window::PlannerWindowTest {
protected:
    // The pointer moved over the chart's viewport, no button held.
    void PointAt(const QPoint& point) {
        QWidget* viewport = window->chtBalance->viewport();
        // The global position is derived from the viewport, so the event matches a real pointer at
        // that point.
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers synchronously, but the label it updates is still awaited below.
        QApplication::sendEvent(viewport, &move);
    }
};

TEST_F(ChartLabelsTest, TheValueAxisSaysTheAmountsAreAsPaid) {
    Open();
    EXPECT_EQ(window->chtBalance->valueAxis()->titleText(),
              QStringLiteral("Balance at end of year, as paid (nominal)"));
    QStringList names;
    // Legend names are collected in the legend's order, and the comparison checks that order too.
    for (const chart::LegendEntry& entry : window->lgdBalance->Entries())
        names << entry.name;
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("10th to 90th percentile"),
                           QStringLiteral("25th to 75th percentile"), QStringLiteral("Median"),
                           QStringLiteral("Every year at R (the report)")}));
}

// With no volatility every path is the report's schedule; the worked example's balance at the
// end of year 5 is 66,199.22 (the report's row).
TEST_F(ChartLabelsTest, PointingAtAYearShowsItsFigures) {
    Open();
    // A volatility of 0 makes every percentile equal the schedule, so one amount fills the whole
    // line.
    Retype(window->edtSigma, QStringLiteral("0"));
    ASSERT_TRUE(WaitForFigures());
    const QString hint = QStringLiteral("Point at a year to see its figures.");
    EXPECT_EQ(window->lblPointed->text(), hint);
    PointAt(window->chtBalance->PointOf(5));
    const QString year5 = QStringLiteral(
        "Year 5: 10th percentile $66,199.22, 25th $66,199.22, median $66,199.22, 75th "
        "$66,199.22, 90th $66,199.22; every year at R $66,199.22; run out by then: 0.00% of "
        "paths");
    // The pointed label may change after the event returns, so it is polled up to PatientMs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->lblPointed->text() == year5; },
                                testing_support::PatientMs))
        << window->lblPointed->text().toStdString();
    EXPECT_EQ(QToolTip::text(), year5);
    // Off the years, the hint again.
    PointAt(QPoint(1, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->lblPointed->text() == hint; },
                                testing_support::PatientMs))
        << window->lblPointed->text().toStdString();
    // Figures that are not the fields' are not read off the chart.
    PointAt(window->chtBalance->PointOf(5));
    ASSERT_EQ(window->lblPointed->text(), year5);
    // W is changed without waiting for new figures, so the chart's figures no longer match the
    // fields; the label falls back to the hint at once and stays there even when another year is
    // pointed at.
    Retype(window->edtW, QStringLiteral("9000"));
    EXPECT_EQ(window->lblPointed->text(), hint);
    PointAt(window->chtBalance->PointOf(6));
    EXPECT_EQ(window->lblPointed->text(), hint);
}

// Balances of 10^39 and more: every label of the value axis is an amount in the currency.
TEST_F(ChartLabelsTest, LargeAmountsKeepTheCurrency) {
    // Saved here and put back after the loop, since each region replaces the process-wide
    // settings.
    const regional::RegionalSettings previous = regional::RegionalSettings::Current();
    const struct {
        regional::RegionalSettings settings;
        const char* symbol;
    } regions[] = {{regional::RegionalSettings::UnitedStates(), "$"},
                   {samples::European(), "\u20ac"}};
    for (const auto& region : regions) {
        SCOPED_TRACE(region.symbol);
        regional::RegionalSettings::SetCurrent(region.settings);
        OpenAfter(samples::MakeCase(qARIN, 1e9, 1000, 99.99, 0, 100));
        ASSERT_TRUE(WaitForFigures());
        const QStringList labels = window->chtBalance->valueAxis()->categoriesLabels();
        ASSERT_FALSE(labels.isEmpty());
        // The top label of such a large axis is written with an exponent ("E").
        EXPECT_TRUE(labels.last().contains(QLatin1Char('E'))) << labels.last().toStdString();
        for (const QString& label : labels)
            EXPECT_TRUE(label.contains(QString::fromUtf8(region.symbol))) << label.toStdString();
        PointAt(window->chtBalance->PointOf(100));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->lblPointed->text().startsWith(QStringLiteral("Year 100: ")); },
            2000));
        // The pointed figures for year 100 must not contain " 1E".
        EXPECT_FALSE(window->lblPointed->text().contains(QStringLiteral(" 1E")))
            << window->lblPointed->text().toStdString();
        // Closed so the next region opens a fresh window.
        window->close();
    }
    regional::RegionalSettings::SetCurrent(previous);
}

TEST_F(ChartLabelsTest, OneYearIsOneYear) {
    Open();
    // With N of 1 the texts use the singular "1 year".
    Retype(window->edtN, QStringLiteral("1"));
    ASSERT_TRUE(WaitForFigures());
    EXPECT_TRUE(
        window->lblSuccess->text().startsWith(QStringLiteral("Chance the money lasts 1 year: ")));
    EXPECT_TRUE(window->lblSafe->text().startsWith(
        QStringLiteral("Safe withdrawal (lasts 1 year in 90.00% of paths): ")));

    const QString returns = dir.file(QStringLiteral("one.csv"));
    // A returns file with a single row covers only the year 2001.
    WriteFile(returns, "2001,5,2\n");
    ASSERT_TRUE(window->LoadReturnsFile(returns));
    ASSERT_TRUE(WaitForFigures());
    EXPECT_TRUE(window->lblSource->text().startsWith(
        QStringLiteral("Returns from one.csv, 2001 to 2001 (1 year): ")))
        << window->lblSource->text().toStdString();
    // Two years are now needed from a one-year file, so no figures come.
    Retype(window->edtN, QStringLiteral("2"));
    // The check waits for the debounced recompute to fire and finish, and does not wait for
    // figures.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !DebouncePending() && !window->running(); }));
    EXPECT_TRUE(window->lblStatus->text().startsWith(
        QStringLiteral("The returns file has 1 year; 2 are needed.")))
        << window->lblStatus->text().toStdString();
}

} // namespace
