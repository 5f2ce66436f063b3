// SPDX-License-Identifier: GPL-3.0-or-later
// The map view on its own: the plan's outlined cell is the plan's own row and column (read
// back from the picture), the figure its selector shows by the rule, the columns whose
// first-year withdrawal the floor or ceiling changes, the axes in whole percent, and numbers at
// the view's font size or on hover.

#include "chart/MapView.h"
#include "stress/SuccessMap.h"

#include <QComboBox>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using chart::MapView;

// A map of the plan's grid with made-up figures: the share falls with the rate and rises with
// the row, and the spending falls with the row; no model run is needed to draw it.
stress::SuccessMap MadeUpMap(const stress::Plan& plan, const stress::Source& source) {
    stress::SuccessMap map = stress::MapGrid(plan, source);
    const std::size_t columns = map.rates.size(), rows = map.rows.size();
    map.success.assign(rows, std::vector<double>(columns));
    map.spendingP10Lowest = map.success;
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            map.success[r][c] = std::clamp(1.2 - map.rates[c] / 7 + 0.002 * map.rows[r], 0.0, 1.0);
            map.spendingP10Lowest[r][c] = map.withdrawals[c] * (1 - 0.004 * map.rows[r]);
        }
    for (const double W : map.withdrawals) {
        stress::Plan first = plan;
        first.W = W;
        map.firstYearSpending.push_back(stress::FirstYearSpending(first));
    }
    return map;
}

bool Dark(const QImage& image, QPointF at) {
    const QColor pixel = image.pixelColor((at * image.devicePixelRatio()).toPoint());
    return pixel.lightness() < 40;
}

// Whether the view draws a black frame around a cell: the middles of its four edges, 1.5
// pixels in, are black.
bool Outlined(const MapView& view, const QImage& image, int column, int row) {
    const QRectF cell = view.CellRect(column, row).adjusted(1.5, 1.5, -1.5, -1.5);
    return Dark(image, {cell.center().x(), cell.top()}) &&
           Dark(image, {cell.center().x(), cell.bottom()}) &&
           Dark(image, {cell.left(), cell.center().y()}) &&
           Dark(image, {cell.right(), cell.center().y()});
}

TEST(MapView, TheOutlinedCellIsThePlansOwnRowAndColumn) {
    const struct {
        const char* what;
        double W;
        bool lognormal;
        double row;
        double rate; // the plan's column's rate, or -1 for none
    } cases[] = {
        {"between steps: W 41,000 on 1,000,000, stocks 75", 41000, false, 75, 4.1},
        {"on steps: 4 %, stocks 60", 40000, false, 60, 4.0},
        {"between steps of volatility", 52345.67, true, 13, 5.234567},
        {"at the ends", 70000, false, 100, 7.0},
        {"outside the map", 100000, false, 75, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stress::Source source;
        if (!c.lognormal)
            source.history = stress::ReturnsTable{};
        (c.lognormal ? source.sigma : source.stockShare) = c.row;
        const stress::Plan plan{1000000, c.W, 6, 3, 30};
        MapView view;
        view.resize(900, 520);
        view.ShowMap(MadeUpMap(plan, source));
        const QImage image = view.grab().toImage();
        const QPoint cell = view.planCell();
        int outlined = 0;
        for (int r = 0; r < int(view.map()->rows.size()); ++r)
            for (int k = 0; k < int(view.map()->rates.size()); ++k)
                if (Outlined(view, image, k, r)) {
                    ++outlined;
                    EXPECT_EQ(QPoint(k, r), cell);
                }
        if (c.rate < 0) {
            EXPECT_EQ(cell, QPoint(-1, -1));
            EXPECT_EQ(outlined, 0);
            continue;
        }
        EXPECT_EQ(outlined, 1);
        ASSERT_GE(cell.x(), 0);
        ASSERT_GE(cell.y(), 0);
        EXPECT_NEAR(view.map()->rates[std::size_t(cell.x())], c.rate, 1e-9);
        EXPECT_EQ(view.map()->rows[std::size_t(cell.y())], c.row);
        // The view's hit test agrees with where the cell is drawn.
        EXPECT_EQ(view.CellAt(view.CentreOf(cell.x(), cell.y())), cell);
    }
}

TEST(MapView, TheFigureShownFollowsTheRuleUntilTheUserChooses) {
    stress::Source source;
    stress::Plan same{1000000, 40000, 6, 3, 30};
    stress::Plan guardrails = same;
    guardrails.rule = stress::SpendingRule::Guardrails;
    MapView view;
    view.resize(900, 520);
    QSignalSpy changed(&view, &MapView::figureChanged);
    view.ShowMap(MadeUpMap(same, source));
    EXPECT_EQ(view.figure(), MapView::Figure::Lasting);
    view.ShowMap(MadeUpMap(guardrails, source));
    EXPECT_EQ(view.figure(), MapView::Figure::Spending);
    EXPECT_EQ(view.figureSelector()->currentIndex(), 1);
    // Chosen by the user: kept for the next map under a rule of the same kind ...
    view.figureSelector()->setCurrentIndex(0);
    emit view.figureSelector()->activated(0);
    EXPECT_EQ(view.figure(), MapView::Figure::Lasting);
    guardrails.rule = stress::SpendingRule::Percent;
    view.ShowMap(MadeUpMap(guardrails, source));
    EXPECT_EQ(view.figure(), MapView::Figure::Lasting);
    // ... and the rule's default again under the first rule and back.
    view.ShowMap(MadeUpMap(same, source));
    view.ShowMap(MadeUpMap(guardrails, source));
    EXPECT_EQ(view.figure(), MapView::Figure::Spending);
    EXPECT_EQ(changed.count(), 3);
    // The cells say what they show: the spending in whole thousands, rounded down.
    const stress::SuccessMap& map = *view.map();
    const double spending = map.spendingP10Lowest[3][8];
    EXPECT_EQ(view.CellText(8, 3), QStringLiteral("%1k").arg(std::floor(spending / 1000)));
    EXPECT_EQ(view.CellColour(8, 3), MapView::ShareColour(spending / map.firstYearSpending[8]));
    // A floor's amount, a hair below it after the division by prices, reads as the floor.
    stress::SuccessMap floor = map;
    floor.spendingP10Lowest[3][8] = 29999.999999;
    floor.spendingP10Lowest[4][8] = 29499.5;
    view.ShowMap(floor);
    EXPECT_EQ(view.CellText(8, 3), QStringLiteral("30k"));
    EXPECT_EQ(view.CellText(8, 4), QStringLiteral("29k"));
    view.SetFigure(MapView::Figure::Lasting);
    EXPECT_NE(view.CellText(8, 3), QStringLiteral("30k"));
    EXPECT_EQ(view.CellColour(8, 3), MapView::ShareColour(map.success[3][8]));
}

// Under guardrails with a floor of 30,000 and a ceiling of 60,000 on 1,000,000, the columns of
// 2 % to 2.75 % spend the floor in year 1 and those of 6.25 % to 7 % the ceiling: marked, and
// each cell's hover says what the column is and what the rule spends.
TEST(MapView, ColumnsWhoseFirstYearTheFloorOrCeilingChangesAreMarked) {
    stress::Source source;
    stress::Plan plan{1000000, 40000, 6, 3, 30};
    plan.rule = stress::SpendingRule::Guardrails;
    plan.floor = 30000;
    plan.ceiling = 60000;
    MapView view;
    view.resize(900, 520);
    view.ShowMap(MadeUpMap(plan, source));
    for (int column = 0; column < 21; ++column) {
        const double rate = 2 + 0.25 * column;
        EXPECT_EQ(view.ColumnMarked(column), rate < 3 || rate > 6) << rate;
    }
    const QString ceiling = view.CellToolTip(20, 0);
    EXPECT_TRUE(ceiling.contains(QStringLiteral("First-year withdrawal 7% of A ($70,000.00)")))
        << ceiling.toStdString();
    EXPECT_TRUE(ceiling.contains(QStringLiteral("The rule spends $60,000.00 in year 1")))
        << ceiling.toStdString();
    const QString plain = view.CellToolTip(8, 6);
    EXPECT_FALSE(plain.contains(QStringLiteral("The rule spends"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("This is the plan."))) << plain.toStdString();
    // The band above the marked columns takes room: the grid starts lower than without it.
    MapView unmarked;
    unmarked.resize(900, 520);
    plan.floor = plan.ceiling = 0;
    unmarked.ShowMap(MadeUpMap(plan, source));
    for (int column = 0; column < 21; ++column)
        EXPECT_FALSE(unmarked.ColumnMarked(column));
    EXPECT_GT(view.CellRect(0, 10).top(), unmarked.CellRect(0, 10).top());
}

TEST(MapView, AxesReadInWholePercentAndNumbersAtTheFontsSizeOrOnHover) {
    const struct {
        double value;
        const char* text;
    } labels[] = {{100, "100%"}, {0, "0%"}, {2.25, "2.25%"},
                  {4.1, "4.1%"}, {7, "7%"}, {5.234567, "5.23%"}};
    for (const auto& l : labels)
        EXPECT_EQ(MapView::AxisPercent(l.value), QString::fromLatin1(l.text)) << l.value;
    stress::Source source;
    MapView view;
    view.resize(1000, 600);
    view.ShowMap(MadeUpMap({1000000, 40000, 6, 3, 30}, source));
    // At a window's size every cell's number fits at the view's own font ...
    for (int row = 0; row < 11; ++row)
        for (int column = 0; column < 21; ++column)
            EXPECT_TRUE(view.CellTextFits(column, row)) << column << ", " << row;
    // ... in a small view it does not, and hovering tells it.
    view.resize(300, 200);
    EXPECT_FALSE(view.CellTextFits(0, 0));
    const QString hover = view.CellToolTip(0, 10);
    EXPECT_TRUE(hover.contains(QStringLiteral("Chance the money lasts: ") + view.CellText(0, 10) +
                               QLatin1Char('%')))
        << hover.toStdString();
    EXPECT_TRUE(hover.contains(QStringLiteral("volatility 20%"))) << hover.toStdString();
}

} // namespace

