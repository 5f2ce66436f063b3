// SPDX-License-Identifier: GPL-3.0-or-later
// The plan keeps its word in the planner window: a calculation in the main window is offered
// to a plan with a file (Use These, Keep the Plan) and taken at once only by an untitled plan,
// Undo and Ctrl+Z bring back what the plan had, and Discard discards, now and at the next
// opening.

#include "plan/PlanFile.h"
#include "planner/PlannerU.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

using stress_window::PlannerWindowTest;

class HandoverWindowTest : public PlannerWindowTest {
protected:
    // The calculation question 1 makes of A 1,000,000, W 40,000, R 6, I 3 (N 42 as the test's
    // sample has it).
    static TDrawdownCase Later() { return samples::MakeCase(qARIN, 900000, 45000, 4, 2, 25); }

    // Saves the window's plan as retire60.qplan.
    QString SaveRetire60() {
        const QString file = dir.file(QStringLiteral("retire60.qplan"));
        window->SavePlan(file);
        return file;
    }

    // Ctrl+T again after `c`, the window having been closed.
    void ReopenAfter(const TDrawdownCase& c) {
        window->close();
        OpenAfter(c);
    }

    bool Offered() const {
        return !window->barHandover->isHidden() && !window->btnUseThese->isHidden() &&
               !window->btnKeepPlan->isHidden();
    }

    // A, W, R, I and N as the fields hold them.
    std::array<double, 5> Calculation() const {
        const plan::PlanInputs in = window->CurrentInputs();
        return {in.A, in.W, in.R, in.I, static_cast<double>(in.N)};
    }
};

TEST_F(HandoverWindowTest, APlanWithAFileIsOfferedTheCalculationAndChangesOnlyWhenTold) {
    Open();
    const QString file = SaveRetire60();
    const plan::PlanInputs saved = window->CurrentInputs();

    ReopenAfter(Later());
    EXPECT_EQ(window->CurrentInputs(), saved);
    EXPECT_FALSE(window->planModified());
    ASSERT_TRUE(Offered());
    EXPECT_TRUE(window->lblHandover->text().contains(QStringLiteral("$45,000.00")))
        << window->lblHandover->text().toStdString();

    // Keep the Plan: the bar goes, and the same calculation is not offered again.
    window->btnKeepPlan->click();
    EXPECT_TRUE(window->barHandover->isHidden());
    ReopenAfter(Later());
    EXPECT_FALSE(Offered());
    EXPECT_EQ(window->CurrentInputs(), saved);

    // Another calculation, taken: A..N change, the plan is marked, its file is as it was.
    ReopenAfter(samples::MakeCase(qARIN, 800000, 30000, 5, 2.5, 20));
    ASSERT_TRUE(Offered());
    window->btnUseThese->click();
    EXPECT_EQ(Calculation(), (std::array<double, 5>{800000, 30000, 5, 2.5, 20}));
    EXPECT_TRUE(window->planModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("retire60.qplan* - Quimbly Planner"));
    EXPECT_FALSE(window->btnUndoHandover->isHidden());
    EXPECT_EQ(plan::ReadPlan(file), saved);
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->shownResult()->lasting, Expected().lasting);

    // Ctrl+Z with the focus in a field brings the plan back.
    window->edtA->setFocus();
    QTest::keyClick(window->edtA, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->CurrentInputs(), saved);
    EXPECT_FALSE(window->planModified());
    EXPECT_TRUE(window->barHandover->isHidden());
    EXPECT_FALSE(window->mmUndoHandover->isEnabled());
}

TEST_F(HandoverWindowTest, AnUntitledPlanTakesTheCalculationAtOnceWithANoteAndUndo) {
    Open();
    window->NewPlan();
    Retype(window->edtW, QStringLiteral("12345"));
    const plan::PlanInputs before = window->CurrentInputs();
    ReopenAfter(Later());
    EXPECT_EQ(Calculation(), (std::array<double, 5>{900000, 45000, 4, 2, 25}));
    EXPECT_FALSE(window->barHandover->isHidden());
    EXPECT_TRUE(window->btnUseThese->isHidden());
    EXPECT_FALSE(window->btnUndoHandover->isHidden());
    EXPECT_TRUE(window->lblHandover->text().contains(QStringLiteral("took")));
    window->btnUndoHandover->click();
    EXPECT_EQ(window->CurrentInputs(), before);
    EXPECT_TRUE(window->barHandover->isHidden());
}

TEST_F(HandoverWindowTest, TypingAfterTakingLeavesCtrlZToTheField) {
    Open();
    window->NewPlan();
    ReopenAfter(Later());
    ASSERT_TRUE(window->mmUndoHandover->isEnabled());
    // A change of the user's ends what Undo would bring back: it would take the typing too.
    Retype(window->edtN, QStringLiteral("26"));
    EXPECT_FALSE(window->mmUndoHandover->isEnabled());
    EXPECT_TRUE(window->barHandover->isHidden());
    EXPECT_EQ(window->CurrentInputs().W, 45000);
}

TEST_F(HandoverWindowTest, DiscardDiscardsNowAndAtTheNextOpening) {
    Open();
    const QString file = SaveRetire60();
    const plan::PlanInputs saved = window->CurrentInputs();
    Retype(window->edtW, QStringLiteral("99999"));
    ASSERT_TRUE(window->planModified());

    QStringList buttons;
    ASSERT_TRUE(testing_support::RunWithModal([this] { window->close(); },
                                              [&](QWidget* w) {
                                                  auto* box = qobject_cast<QMessageBox*>(w);
                                                  ASSERT_NE(box, nullptr);
                                                  for (QAbstractButton* b : box->buttons())
                                                      buttons << b->text();
                                                  box->button(QMessageBox::Discard)->click();
                                              }));
    // Every answer with its access key but Cancel, which Escape gives.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Discard"), QStringLiteral("&Save"),
                                    QStringLiteral("Cancel")}));
    EXPECT_TRUE(window->isHidden());

    // Ctrl+T in the same session: the plan as saved, unmarked.
    OpenAfter(GivenYears());
    EXPECT_EQ(window->CurrentInputs(), saved);
    EXPECT_FALSE(window->planModified());
    EXPECT_EQ(plan::ReadPlan(file), saved);

    // And in a later session.
    window->close();
    delete window;
    OpenAfter(TDrawdownCase{});
    EXPECT_EQ(window->planFile(), file);
    EXPECT_EQ(window->CurrentInputs(), saved);
    EXPECT_FALSE(window->planModified());
}

} // namespace
