// SPDX-License-Identifier: GPL-3.0-or-later
// Spending rules and other income in the planner window: the fields each rule uses, the
// income table edited in its masked fields, the figures and the Spending view against the
// model run apart, and a plan with both kept in a file.

#include "chart/IncomeTable.h"
#include "chart/SpendingChart.h"
#include "fields/StressFigures.h"
#include "plan/PlanFile.h"
#include "planner/PlannerU.h"
#include "platform/entry/NumericField.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>

#include <algorithm>

namespace {

using stress_window::PlannerWindowTest;

class SpendingWindowTest : public PlannerWindowTest {
protected:
    void ChooseRule(stress::SpendingRule rule) {
        window->cbxRule->setFocus();
        QTest::keyClick(window->cbxRule, Qt::Key_Home);
        for (int k = 0; k < static_cast<int>(rule); ++k)
            QTest::keyClick(window->cbxRule, Qt::Key_Down);
    }
};

TEST_F(SpendingWindowTest, EachRuleTakesTheFieldsItUses) {
    Open();
    using stress::SpendingRule;
    for (auto* bound : {window->edtFloor, window->edtCeiling})
        EXPECT_FALSE(bound->isEnabled());
    ChooseRule(SpendingRule::Guardrails);
    for (auto* bound : {window->edtFloor, window->edtCeiling})
        EXPECT_TRUE(bound->isEnabled());
    EXPECT_TRUE(window->edtW->isEnabled());
    // With the history, re-solving takes R and I as the plan's assumptions, and no W.
    window->cbxSource->setFocus();
    QTest::keyClick(window->cbxSource, Qt::Key_Down);
    EXPECT_FALSE(window->edtR->isEnabled());
    ChooseRule(SpendingRule::Resolve);
    EXPECT_TRUE(window->edtR->isEnabled());
    EXPECT_TRUE(window->edtI->isEnabled());
    EXPECT_FALSE(window->edtW->isEnabled());
}

TEST_F(SpendingWindowTest, TheFiguresAndTheSpendingViewAreTheModels) {
    Open();
    Retype(window->edtPaths, QStringLiteral("2000"));
    ChooseRule(stress::SpendingRule::Guardrails);
    Retype(window->edtFloor, QStringLiteral("8000"));
    // An item added with its button and edited in place, in its masked fields.
    QTest::mouseClick(window->btnAddIncome, Qt::LeftButton);
    chart::IncomeTable* table = window->tblIncome;
    ASSERT_EQ(table->rowCount(), 1);
    table->setCurrentCell(0, chart::IncomeTable::Amount);
    table->editItem(table->item(0, chart::IncomeTable::Amount));
    auto* editor = qobject_cast<entry::NumericField*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("-2500"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(1); // the closed editor goes
    table->setCurrentCell(0, chart::IncomeTable::First);
    table->editItem(table->item(0, chart::IncomeTable::First));
    editor = qobject_cast<entry::NumericField*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("3"));
    QTest::keyClick(editor, Qt::Key_Return);
    const std::vector<stress::IncomeItem> items = table->Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].amount, -2500);
    EXPECT_EQ(items[0].firstYear, 3);
    EXPECT_EQ(items[0].lastYear, 11);
    ASSERT_TRUE(WaitForFigures());

    stress::Plan plan{100000, 10000, 5, 3, 11};
    plan.rule = stress::SpendingRule::Guardrails;
    plan.floor = 8000;
    plan.income = items;
    stress::Source source;
    source.paths = 2000;
    const stress::Result expected = *stress::Run(plan, source, 90);
    EXPECT_EQ(*window->shownResult(), expected);
    EXPECT_FALSE(expected.safeWithdrawal.has_value());
    EXPECT_EQ(window->lblSafe->text().toStdString(),
              fields::SafeWithdrawalSentence(11, 90, std::nullopt));
    EXPECT_EQ(window->lblSpending->text(),
              QStringLiteral("%1. %2.").arg(
                  QString::fromStdString(fields::LowestSpendingSentence(
                      expected.spendingP10Lowest, expected.spendingMedianLowest)),
                  QString::fromStdString(
                      fields::AverageSpendingSentence(expected.spendingMedianAverage))));
    ASSERT_EQ(window->chtSpending->medianLine()->count(), 11);
    EXPECT_EQ(window->chtSpending->medianLine()->at(4).y(), expected.spending[4].p50);

    // An item past the plan's years is named, and nothing runs.
    Retype(window->edtN, QStringLiteral("2"));
    ASSERT_TRUE(WaitUntilSettled());
    EXPECT_FALSE(window->figuresCurrent());
    EXPECT_TRUE(window->lblStatus->text().startsWith(
        QStringLiteral("The years of \"Pension\" must be from 1 to 2")))
        << window->lblStatus->text().toStdString();
}

// The Spending view's band runs from the 10th to the 90th percentile of each year's spending,
// around the median, and its axis reaches the band's top: against the model run apart, with a
// rule whose paths spend each their own way, so that the percentiles differ.
TEST_F(SpendingWindowTest, TheSpendingBandIsTheRunsTenthToNinetiethPercentile) {
    Open();
    Retype(window->edtPaths, QStringLiteral("2000"));
    ChooseRule(stress::SpendingRule::Percent);
    ASSERT_TRUE(WaitForFigures());
    stress::Plan plan{100000, 10000, 5, 3, 11};
    plan.rule = stress::SpendingRule::Percent;
    stress::Source source;
    source.paths = 2000;
    const stress::Result expected = *stress::Run(plan, source, 90);
    ASSERT_EQ(*window->shownResult(), expected);

    const QList<QPointF> low = window->chtSpending->band()->lowerSeries()->points();
    const QList<QPointF> high = window->chtSpending->band()->upperSeries()->points();
    const QList<QPointF> median = window->chtSpending->medianLine()->points();
    ASSERT_EQ(low.size(), 11);
    ASSERT_EQ(high.size(), 11);
    ASSERT_EQ(median.size(), 11);
    double top = 0;
    for (int k = 0; k < 11; ++k) {
        SCOPED_TRACE(k + 1);
        const stress::BalanceBand& year = expected.spending[std::size_t(k)];
        // From year 2 the paths' spending spreads: each percentile stands apart.
        if (k > 0) {
            ASSERT_LT(year.p10, year.p25);
            ASSERT_LT(year.p75, year.p90);
        }
        EXPECT_EQ(low[k], QPointF(k + 1, year.p10));
        EXPECT_EQ(high[k], QPointF(k + 1, year.p90));
        EXPECT_EQ(median[k], QPointF(k + 1, year.p50));
        top = std::max(top, year.p90);
    }
    const auto axes = window->chtSpending->chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    const auto* money = qobject_cast<QCategoryAxis*>(axes.front());
    ASSERT_NE(money, nullptr);
    EXPECT_GE(money->max(), top);
}

TEST_F(SpendingWindowTest, APlanKeepsTheRuleAndTheIncome) {
    Open();
    plan::PlanInputs in = window->CurrentInputs();
    in.rule = stress::SpendingRule::Percent;
    in.floor = 7000;
    in.ceiling = 15000;
    in.income = {{"Rente für Käthe – 年金", 6000, 4, 11, true}, {"Roof", -12000, 5, 5, false}};
    window->ApplyInputs(in);
    EXPECT_EQ(window->CurrentInputs(), in);
    const QString file = dir.file(QStringLiteral("spend.qplan"));
    window->SavePlan(file);
    window->NewPlan();
    EXPECT_EQ(window->tblIncome->rowCount(), 0);
    ASSERT_TRUE(window->OpenPlan(file));
    EXPECT_EQ(window->CurrentInputs(), in);
    EXPECT_EQ(window->tblIncome->item(0, 0)->text(), QStringLiteral("Rente für Käthe – 年金"));
}

} // namespace
