// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/WindowsTable.h"

#include "platform/regional/NumberFormats.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>

namespace chart {

void WindowsModel::SetWindows(std::vector<stress::WindowFigures> windows) {
    beginResetModel();
    windows_ = std::move(windows);
    endResetModel();
}

int WindowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(windows_.size());
}

int WindowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WindowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const stress::WindowFigures& w = windows_[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<Column>(index.column());
    // Sorting reads this role, so a column sorts by its numbers rather than their text: years
    // lasted 9 comes before 10, where text would put "10" first.
    if (role == FigureRole) {
        switch (column) {
        case Start:
            return w.start;
        case YearsLasted:
            return w.yearsLasted;
        case Lowest:
            return w.lowestReal;
        case Ending:
            return w.endingReal;
        case Largest: // none under the spending rules that define no largest withdrawal
            // A window with no largest withdrawal gives an empty QVariant here, and its text
            // column shows a dash instead.
            return w.largestWithdrawal ? QVariant(*w.largestWithdrawal) : QVariant();
        default:
            return {};
        }
    }
    // Every cell, text or number, is right-aligned and centred vertically.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Screen readers get the same formatted text as the display; every other role gets nothing.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (column) {
    case Start:
        return QString::number(w.start);
    case YearsLasted:
        return QString::number(w.yearsLasted);
    case Lowest:
        // Amounts go through the regional currency format at any size, so the text follows the
        // locale's separators.
        return QString::fromStdString(regional::FormatCurrencyAnySize(w.lowestReal));
    case Ending:
        return QString::fromStdString(regional::FormatCurrencyAnySize(w.endingReal));
    case Largest:
        return w.largestWithdrawal
                   ? QString::fromStdString(regional::FormatCurrencyAnySize(*w.largestWithdrawal))
                   : QStringLiteral("\u2014");
    default:
        return {};
    }
}

QVariant WindowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display fall back to the base class's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (static_cast<Column>(section)) {
    case Start:
        return tr("Start");
    case YearsLasted:
        return tr("Years lasted");
    case Lowest:
        return tr("Lowest balance");
    case Ending:
        return tr("Ending balance");
    case Largest:
        return tr("Largest withdrawal");
    default:
        return {};
    }
}

WindowsTable::WindowsTable(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("tblWindows"));
    setAccessibleName(tr("Retirements by start year, in first-year money"));
    model_ = new WindowsModel(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    // The proxy compares FigureRole values, not display strings, so the currency text never
    // decides the order.
    sorted_->setSortRole(WindowsModel::FigureRole);
    setModel(sorted_);
    setSortingEnabled(true);
    // Rows first appear in start-year order, ascending.
    sortByColumn(WindowsModel::Start, Qt::AscendingOrder);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    setToolTip(tr("Amounts in first-year money. Choose a row to pick out its line on the chart."));
    // Any change of selection, including one that clears it, reports the window as an index into
    // the model's list, not the sorted row.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit windowChosen(chosenWindow()); });
}

void WindowsTable::SetWindows(std::vector<stress::WindowFigures> windows) {
    // The rows of other figures are another list: no row stays chosen.
    model_->SetWindows(std::move(windows));
    // After the reset no row is selected, and the selection signal may not fire for it, so -1 is
    // sent here to clear the chart's pick.
    emit windowChosen(-1);
}

int WindowsTable::WindowAt(int row) const {
    // Maps a sorted row back to the model's row: if Ending is sorted and the model's fourth window
    // sorts first, row 0 gives 3; a row past the end gives -1.
    const QModelIndex index = sorted_->mapToSource(sorted_->index(row, 0));
    return index.isValid() ? index.row() : -1;
}

int WindowsTable::chosenWindow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Single selection keeps at most one row in the list, so its front is the chosen one.
    return rows.isEmpty() ? -1 : WindowAt(rows.front().row());
}

} // namespace chart
