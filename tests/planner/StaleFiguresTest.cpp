// SPDX-License-Identifier: GPL-3.0-or-later
// The figures and the chart belong to the inputs in the fields, or say plainly that they do
// not: while a field is invalid, a run is due or going, or was cancelled, they are greyed with
// the reason in the status line, and they can be neither printed nor saved.

#include "chart/BalanceChart.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>

#include <functional>

namespace {

using stress_window::PlannerWindowTest;

const QString InGrey = QStringLiteral(" The figures in grey are for other inputs.");

class StaleFiguresTest : public PlannerWindowTest {
protected:
    // The figures are shown greyed, or none at all, with `status`, and cannot be printed or
    // saved.
    void ExpectStale(const QString& status) {
        EXPECT_FALSE(window->figuresCurrent());
        EXPECT_EQ(window->lblStatus->text(), status);
        for (QLabel* figure : {window->lblSuccess, window->lblYears, window->lblSafe})
            EXPECT_FALSE(figure->isEnabled()) << figure->objectName().toStdString();
        EXPECT_FALSE(window->chtBalance->isCurrent());
        EXPECT_FALSE(window->mmPrint->isEnabled());
        EXPECT_FALSE(window->mmSaveChart->isEnabled());
    }
    void ExpectCurrent() {
        EXPECT_TRUE(window->figuresCurrent());
        EXPECT_EQ(*window->shownResult(), Expected());
        for (QLabel* figure : {window->lblSuccess, window->lblYears, window->lblSafe})
            EXPECT_TRUE(figure->isEnabled()) << figure->objectName().toStdString();
        EXPECT_TRUE(window->chtBalance->isCurrent());
        EXPECT_TRUE(window->mmPrint->isEnabled());
        EXPECT_TRUE(window->mmSaveChart->isEnabled());
        EXPECT_EQ(window->lblStatus->text(), QStringLiteral("10,000 simulated paths"));
    }
    // A run long enough to be caught going.
    void StartLongRun() {
        window->edtN->setValue(200);
        Retype(window->edtPaths, QStringLiteral("1000000"));
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return window->running(); }, testing_support::PatientMs));
    }
};

TEST_F(StaleFiguresTest, OpeningRunsAtOnce) {
    app::SetPlannerEntry(&quimbly_show_planner);
    frmInput->DrawdownCase = GivenYears();
    // The run has started by the time the command returns, before any wait for typing.
    QTest::keyClick(frmMain, Qt::Key_T, Qt::ControlModifier);
    window = frmMain->findChild<TfrmPlanner*>(QStringLiteral("frmPlanner"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->running());
    EXPECT_FALSE(DebouncePending());
    ExpectStale(QStringLiteral("Running 10,000 paths..."));
    ASSERT_TRUE(WaitForFigures());
    ExpectCurrent();
}

// Each way the fields and the figures part, and how they meet again.
TEST_F(StaleFiguresTest, FiguresOfOtherInputsAreGreyedWithTheReason) {
    const struct {
        const char* what;
        std::function<void()> part;
        QString status;
        std::function<void()> meet;
    } cases[] = {
        {"a field typed into, the run not yet due",
         [this] { Retype(window->edtW, QStringLiteral("9000")); },
         QStringLiteral("The fields changed; the run starts when the typing stops.") + InGrey,
         [] {}},
        {"an invalid field",
         [this] {
             Retype(window->edtPaths, QStringLiteral("999"));
             ASSERT_TRUE(WaitUntilSettled()); // the run it would start is due and refused
         },
         QStringLiteral("The paths must be from 1,000 to 1,000,000.") + InGrey,
         [this] { Retype(window->edtPaths, QStringLiteral("10000")); }},
        {"a run cancelled, met again by Run",
         [this] {
             StartLongRun();
             QTest::mouseClick(window->btnCancel, Qt::LeftButton);
             ASSERT_TRUE(WaitUntilSettled()); // nothing runs again by itself
         },
         QStringLiteral("Cancelled; Run works the figures out.") + InGrey,
         [this] {
             window->edtN->setValue(11);
             window->edtPaths->setValue(10000);
             window->CancelRun(); // the change's own run, cancelled too
             EXPECT_TRUE(window->btnRun->isVisible());
             QTest::mouseClick(window->btnRun, Qt::LeftButton);
         }},
        {"a run cancelled, met again by Enter in a field",
         [this] {
             StartLongRun();
             QTest::mouseClick(window->btnCancel, Qt::LeftButton);
             ASSERT_TRUE(WaitUntilSettled());
         },
         QStringLiteral("Cancelled; Run works the figures out.") + InGrey,
         [this] {
             window->edtN->setValue(11);
             window->edtPaths->setValue(10000);
             window->CancelRun();
             window->edtSeed->setFocus();
             QTest::keyClick(window->edtSeed, Qt::Key_Return);
         }},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const stress::Result before = *window->shownResult();
        c.part();
        EXPECT_FALSE(window->running());
        ExpectStale(c.status);
        // The figures of before stay, greyed, to compare with.
        ASSERT_TRUE(window->shownResult().has_value());
        EXPECT_EQ(*window->shownResult(), before);
        EXPECT_FALSE(window->lblSuccess->text().isEmpty());
        c.meet();
        ASSERT_TRUE(WaitForFigures());
        ExpectCurrent();
    }
}

// A stress test of one plan, then a calculation with an amount the window does not take: the
// window shows the new plan's fields and no figure of the old one.
TEST_F(StaleFiguresTest, OpeningWithAnInvalidPlanShowsNoFiguresOfTheOneBefore) {
    OpenAfter(samples::MakeCase(qARIN, 1000000, 40000, 6, 3, 30));
    ASSERT_TRUE(WaitForFigures());
    EXPECT_TRUE(
        window->lblSuccess->text().startsWith(QStringLiteral("Chance the money lasts 30 years: ")));
    window->close();

    OpenAfter(samples::MakeCase(qAWRI, -1000, 40000, 6, 3, 1));
    EXPECT_EQ(window->edtA->text().trimmed(), QStringLiteral("-$1,000.00"));
    EXPECT_EQ(window->edtN->value(), 1);
    ASSERT_TRUE(WaitUntilSettled());
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(window->shownResult().has_value());
    for (QLabel* figure : {window->lblSuccess, window->lblYears, window->lblSafe})
        EXPECT_TRUE(figure->text().isEmpty()) << figure->text().toStdString();
    EXPECT_EQ(window->chtBalance->medianLine()->count(), 0);
    EXPECT_EQ(window->chtBalance->scheduleLine()->count(), 0);
    ExpectStale(QStringLiteral("The starting amount must be from $0.00 to $9,999,999,999.99."));
}

TEST_F(StaleFiguresTest, ClosingTheWindowStopsItsRunAtOnce) {
    Open();
    window->edtN->setValue(1000);
    Retype(window->edtPaths, QStringLiteral("1000000"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->running() && window->pbRun->value() > 0; },
                                testing_support::PatientMs));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->running());
    // The worker stops at the end of the year it is in, far short of a thousand years of a
    // million paths.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return window->workers() == 0; }, testing_support::PatientMs));
    ExpectStale(QStringLiteral("Cancelled; Run works the figures out.") + InGrey);
}

} // namespace
