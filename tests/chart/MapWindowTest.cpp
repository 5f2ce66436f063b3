// SPDX-License-Identifier: GPL-3.0-or-later
// The Stress Test window's map view: worked out when shown, equal to the map of the inputs run
// apart, a cell's click setting W and the stock share (or the volatility), and Cancel.

#include "chart/MapView.h"
#include "chart/StressU.h"
#include "stress/SuccessMap.h"
#include "stress/UsHistory.h"
#include "tests/chart/StressWindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

using stress_window::StressWindowTest;

class MapWindowTest : public StressWindowTest {
protected:
    bool WaitForMap(int timeoutMs = testing_support::PatientMs) {
        return WaitForFigures(timeoutMs) &&
               QTest::qWaitFor([this] { return window->mapCurrent(); }, timeoutMs);
    }
};

TEST_F(MapWindowTest, TheMapIsTheModelsAndACellSetsItsInputs) {
    Open();
    Retype(window->edtPaths, QStringLiteral("1000"));
    ASSERT_TRUE(WaitForFigures());
    EXPECT_FALSE(window->mapCurrent()); // not worked out while not shown
    window->tabViews->setCurrentWidget(window->mapSuccess);
    ASSERT_TRUE(WaitForMap());

    stress::Source source;
    source.paths = 1000;
    const stress::Plan plan{100000, 10000, 5, 3, 11};
    const auto expected = stress::MapSuccess(plan, source, 90);
    ASSERT_TRUE(expected);
    ASSERT_TRUE(window->mapSuccess->map());
    EXPECT_EQ(*window->mapSuccess->map(), *expected);
    EXPECT_TRUE(window->mapSuccess->map()->volatilityRows);
    // W is 10 % of A, beyond the map: the nearest rate, 7 %, at σ 12 %.
    EXPECT_EQ(window->mapSuccess->planCell(), QPoint(20, 6));

    // 3.25 % at σ 16 %: W is 3,250.00 and σ 16.
    const QPoint centre = window->mapSuccess->CentreOf(5, 8);
    ASSERT_EQ(window->mapSuccess->CellAt(centre), QPoint(5, 8));
    QTest::mouseClick(window->mapSuccess, Qt::LeftButton, {}, centre);
    EXPECT_EQ(window->edtW->value(), 3250);
    EXPECT_EQ(window->edtSigma->value(), 16);
    ASSERT_TRUE(WaitForMap());
    EXPECT_EQ(window->mapSuccess->planCell(), QPoint(5, 8));
}

TEST_F(MapWindowTest, AHistorysRowsAreStockSharesAndTheMapCanBeCancelled) {
    Open();
    window->cbxSource->setFocus();
    QTest::keyClick(window->cbxSource, Qt::Key_Down);
    ASSERT_EQ(window->sourceKind(), TfrmStress::SourceKind::History);
    Retype(window->edtN, QStringLiteral("30"));
    window->tabViews->setCurrentWidget(window->mapSuccess);
    ASSERT_TRUE(WaitForMap());
    EXPECT_FALSE(window->mapSuccess->map()->volatilityRows);
    // Keys choose a cell too: one rate up and one share down from the plan's.
    const QPoint plan = window->mapSuccess->planCell();
    window->mapSuccess->setFocus();
    QTest::keyClick(window->mapSuccess, Qt::Key_Left);
    QTest::keyClick(window->mapSuccess, Qt::Key_Down);
    QTest::keyClick(window->mapSuccess, Qt::Key_Return);
    const double rate = window->mapSuccess->map()->rates[std::size_t(plan.x() - 1)];
    EXPECT_EQ(window->edtW->value(), std::llround(window->edtA->value() * rate) / 100.0);
    EXPECT_EQ(window->edtStocks->value(), 10.0 * (plan.y() - 1));

    // A lognormal map of many paths, cancelled: the figures stand.
    ASSERT_TRUE(WaitForMap());
    window->cbxSource->setFocus();
    QTest::keyClick(window->cbxSource, Qt::Key_Home);
    Retype(window->edtPaths, QStringLiteral("100000"));
    ASSERT_TRUE(WaitForFigures());
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return window->mapRunning(); }, testing_support::PatientMs));
    QTest::mouseClick(window->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(window->mapRunning());
    EXPECT_FALSE(window->mapCurrent());
    EXPECT_TRUE(window->figuresCurrent());
    EXPECT_EQ(window->lblStatus->text(),
              QStringLiteral("The map was cancelled; Run works it out."));
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return window->workers() == 0; }, testing_support::PatientMs));
}

// A map beyond the cap on its work is not worked out: the status says why, with the figures,
// and the figures themselves stand.
TEST_F(MapWindowTest, AMapBeyondItsWorksCapIsNotWorkedOut) {
    Open();
    window->tabViews->setCurrentWidget(window->mapSuccess);
    ASSERT_TRUE(WaitForMap());
    Retype(window->edtN, QStringLiteral("5"));
    Retype(window->edtPaths, QStringLiteral("1000000"));
    ASSERT_TRUE(WaitForFigures());
    EXPECT_FALSE(window->mapRunning());
    EXPECT_FALSE(window->mapCurrent());
    EXPECT_FALSE(window->mapSuccess->map().has_value());
    EXPECT_EQ(window->lblStatus->text(),
              QStringLiteral("The map would work out 1,155,000,000 path-years (231 cells of "
                             "1,000,000 paths of 5 years); a map works out at most "
                             "1,000,000,000."));
    EXPECT_TRUE(window->figuresCurrent());
    EXPECT_EQ(window->workers(), 0);
}

} // namespace
