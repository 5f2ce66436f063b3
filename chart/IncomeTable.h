#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's other income and expenses, one item a row: its name, its amount a year (below
// zero for an expense), the first and last year of the plan it comes in, whether it rises with
// prices (the box's text says which: "rises with prices from year 1", or "paid as written
// every year"), and what money the amount is in: first-year money (what it is worth at the
// plan's start), or as paid in its first year (a pension quoted for the year it starts).
// Edited in place; the amounts and years in the program's masked fields, with their rules; the
// money in a list.

#include "stress/IncomeSchedule.h"

#include <QStyledItemDelegate>
#include <QTableWidget>

#include <vector>

namespace chart {

class IncomeTable : public QTableWidget {
    Q_OBJECT
public:
    enum Column { Name, Amount, First, Last, Rises, AmountIs, ColumnCount };

    // The two kinds of money an amount is in, as the "Amount is" column names them.
    static QString AmountIsText(bool asPaid);

    explicit IncomeTable(QWidget* parent = nullptr);

    void SetItems(const std::vector<stress::IncomeItem>& items);
    std::vector<stress::IncomeItem> Items() const;
    // A new item (a pension from year 1 to the plan's last) after the others, chosen for
    // editing; the chosen items removed.
    void AddItem(int N);
    void RemoveChosen();

signals:
    // An item was added, removed or edited.
    void itemsChanged();

private:
    void SetRow(int row, const stress::IncomeItem& item);
    // The rising box's text and tips, which follow it and the item's first year.
    void DescribeRow(int row);
    bool filling_ = false;
};

// Edits an amount or a year in a masked field.
class IncomeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

protected:
    // Enter takes a masked field's value whatever its text looks like to Qt's own check (the
    // mask's blanks): the field holds a number or nothing.
    bool eventFilter(QObject* editor, QEvent* event) override;
};

} // namespace chart
