// SPDX-License-Identifier: GPL-3.0-or-later
// The planner window's map view: worked out when shown, equal to the map of the inputs run
// apart, the plan's cell outlined and every cell coloured where the view places it (read back
// from its picture), a cell's click setting W and the stock share (or the volatility), and
// Cancel.

#include "chart/MapView.h"
#include "planner/PlannerU.h"
#include "stress/SuccessMap.h"
#include "stress/UsHistory.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <optional>
#include <ostream>
#include <vector>

// Cells in failure messages.
void PrintTo(const QPoint& cell, std::ostream* out) {
    *out << "(" << cell.x() << ", " << cell.y() << ")";
}

namespace {

using stress_window::PlannerWindowTest;
using Kind = TfrmPlanner::SourceKind;

class MapWindowTest : public PlannerWindowTest {
protected:
    bool WaitForMap(int timeoutMs = testing_support::PatientMs) {
        return WaitForFigures(timeoutMs) &&
               QTest::qWaitFor([this] { return window->mapCurrent(); }, timeoutMs);
    }
};

// The cell the map outlines as it is drawn: the longest runs of black in the view's picture are
// the outline's top and bottom edges (the cells' labels are short strokes), so their bounds are
// the outlined rectangle; the view's own hit test names the cell at its middle and corners,
// which must agree. Nothing when no such rectangle is drawn or it spans cells.
std::optional<QPoint> OutlinedCell(chart::MapView* map) {
    const QImage image = map->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    const auto black = [](QRgb pixel) { return (pixel & 0xffffffu) == 0; };
    struct Run {
        int y, from, to; // [from, to)
    };
    std::vector<Run> runs;
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!black(line[x]))
                continue;
            const int from = x;
            while (x < image.width() && black(line[x]))
                ++x;
            runs.push_back({y, from, x});
            longest = std::max(longest, x - from);
        }
    }
    if (longest < 8 * ratio)
        return std::nullopt;
    QRect bounds;
    for (const Run& run : runs)
        if (run.to - run.from >= longest - 2)
            bounds |= QRect(run.from, run.y, run.to - run.from, 1);
    const QRectF outline(bounds.left() / ratio, bounds.top() / ratio, bounds.width() / ratio,
                         bounds.height() / ratio);
    const auto centre = map->CellAt(outline.center().toPoint());
    const QPointF inset(4, 4);
    if (!centre || map->CellAt((outline.topLeft() + inset).toPoint()) != centre ||
        map->CellAt((outline.bottomRight() - inset).toPoint()) != centre)
        return std::nullopt;
    return centre;
}

// Whether every cell is drawn, where the view's hit test places it, in the colour of its own
// share: read a few pixels in from its top left corner, clear of its label and any outline.
void ExpectCellsColouredByTheirShares(chart::MapView* map) {
    const QImage image = map->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const stress::SuccessMap& shown = *map->map();
    // The shares differ from the bottom row to the top, so a picture upside down would show.
    ASSERT_NE(shown.success.front(), shown.success.back());
    const QPoint step = map->CentreOf(1, 0) - map->CentreOf(0, 1);
    for (int row = 0; row < static_cast<int>(shown.rows.size()); ++row)
        for (int column = 0; column < static_cast<int>(shown.rates.size()); ++column) {
            const QPoint corner = map->CentreOf(column, row) - step / 2 + QPoint(5, 5);
            ASSERT_EQ(map->CellAt(corner), QPoint(column, row));
            const QColor drawn = image.pixelColor((QPointF(corner) * ratio).toPoint());
            const double share = shown.success[std::size_t(row)][std::size_t(column)];
            EXPECT_EQ(drawn.rgb(), chart::MapView::ShareColour(share).rgb())
                << "row " << row << ", column " << column << ", share " << share;
        }
}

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
    // W is 10 % of A, beyond the map: no cell is the plan's, and none is outlined.
    EXPECT_EQ(window->mapSuccess->planCell(), QPoint(-1, -1));
    EXPECT_EQ(OutlinedCell(window->mapSuccess), std::nullopt);

    // 3.25 % at σ 16 %: W is 3,250.00 and σ 16.
    const QPoint centre = window->mapSuccess->CentreOf(5, 8);
    ASSERT_EQ(window->mapSuccess->CellAt(centre), QPoint(5, 8));
    QTest::mouseClick(window->mapSuccess, Qt::LeftButton, {}, centre);
    EXPECT_EQ(window->edtW->value(), 3250);
    EXPECT_EQ(window->edtSigma->value(), 16);
    ASSERT_TRUE(WaitForMap());
    EXPECT_EQ(window->mapSuccess->planCell(), QPoint(5, 8));
}

// The plan's cell is outlined where the map draws it, for every source: W at 4 % of A is the
// ninth rate (2 % in steps of 0.25 %); the row is the volatility for the lognormal model and the
// stock share for a table of stocks and bonds, the built-in one or a file's.
TEST_F(MapWindowTest, ThePlansCellIsOutlinedInItsRowAndColumnForEverySource) {
    Open();
    Retype(window->edtPaths, QStringLiteral("1000"));
    Retype(window->edtW, QStringLiteral("4000"));
    Retype(window->edtN, QStringLiteral("30"));
    const QString mixed = dir.file(QStringLiteral("mixed.csv"));
    QByteArray rows = "year,stocks,bonds,inflation\n";
    for (int year = 1981; year <= 2020; ++year)
        rows += QByteArray::number(year) + (year % 4 ? ",14,3,3\n" : ",-25,5,4\n");
    WriteFile(mixed, rows);
    window->tabViews->setCurrentWidget(window->mapSuccess);
    const struct {
        const char* name;
        Kind kind;
        const char* stocks; // typed when the source takes a stock share
        QPoint cell;        // column, row
    } cases[] = {
        {"lognormal, sigma 12 %", Kind::Lognormal, nullptr, {8, 6}},
        {"the built-in history, 30 % in stocks", Kind::History, "30", {8, 3}},
        {"a file of stocks and bonds, 40 % in stocks", Kind::File, "40", {8, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == Kind::File)
            ASSERT_TRUE(window->LoadReturnsFile(mixed));
        else if (c.kind == Kind::History)
            window->UseHistory();
        ASSERT_EQ(window->sourceKind(), c.kind);
        if (c.stocks)
            Retype(window->edtStocks, QString::fromLatin1(c.stocks));
        ASSERT_TRUE(WaitForMap());
        EXPECT_EQ(window->mapSuccess->map()->volatilityRows, c.kind == Kind::Lognormal);
        EXPECT_EQ(window->mapSuccess->planCell(), c.cell);
        EXPECT_EQ(OutlinedCell(window->mapSuccess), c.cell);
        ExpectCellsColouredByTheirShares(window->mapSuccess);
    }
    // A cell of the file's map sets W and the stock share.
    const QPoint centre = window->mapSuccess->CentreOf(5, 7);
    QTest::mouseClick(window->mapSuccess, Qt::LeftButton, {}, centre);
    EXPECT_EQ(window->edtW->value(), 3250);
    EXPECT_EQ(window->edtStocks->value(), 70);
    EXPECT_EQ(window->edtSigma->value(), 12);
    ASSERT_TRUE(WaitForMap());
    EXPECT_EQ(window->mapSuccess->planCell(), QPoint(5, 7));
    EXPECT_EQ(OutlinedCell(window->mapSuccess), QPoint(5, 7));
}

TEST_F(MapWindowTest, AHistorysRowsAreStockSharesAndTheMapCanBeCancelled) {
    Open();
    window->cbxSource->setFocus();
    QTest::keyClick(window->cbxSource, Qt::Key_Down);
    ASSERT_EQ(window->sourceKind(), TfrmPlanner::SourceKind::History);
    Retype(window->edtN, QStringLiteral("30"));
    window->tabViews->setCurrentWidget(window->mapSuccess);
    ASSERT_TRUE(WaitForMap());
    EXPECT_FALSE(window->mapSuccess->map()->volatilityRows);
    // Keys choose a cell too, from the one nearest to a plan beyond the map (W at 10 % of A,
    // stocks 75: 7 % and its own row of 75 %): one rate down and one share down.
    EXPECT_EQ(window->mapSuccess->planCell(), QPoint(-1, -1));
    EXPECT_EQ(window->mapSuccess->map()->rows[8], 75);
    window->mapSuccess->setFocus();
    QTest::keyClick(window->mapSuccess, Qt::Key_Left);
    QTest::keyClick(window->mapSuccess, Qt::Key_Down);
    QTest::keyClick(window->mapSuccess, Qt::Key_Return);
    EXPECT_EQ(window->edtW->value(), std::llround(window->edtA->value() * 6.75) / 100.0);
    EXPECT_EQ(window->edtStocks->value(), 70);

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
