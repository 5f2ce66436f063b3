#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The table of a historical source's windows, one retirement a row: the year it starts, the
// years it lasts, its lowest and ending balance and the largest first-year withdrawal that
// lasts, amounts in first-year money. Each column sorts by its figures, not by their text;
// choosing a row names its window, so the chart can pick its line out.

#include "stress/StressModel.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <vector>

class QSortFilterProxyModel;

namespace chart {

class WindowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Start, YearsLasted, Lowest, Ending, Largest, ColumnCount };
    // The role that gives a cell's figure as a number, for sorting.
    static constexpr int FigureRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;
    void SetWindows(std::vector<stress::WindowFigures> windows);
    const std::vector<stress::WindowFigures>& windows() const { return windows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<stress::WindowFigures> windows_;
};

class WindowsTable : public QTableView {
    Q_OBJECT
public:
    explicit WindowsTable(QWidget* parent = nullptr);

    void SetWindows(std::vector<stress::WindowFigures> windows);
    // The window (its place in the run's list, by start year) of a row as the table is now
    // sorted; -1 for none.
    int WindowAt(int row) const;
    // The window chosen, or -1.
    int chosenWindow() const;

signals:
    // A row was chosen (-1: none is).
    void windowChosen(int window);

private:
    WindowsModel* model_;
    QSortFilterProxyModel* sorted_;
};

} // namespace chart
