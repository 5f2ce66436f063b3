// SPDX-License-Identifier: GPL-3.0-or-later
// The income table says what money its amounts are in and what its box means, and keeps the
// choice of an amount as paid in its first year, edited in place from the keyboard.

#include "chart/IncomeTable.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using chart::IncomeTable;

// Builds an income item from the brace list of its first five fields, then sets amountAsPaid on
// its own.
stress::IncomeItem Item(const char* name, double amount, int first, int last, bool rises,
                        bool asPaid) {
    stress::IncomeItem item{name, amount, first, last, rises};
    item.amountAsPaid = asPaid;
    return item;
}

TEST(IncomeTable, EachRowSaysWhatMoneyItsAmountIsInAndWhatItsBoxMeans) {
    IncomeTable table;
    // Pension and Annuity differ only in their money; Rent does not rise, so the three rows cover
    // each box text and both kinds of money.
    const std::vector<stress::IncomeItem> items = {
        Item("Pension", 20000, 5, 30, true, false),
        Item("Annuity", 20000, 5, 30, true, true),
        Item("Rent", 6000, 1, 10, false, false),
    };
    table.SetItems(items);
    EXPECT_EQ(table.Items(), items);
    // Expected texts per row: in first-year money an amount rises from year 1 even when paid from
    // year 5, while one as paid rises from its own first year.
    const struct {
        const char* box;
        const char* money;
    } rows[] = {
        {"rises with prices from year 1", "first-year money"},
        {"rises with prices from year 5", "as paid in its first year"},
        {"paid as written every year", "first-year money"},
    };
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(table.item(row, IncomeTable::Rises)->text(), QLatin1String(rows[row].box));
        EXPECT_EQ(table.item(row, IncomeTable::AmountIs)->text(), QLatin1String(rows[row].money));
    }
    EXPECT_EQ(table.horizontalHeaderItem(IncomeTable::AmountIs)->text(),
              QStringLiteral("Amount is"));
    EXPECT_TRUE(table.horizontalHeaderItem(IncomeTable::Amount)
                    ->toolTip()
                    .contains(QStringLiteral("first-year money")));
    // The header's tooltip carries a worked amount for a year-5 start; only its text is checked
    // here.
    EXPECT_TRUE(table.horizontalHeaderItem(IncomeTable::AmountIs)
                    ->toolTip()
                    .contains(QStringLiteral("22,510.18 in year 5")));
    // Unticking the box changes what it says.
    QSignalSpy changed(&table, &IncomeTable::itemsChanged);
    // The spy is made first, so it counts only this untick, which must emit itemsChanged once.
    table.item(1, IncomeTable::Rises)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(table.item(1, IncomeTable::Rises)->text(),
              QStringLiteral("paid as written every year"));
    EXPECT_EQ(changed.count(), 1);
}

TEST(IncomeTable, TheMoneyIsChosenInPlaceAndKept) {
    IncomeTable table;
    // The table is shown and exposed so that editing opens a real editor and focus moves to it.
    table.resize(900, 300);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    table.AddItem(30);
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_FALSE(table.Items()[0].amountAsPaid);
    QSignalSpy changed(&table, &IncomeTable::itemsChanged);
    table.setCurrentCell(0, IncomeTable::AmountIs);
    table.editItem(table.item(0, IncomeTable::AmountIs));
    // The editor is found through the focus widget; null means the column opened no combo box.
    auto* money = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(money, nullptr);
    // Index 0 is first-year money; Down then Return picks the next entry, as paid.
    EXPECT_EQ(money->currentIndex(), 0);
    QTest::keyClick(money, Qt::Key_Down);
    QTest::keyClick(money, Qt::Key_Return);
    // The choice reaches Items only once the editor commits, so the test waits; the edit may emit
    // more than once, hence at least one signal.
    EXPECT_TRUE(QTest::qWaitFor([&] { return table.Items()[0].amountAsPaid; }));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(table.item(0, IncomeTable::AmountIs)->text(),
              QStringLiteral("as paid in its first year"));
}

} // namespace
