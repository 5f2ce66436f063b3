#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The map of what survives: a cell per first-year withdrawal rate (columns) and stock share or
// volatility (rows). A selector above the map chooses what each cell shows: the chance that the
// money lasts (red when few paths last, green when all do), or the lowest yearly spending at
// the 10th percentile in first-year money (coloured by its share of what the column spends in
// year 1); the second is the default under a rule whose spending follows the balance. Columns
// whose first-year withdrawal the floor or ceiling changes (or that re-solving replaces) are
// marked above the map with what the rule spends in year 1. The plan's own cell (its own column
// and row when it lies between the grid's steps) is outlined. A number too large for its cell
// is shown on hover, with the cell's other figures. Clicking a cell (or Enter on the cell
// chosen with the arrow keys) asks for its inputs.
//
// What the window tells it: ShowMap(map) with the map worked out for the plan (the map holds
// the plan's rule, each column's W and year-1 spending, and the plan's own column and row),
// SetCurrent while the inputs shown are not the map's, and Clear.

#include "stress/SuccessMap.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;

namespace chart {

class MapView : public QWidget {
    Q_OBJECT
public:
    // What each cell shows.
    enum class Figure { Lasting, Spending };
    Q_ENUM(Figure)

    explicit MapView(QWidget* parent = nullptr);

    // The map drawn; the plan's cell is the map's own (planColumn, planRow), none when the plan
    // lies outside the grid. The figure shown goes back to the rule's default when the rule
    // changes between spending that follows the balance and the first rule's.
    void ShowMap(const stress::SuccessMap& map);
    void Clear();
    // Drawn faded while the map is not that of the inputs shown.
    void SetCurrent(bool current);
    const std::optional<stress::SuccessMap>& map() const { return map_; }

    Figure figure() const { return figure_; }
    void SetFigure(Figure figure);
    // The selector above the map.
    QComboBox* figureSelector() const { return figureBox_; }

    // The plan's cell, as (column, row); (-1, -1) when the plan is no cell of the map.
    QPoint planCell() const { return planCell_; }
    // The cell at a point of the widget, as (column, row), if there is one there.
    std::optional<QPoint> CellAt(const QPoint& point) const;
    // The centre of a cell (column, row), where a click chooses it, and the cell's rectangle.
    QPoint CentreOf(int column, int row) const;
    QRectF CellRect(int column, int row) const;
    // Whether a column's first-year withdrawal is not what the rule spends in year 1.
    bool ColumnMarked(int column) const;
    // What a cell shows as its number, and what hovering over it tells.
    QString CellText(int column, int row) const;
    QString CellToolTip(int column, int row) const;
    // Whether a cell's number fits in it at the view's font (else it shows on hover only).
    bool CellTextFits(int column, int row) const;
    // A cell's colour for a share from 0 to 1.
    static QColor ShareColour(double share);
    // An axis label: a percentage with the decimals it needs ("100%", "4.1%", "2.25%").
    static QString AxisPercent(double value);
    // A cell's colour as drawn (unfaded) for the figure shown.
    QColor CellColour(int column, int row) const;

signals:
    // A cell was chosen: its rate (percent of A) and row value.
    void cellChosen(double ratePercent, double row);
    void figureChanged(chart::MapView::Figure figure);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QRectF Grid() const;
    // The height of the selector's strip, and of the band that marks columns.
    int SelectorHeight() const;
    qreal MarkBandHeight() const;
    void PlaceSelector();

    QLabel* figureLabel_;
    QComboBox* figureBox_;
    Figure figure_ = Figure::Lasting;
    // Whether the last map's rule spends by the balance (rules 2 to 4): the figure chosen stays
    // while the kind of rule does.
    std::optional<bool> ruleFollowsBalance_;
    std::optional<stress::SuccessMap> map_;
    QPoint planCell_{-1, -1}; // x: column, y: row
    QPoint keyCell_{-1, -1};
    bool current_ = true;
};

} // namespace chart
