// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/IncomeTable.h"

#include "plan/PlanFields.h"
#include "plan/Utf8Text.h"
#include "platform/entry/NumericField.h"
#include "platform/regional/NumberFormats.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

// An amount as a plan holds it (an expense as far as the mask's minus goes), and a year as the
// years' field takes it.
const plan::NumberLimits& Amount = plan::IncomeAmountLimits;
// The years' own field gives the First and Last columns their range and mask, so an item's years
// keep the rules of the plan's N. In IncomeTable's own members Amount is the column; only the
// delegate sees these limits by that name.
const fields::StressField& Year = fields::FieldOf(fields::StressInput::N);

} // namespace

IncomeTable::IncomeTable(QWidget* parent) : QTableWidget(0, ColumnCount, parent) {
    setObjectName(QStringLiteral("tblIncome"));
    setAccessibleName(tr("Other income and expenses"));
    setHorizontalHeaderLabels({tr("Name"), tr("Amount a year"), tr("First year"), tr("Last year"),
                               tr("Rises with prices"), tr("Amount is")});
    // Each tip goes to both the tooltip and What's This; the header items exist only once the
    // labels above are set.
    const auto headerTip = [this](int column, const QString& tip) {
        horizontalHeaderItem(column)->setToolTip(tip);
        horizontalHeaderItem(column)->setWhatsThis(tip);
    };
    headerTip(Amount, tr("The amount a year, in first-year money (what it is worth at the plan's "
                         "start) unless \"Amount is\" says it is as paid in its first year; below "
                         "zero for an expense"));
    headerTip(Rises, tr("Ticked: the item rises with prices from year 1 (an amount in first-year "
                        "money is paid as the amount times the rise of prices since the start). "
                        "Unticked: it is paid as written every year"));
    // The tip's figure is 20,000 × 1.03⁴: four rises of prices between year 1 and year 5.
    headerTip(AmountIs,
              tr("First-year money: 20,000 from year 5 rising with prices at 3% is paid as "
                 "22,510.18 in year 5. As paid in its first year: 20,000 is paid in year 5 and "
                 "rises with prices from then, as a pension quoted for the year it starts"));
    // Parented to the table, which thus owns it; it gives the amounts and years their masked
    // fields and the money column its list.
    setItemDelegate(new IncomeDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // AnyKeyPressed: typing on a chosen cell opens its editor at once.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    // Every column after the name, by the enum's order, sizes to its contents; the name takes the
    // rest.
    for (int c = Amount; c < ColumnCount; ++c)
        horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    setToolTip(tr("Money that comes in (or, below zero, goes out) in some years of the plan"));
    // Filling rows and rewriting a row's texts raise itemChanged too; filling_ keeps those from
    // describing the row again and from reporting a change the user did not make.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* changed) {
        if (filling_)
            return;
        DescribeRow(changed->row());
        emit itemsChanged();
    });
}

// The delegate's list adds these in this order, so index 0 is first-year money and 1 is as paid;
// setEditorData and setModelData rely on it.
QString IncomeTable::AmountIsText(bool asPaid) {
    return asPaid ? tr("as paid in its first year") : tr("first-year money");
}

void IncomeTable::DescribeRow(int row) {
    QTableWidgetItem* rises = item(row, Rises);
    QTableWidgetItem* amountIs = item(row, AmountIs);
    QTableWidgetItem* first = item(row, First);
    // A row still being filled lacks some of its items; nothing to describe yet.
    if (!rises || !amountIs || !first)
        return;
    // The texts set here raise itemChanged, which would come back into this method; restoring
    // rather than clearing keeps filling_ set when SetItems or AddItem called it.
    const bool wasFilling = filling_;
    filling_ = true;
    const bool rising = rises->checkState() == Qt::Checked;
    const bool asPaid = amountIs->data(Qt::UserRole).toBool();
    // An amount as paid rises from its own first year; one in first-year money from year 1.
    const int from = asPaid ? first->data(Qt::EditRole).toInt() : 1;
    rises->setText(rising ? tr("rises with prices from year %1").arg(from)
                          : tr("paid as written every year"));
    rises->setToolTip(
        rising ? tr("Paid as the amount times the rise of prices since year %1").arg(from)
               : tr("Paid as written every year, whatever prices do"));
    amountIs->setText(AmountIsText(asPaid));
    amountIs->setToolTip(asPaid ? tr("The amount is what is paid in the item's first year")
                                : tr("The amount is in first-year money: what it is worth at the "
                                     "plan's start"));
    filling_ = wasFilling;
}

void IncomeTable::SetRow(int row, const stress::IncomeItem& item) {
    auto* name = new QTableWidgetItem(plan::Utf8Text(item.name));
    auto* amount = new QTableWidgetItem;
    // The amount and years are kept as numbers in the edit role, not as text, so Items reads them
    // back unchanged and the delegate formats them.
    amount->setData(Qt::EditRole, item.amount);
    amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* first = new QTableWidgetItem;
    first->setData(Qt::EditRole, item.firstYear);
    first->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* last = new QTableWidgetItem;
    last->setData(Qt::EditRole, item.lastYear);
    last->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* rises = new QTableWidgetItem;
    // No ItemIsEditable: the box is ticked, not typed in, and its text comes from DescribeRow.
    rises->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    rises->setCheckState(item.risesWithPrices ? Qt::Checked : Qt::Unchecked);
    setItem(row, Name, name);
    setItem(row, Amount, amount);
    setItem(row, First, first);
    setItem(row, Last, last);
    setItem(row, Rises, rises);
    // Set last, after the rising box and the first year, so DescribeRow below finds all three
    // items; the kind of money is a bool in the user role, its text DescribeRow's.
    auto* amountIs = new QTableWidgetItem;
    amountIs->setData(Qt::UserRole, item.amountAsPaid);
    setItem(row, AmountIs, amountIs);
    DescribeRow(row);
}

void IncomeTable::SetItems(const std::vector<stress::IncomeItem>& items) {
    filling_ = true;
    // Down to no rows first, so no old item survives into the new ones; loading sends no
    // itemsChanged.
    setRowCount(0);
    setRowCount(static_cast<int>(items.size()));
    for (int row = 0; row < rowCount(); ++row)
        SetRow(row, items[std::size_t(row)]);
    filling_ = false;
}

std::vector<stress::IncomeItem> IncomeTable::Items() const {
    std::vector<stress::IncomeItem> items;
    for (int row = 0; row < rowCount(); ++row) {
        stress::IncomeItem income;
        // Every cell holds an item, as SetRow leaves it; the name goes back as UTF-8.
        income.name = item(row, Name)->text().toStdString();
        income.amount = item(row, Amount)->data(Qt::EditRole).toDouble();
        income.firstYear = item(row, First)->data(Qt::EditRole).toInt();
        income.lastYear = item(row, Last)->data(Qt::EditRole).toInt();
        income.risesWithPrices = item(row, Rises)->checkState() == Qt::Checked;
        income.amountAsPaid = item(row, AmountIs)->data(Qt::UserRole).toBool();
        items.push_back(income);
    }
    return items;
}

void IncomeTable::AddItem(int N) {
    filling_ = true;
    const int row = rowCount();
    insertRow(row);
    // Name, amount 0, first year 1, last year the plan's N but at least 1 (so an N of 0 still
    // gives year 1), rising with prices.
    SetRow(row, {tr("Pension").toStdString(), 0, 1, std::max(1, N), true});
    filling_ = false;
    setCurrentCell(row, Name);
    // Sent once for the whole new row; the items set above were kept quiet by filling_.
    emit itemsChanged();
}

void IncomeTable::RemoveChosen() {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty() && currentRow() >= 0)
        rows << currentRow();
    // Highest first, so removing one row does not shift those still to go: with rows 2 and 5, 5
    // goes before 2 and 2 still names the same row.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows)
        removeRow(row);
    // Removing rows raises no itemChanged, so the change is reported here, and only when a row
    // went.
    if (!rows.isEmpty())
        emit itemsChanged();
}

QWidget* IncomeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const int column = index.column();
    // Two entries in AmountIsText's order, so the index is the stored bool.
    if (column == IncomeTable::AmountIs) {
        auto* money = new QComboBox(parent);
        money->addItem(IncomeTable::AmountIsText(false));
        money->addItem(IncomeTable::AmountIsText(true));
        return money;
    }
    if (column != IncomeTable::Amount && column != IncomeTable::First &&
        column != IncomeTable::Last)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* field = new entry::NumericField(parent);
    if (column == IncomeTable::Amount) {
        field->setDataType(entry::NumericType::Double);
        // Amount here is the plan's limits, not the table's column.
        field->setRange(Amount.low, Amount.high);
        field->setPictureMask(QString::fromLatin1(Amount.mask));
    } else {
        field->setDataType(entry::NumericType::LongInt);
        field->setRange(Year.low, Year.high);
        field->setPictureMask(QString::fromLatin1(Year.mask));
    }
    return field;
}

void IncomeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* money = qobject_cast<QComboBox*>(editor)) {
        money->setCurrentIndex(index.data(Qt::UserRole).toBool() ? 1 : 0);
        return;
    }
    if (auto* field = qobject_cast<entry::NumericField*>(editor)) {
        field->setValue(index.data(Qt::EditRole).toDouble());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void IncomeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    if (auto* money = qobject_cast<QComboBox*>(editor)) {
        // Setting the user role raises itemChanged, which rewrites the row's texts through
        // DescribeRow.
        model->setData(index, money->currentIndex() == 1, Qt::UserRole);
        return;
    }
    if (auto* field = qobject_cast<entry::NumericField*>(editor)) {
        const double value = field->value();
        // The field's value is clamped again here; a year is rounded first, so 4.6 stores 5, and
        // kept an int so Items and displayText treat it as a year.
        if (index.column() == IncomeTable::Amount)
            model->setData(index, std::clamp(value, Amount.low, Amount.high), Qt::EditRole);
        else
            model->setData(index,
                           static_cast<int>(std::clamp(std::round(value), Year.low, Year.high)),
                           Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool IncomeDelegate::eventFilter(QObject* editor, QEvent* event) {
    auto* field = qobject_cast<entry::NumericField*>(editor);
    if (field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter commits and closes at once and is eaten, before the default handling can
        // hold the edit back over the mask's blanks.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit commitData(field);
            emit closeEditor(field, QAbstractItemDelegate::NoHint);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

QString IncomeDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    // Only doubles, the amounts, show as money; the years are ints and fall to the default text.
    if (value.typeId() == QMetaType::Double)
        return QString::fromStdString(regional::FormatCurrencyAnySize(value.toDouble()));
    return QStyledItemDelegate::displayText(value, locale);
}

} // namespace chart
