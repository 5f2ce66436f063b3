// SPDX-License-Identifier: GPL-3.0-or-later
// The planner says what its figures are: each figure says what it is in its tooltip and What's
// This, in the words of its source ("retirements" for a history, "simulated paths" for the model);
// the inputs in their groups; the focus in A when the window opens; the Help menu.

#include "chart/BalanceChart.h"
#include "planner/PlannerU.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using stress_window::PlannerWindowTest;

class AnswerFirstTest : public PlannerWindowTest {
protected:
    std::vector<QLabel*> Figures() const {
        return {window->lblSuccess, window->lblYears,   window->lblSafe,
                window->lblNeeded,  window->lblWindows, window->lblSpending};
    }
};

TEST_F(AnswerFirstTest, EachFigureSaysWhatItIsInTheWordsOfItsSource) {
    Open();
    for (QLabel* label : Figures()) {
        if (label->text().isEmpty())
            continue;
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_FALSE(label->toolTip().isEmpty());
        EXPECT_EQ(label->whatsThis(), label->toolTip());
    }
    EXPECT_EQ(window->lblSafe->toolTip(),
              QStringLiteral("The largest first-year withdrawal, raised with prices every year, "
                             "that lasts 11 years in 90.00% of the simulated paths."));
    EXPECT_TRUE(window->lblSuccess->toolTip().contains(QStringLiteral("simulated paths")));
    EXPECT_EQ(window->lblStatus->text(), QStringLiteral("10,000 simulated paths"));

    window->UseHistory();
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->lblSafe->toolTip(),
              QStringLiteral("The largest first-year withdrawal, raised with prices every year, "
                             "that lasts 11 years in 90.00% of the retirements."));
    EXPECT_TRUE(window->lblNeeded->toolTip().contains(QStringLiteral("retirements")));
    EXPECT_FALSE(window->lblNeeded->toolTip().contains(QStringLiteral("paths")));
    EXPECT_EQ(window->lblStatus->text(), QStringLiteral("142 retirements"));
    EXPECT_TRUE(window->lblWindows->toolTip().contains(QStringLiteral("start year")));

    // Under a rule that sets each year's spending, the worst start says so.
    window->cbxRule->setCurrentIndex(static_cast<int>(stress::SpendingRule::Guardrails));
    ASSERT_TRUE(WaitForFigures());
    EXPECT_TRUE(window->lblWindows->text().contains(QStringLiteral("with this spending rule")))
        << window->lblWindows->text().toStdString();
    EXPECT_TRUE(window->lblSuccess->toolTip().contains(QStringLiteral("spending rule")));
}

TEST_F(AnswerFirstTest, TheInputsAreGroupedInTheirOrderAndTheFocusStartsInA) {
    Open();
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return window->edtA->hasFocus(); }, testing_support::PatientMs));
    const auto groupOf = [this](QWidget* field) {
        for (QWidget* w = field->parentWidget(); w; w = w->parentWidget())
            if (auto* box = qobject_cast<QGroupBox*>(w))
                return box->objectName();
        return QString();
    };
    const std::vector<std::pair<QWidget*, const char*>> expected = {
        {window->edtA, "grpPlan"},          {window->edtW, "grpPlan"},
        {window->edtR, "grpPlan"},          {window->edtI, "grpPlan"},
        {window->edtN, "grpPlan"},          {window->cbxSource, "grpReturns"},
        {window->edtSigma, "grpReturns"},   {window->edtPaths, "grpReturns"},
        {window->edtSeed, "grpReturns"},    {window->edtStocks, "grpReturns"},
        {window->edtFee, "grpReturns"},     {window->edtTarget, "grpSpending"},
        {window->cbxRule, "grpSpending"},   {window->edtFloor, "grpSpending"},
        {window->edtCeiling, "grpSpending"}};
    int lastY = -1;
    QString lastGroup;
    for (const auto& [field, group] : expected) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_EQ(groupOf(field), QString::fromLatin1(group));
        // Top to bottom in the order the fields have always had.
        const int y = field->mapTo(window, QPoint(0, 0)).y();
        EXPECT_GT(y, lastY);
        lastY = y;
    }
    // The masks stay: A is still an amount.
    EXPECT_EQ(window->edtA->text().trimmed(), QStringLiteral("$100,000.00"));
}

TEST_F(AnswerFirstTest, TheHelpMenuOpensThePlannersHelpAndSavePlanAsHasItsKey) {
    Open();
    EXPECT_EQ(window->mmHelp->title(), QStringLiteral("&Help"));
    EXPECT_EQ(window->mmSavePlanAs->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(window->mmSavePlanAs->text(), QStringLiteral("Save Plan &As..."));
    EXPECT_EQ(window->mmClose->text(), QStringLiteral("&Close"));
    window->mmPlannerHelp->trigger();
    QWidget* help = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == QStringLiteral("About the Planner"))
                    help = w;
            return help != nullptr;
        },
        testing_support::PatientMs));
    help->close();
}

TEST_F(AnswerFirstTest, TheBalanceAxisStopsAtZeroWhereTheReportsLineEndsBelowIt) {
    Open();
    // The report's schedule of 20 years on 100,000 at 10,000 ends far below zero.
    planner::StressStart start;
    start.plan = {100000, 10000, 5, 3, 20};
    window->SetPlan(start);
    ASSERT_TRUE(WaitForFigures());
    ASSERT_LT(ScheduleBalances(start.plan).back(), -1000);
    EXPECT_EQ(window->chtBalance->valueAxis()->min(), 0);
    // The line itself is the report's, to the cent.
    const QList<QPointF> line = window->chtBalance->scheduleLine()->points();
    ASSERT_EQ(line.size(), 21);
    EXPECT_EQ(line.back().y(), ScheduleBalances(start.plan).back());
}

} // namespace
