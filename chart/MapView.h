#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The map of what survives: a cell per first-year withdrawal rate (columns) and stock share or
// volatility (rows), coloured from red (few paths last) to green (all do) and labelled with
// its percentage; the plan's own cell outlined. Clicking a cell (or Enter on the cell chosen
// with the arrow keys) asks for its inputs.

#include "stress/SuccessMap.h"

#include <QWidget>

#include <optional>

namespace chart {

class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);

    // The map drawn, or none; `planRate` (percent of A) and `planRow` place the plan's cell.
    void ShowMap(const stress::SuccessMap& map, double planRate, double planRow);
    void Clear();
    // Drawn faded while the map is not that of the inputs shown.
    void SetCurrent(bool current);
    const std::optional<stress::SuccessMap>& map() const { return map_; }
    // The plan's cell and the cell chosen by the keys, as (row, column); -1 for none.
    QPoint planCell() const { return planCell_; }
    // The cell at a point of the widget, as (column, row), if there is one there.
    std::optional<QPoint> CellAt(const QPoint& point) const;
    // The centre of a cell (column, row), where a click chooses it.
    QPoint CentreOf(int column, int row) const;
    // A cell's colour for a share of paths from 0 to 1.
    static QColor ShareColour(double share);

signals:
    // A cell was chosen: its rate (percent of A) and row value.
    void cellChosen(double ratePercent, double row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QRectF Grid() const;
    std::optional<stress::SuccessMap> map_;
    QPoint planCell_{-1, -1}; // x: column, y: row
    QPoint keyCell_{-1, -1};
    bool current_ = true;
};

} // namespace chart
