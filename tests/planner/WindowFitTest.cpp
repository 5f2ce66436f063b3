// SPDX-License-Identifier: GPL-3.0-or-later
// The planner window fits the screen's room, whatever the scale: never larger than the
// work area unless at its least size, its title bar on the screen, and its legend whole. CTest
// runs this also at QT_SCALE_FACTOR=2 (tests.cmake), where the offscreen screen has 400 x 300
// of room.

#include "chart/BalanceChart.h"
#include "chart/ChartLegend.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QScreen>
#include <QScrollArea>

namespace {

using stress_window::PlannerWindowTest;

void ExpectLegendWhole(const chart::ChartLegend* legend) {
    EXPECT_GE(legend->height(), legend->heightForWidth(legend->width()));
    EXPECT_GE(legend->width(), legend->minimumSizeHint().width());
    // Inside the window's client area.
    const QRect inWindow(legend->mapTo(legend->window(), QPoint(0, 0)), legend->size());
    EXPECT_TRUE(legend->window()->rect().contains(inWindow));
}

TEST_F(PlannerWindowTest, TheWindowFitsTheScreenWithItsTitleBarOnIt) {
    Open();
    const QRect room = window->screen()->availableGeometry();
    SCOPED_TRACE(
        QStringLiteral("screen room %1 x %2").arg(room.width()).arg(room.height()).toStdString());
    EXPECT_TRUE(room.contains(window->frameGeometry().topLeft()));
    const QSize size = window->size();
    SCOPED_TRACE(QStringLiteral("window %1 x %2, least %3 x %4")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(window->minimumSize().width())
                     .arg(window->minimumSize().height())
                     .toStdString());
    // Each side as large as the room, or as small as the window can be.
    EXPECT_TRUE(size.width() <= room.width() || size.width() == window->minimumWidth());
    EXPECT_TRUE(size.height() <= room.height() || size.height() == window->minimumHeight());
    // A 1280 x 1024 screen at twice the scale has 640 x 512 of room, less a title bar.
    EXPECT_LE(window->minimumSize().width(), 640);
    EXPECT_LE(window->minimumSize().height(), 480);
    ExpectLegendWhole(window->lgdBalance);

    // At its least size the inputs scroll and the legend takes more rows, still whole.
    window->resize(window->minimumSize());
    // Once the layout has taken the new size: the legend on more rows.
    const int row = QFontMetrics(window->lgdBalance->font()).height();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->lgdBalance->height() > row; },
                                testing_support::PatientMs));
    ExpectLegendWhole(window->lgdBalance);
    EXPECT_GE(window->sbxInputs->viewport()->width(),
              window->sbxInputs->widget()->minimumSizeHint().width());
}

} // namespace
