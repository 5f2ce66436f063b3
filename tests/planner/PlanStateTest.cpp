// SPDX-License-Identifier: GPL-3.0-or-later
// The plan as the planner keeps it, without a window: the modified mark, Discard, the inputs
// kept for the next opening, the main window's calculation offered, taken, kept and undone,
// and the recent plans.

#include "planner/PlanState.h"
#include "plan/PlanFile.h"
#include "planner/PlanKeeping.h"
#include "platform/forms/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using planner::PlanState;
using Handover = PlanState::Handover;

// Each test gets its own temporary folder and settings file there. PlanState objects built on the
// same settings share the recent plans and the inputs kept, as a later session of the program
// would.
class PlanStateTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // This is declared after dir because members are initialised in declaration order, so the
    // folder exists before its path is asked for.
    forms::Settings settings{dir.filePath(QStringLiteral("settings.json"))};

    QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A plan saved in `name`: 1,000,000 at 40,000 for 30 years of history.
    QString SavedPlan(const char* name, plan::PlanInputs* inputs = nullptr) const {
        // Only these fields are set; the others keep PlanInputs' first values. The plan is written
        // to disk so that Opened, Restore and RecentPlans find a real file.
        plan::PlanInputs in;
        in.A = 1000000;
        in.W = 40000;
        in.R = 6;
        in.I = 3;
        in.N = 30;
        in.source = plan::SourceKind::History;
        in.stockShare = 75;
        plan::WritePlan(File(name), in);
        if (inputs)
            *inputs = in;
        return File(name);
    }

    // The main window's calculation: A 800,000, W 50,000, R 5, I 2, N 42.
    static planner::StressStart Calculation(double W = 50000) {
        planner::StressStart start;
        start.plan = {800000, W, 5, 2, 42};
        // Receive ignores a start not marked as coming from a calculation, as the test near the
        // end of these tests shows.
        start.fromCalculation = true;
        return start;
    }

    static plan::PlanInputs WithW(plan::PlanInputs in, double W) {
        in.W = W;
        return in;
    }
};

// The mark compares the inputs with the file's saved inputs rather than counting edits. Typing W
// back to 40,000 clears it, and Saved makes the inputs given the new saved ones.
TEST_F(PlanStateTest, TheMarkFollowsWhetherTheInputsDifferFromTheFile) {
    plan::PlanInputs saved;
    const QString file = SavedPlan("retire60.qplan", &saved);
    PlanState state(settings);
    state.Opened(file, saved);
    EXPECT_FALSE(state.modified());
    EXPECT_EQ(state.file(), file);

    state.Edit(WithW(saved, 41000));
    EXPECT_TRUE(state.modified());
    // Typed back as it was: nothing to save.
    state.Edit(saved);
    EXPECT_FALSE(state.modified());

    state.Edit(WithW(saved, 41000));
    state.Saved(file, WithW(saved, 41000));
    EXPECT_FALSE(state.modified());

    // An untitled plan has no file to differ from.
    state.New(plan::PlanInputs{});
    state.Edit(WithW(plan::PlanInputs{}, 12345));
    EXPECT_FALSE(state.modified());
    EXPECT_TRUE(state.file().isEmpty());
}

// Discard hands back the file's inputs and clears the mark. Keep then stores those, so the next
// session restores the plan unmarked, and the file on disk is never touched.
TEST_F(PlanStateTest, DiscardedChangesAreGoneNowAndAtTheNextOpening) {
    plan::PlanInputs saved;
    const QString file = SavedPlan("retire60.qplan", &saved);
    {
        PlanState state(settings);
        state.Opened(file, saved);
        state.Edit(WithW(saved, 99000));
        EXPECT_EQ(state.Discard(), saved);
        EXPECT_FALSE(state.modified());
        state.Keep();
    }
    PlanState next(settings);
    ASSERT_TRUE(next.Restore());
    EXPECT_EQ(next.inputs(), saved);
    EXPECT_EQ(next.file(), file);
    EXPECT_FALSE(next.modified());
    EXPECT_EQ(plan::ReadPlan(file), saved);
}

// Keep stores both the typed inputs and the file's. After Restore the plan is marked again, with W
// 42,000 against the file's 40,000, and Discard still returns the file's.
TEST_F(PlanStateTest, UnsavedChangesKeptAtClosingComeBackMarked) {
    plan::PlanInputs saved;
    const QString file = SavedPlan("retire60.qplan", &saved);
    {
        PlanState state(settings);
        state.Opened(file, saved);
        state.Edit(WithW(saved, 42000));
        state.Keep();
    }
    PlanState next(settings);
    ASSERT_TRUE(next.Restore());
    EXPECT_EQ(next.inputs().W, 42000);
    EXPECT_EQ(next.savedInputs(), saved);
    EXPECT_TRUE(next.modified());
    // Discard after a restart still goes back to the file.
    EXPECT_EQ(next.Discard(), saved);
}

// With nothing kept, Restore returns false and leaves the first values. When the kept plan's file
// has been removed, Restore returns true but leaves an untitled plan: the typed W 43,000 is kept,
// and there is no file for it to differ from.
TEST_F(PlanStateTest, RestoreWithNothingKeptOrAFileGoneLeavesAnUntitledPlan) {
    PlanState fresh(settings);
    EXPECT_FALSE(fresh.Restore());
    EXPECT_EQ(fresh.inputs(), plan::PlanInputs{});

    plan::PlanInputs saved;
    const QString file = SavedPlan("gone.qplan", &saved);
    {
        PlanState state(settings);
        state.Opened(file, saved);
        state.Edit(WithW(saved, 43000));
        state.Keep();
    }
    ASSERT_TRUE(QFile::remove(file));
    PlanState next(settings);
    ASSERT_TRUE(next.Restore());
    EXPECT_TRUE(next.file().isEmpty());
    EXPECT_EQ(next.inputs().W, 43000); // what was typed is not lost
    EXPECT_FALSE(next.modified());
}

TEST_F(PlanStateTest, APlanWithAFileIsOfferedTheCalculationAndKeepsItsWordUntilTold) {
    plan::PlanInputs saved;
    const QString file = SavedPlan("retire60.qplan", &saved);
    PlanState state(settings);
    state.Opened(file, saved);

    // A plan with a file is only offered the calculation; its inputs and mark stay as they were
    // until Take.
    EXPECT_EQ(state.Receive(Calculation()), Handover::Offered);
    ASSERT_TRUE(state.offer().has_value());
    EXPECT_EQ(state.inputs(), saved); // offered only
    EXPECT_FALSE(state.modified());

    // Kept: the same calculation is not offered again.
    state.KeepPlan();
    EXPECT_FALSE(state.offer().has_value());
    // After KeepPlan, the same calculation (W 50,000) gives None; a different one (W 51,000) is
    // offered again.
    EXPECT_EQ(state.Receive(Calculation()), Handover::None);
    EXPECT_EQ(state.inputs(), saved);

    // A new calculation is offered, and taken.
    EXPECT_EQ(state.Receive(Calculation(51000)), Handover::Offered);
    state.Take();
    EXPECT_EQ(state.inputs().A, 800000);
    EXPECT_EQ(state.inputs().W, 51000);
    EXPECT_EQ(state.inputs().R, 5);
    EXPECT_EQ(state.inputs().I, 2);
    EXPECT_EQ(state.inputs().N, 42);
    // The rest of the plan is its own.
    EXPECT_EQ(state.inputs().source, plan::SourceKind::History);
    EXPECT_EQ(state.inputs().stockShare, 75);
    EXPECT_TRUE(state.modified());
    EXPECT_FALSE(state.offer().has_value());

    ASSERT_TRUE(state.canUndo());
    // Undo brings back the inputs from before Take. They match the file, so the mark clears.
    state.Undo();
    EXPECT_EQ(state.inputs(), saved);
    EXPECT_FALSE(state.modified());
    EXPECT_FALSE(state.canUndo());
    EXPECT_EQ(plan::ReadPlan(file), saved);
}

TEST_F(PlanStateTest, AnUntitledPlanTakesTheCalculationAtOnceAndUndoBringsItsInputsBack) {
    PlanState state(settings);
    plan::PlanInputs before;
    before.A = 500000;
    before.W = 20000;
    before.N = 25;
    state.New(before);
    // An untitled plan takes the calculation at once and stays unmarked, since it has no file.
    // Undo still restores A 500,000, W 20,000 and N 25.
    EXPECT_EQ(state.Receive(Calculation()), Handover::Taken);
    EXPECT_EQ(state.inputs().W, 50000);
    EXPECT_EQ(state.inputs().N, 42);
    EXPECT_FALSE(state.modified());
    ASSERT_TRUE(state.canUndo());
    state.Undo();
    EXPECT_EQ(state.inputs(), before);
}

TEST_F(PlanStateTest, WhatIsNoCalculationOrThePlansOwnFiguresChangesNothing) {
    plan::PlanInputs saved;
    const QString file = SavedPlan("retire60.qplan", &saved);
    PlanState state(settings);
    state.Opened(file, saved);

    // A start not marked as a calculation gives None.
    planner::StressStart none = Calculation();
    none.fromCalculation = false;
    EXPECT_EQ(state.Receive(none), Handover::None);

    planner::StressStart own;
    own.plan = {saved.A, saved.W, saved.R, saved.I, saved.N};
    // A start carrying the plan's own five figures gives None as well: nothing is offered and
    // there is nothing to undo.
    EXPECT_EQ(state.Receive(own), Handover::None);
    EXPECT_FALSE(state.offer().has_value());
    EXPECT_FALSE(state.canUndo());
    EXPECT_EQ(state.inputs(), saved);
}

TEST_F(PlanStateTest, AChangeAfterTakingEndsUndoAndAnOfferEndsWithAChangeOrAnotherPlan) {
    plan::PlanInputs saved;
    const QString file = SavedPlan("retire60.qplan", &saved);
    PlanState state(settings);
    state.Opened(file, saved);
    state.Receive(Calculation());
    state.Take();
    const plan::PlanInputs typed = WithW(state.inputs(), 47000);
    // Any edit after Take ends Undo, and Undo then leaves the inputs as typed.
    state.Edit(typed);
    // Undo would take back more than the calculation: the typing since.
    EXPECT_FALSE(state.canUndo());
    state.Undo();
    EXPECT_EQ(state.inputs(), typed);

    EXPECT_EQ(state.Receive(Calculation(52000)), Handover::Offered);
    state.Edit(WithW(typed, 46000));
    EXPECT_FALSE(state.offer().has_value());

    EXPECT_EQ(state.Receive(Calculation(53000)), Handover::Offered);
    state.Opened(file, saved);
    EXPECT_FALSE(state.offer().has_value());
    state.Take(); // nothing offered: nothing taken
    EXPECT_EQ(state.inputs(), saved);
}

TEST_F(PlanStateTest, SavingAfterTakingKeepsUndo) {
    plan::PlanInputs saved;
    const QString file = SavedPlan("retire60.qplan", &saved);
    PlanState state(settings);
    state.Opened(file, saved);
    state.Receive(Calculation());
    state.Take();
    // Saving does not end Undo. After Undo the inputs differ from the file, which now holds the
    // calculation's figures, so the plan is marked.
    state.Saved(file, state.inputs());
    EXPECT_FALSE(state.modified());
    ASSERT_TRUE(state.canUndo());
    state.Undo();
    EXPECT_TRUE(state.modified()); // the file now holds the calculation's
}

TEST_F(PlanStateTest, RecentPlansPutTheLatestFirstOnceAndForgetFilesGone) {
    PlanState state(settings);
    plan::PlanInputs in;
    const QString a = SavedPlan("a.qplan", &in);
    const QString b = SavedPlan("b.qplan");
    const QString c = SavedPlan("c.qplan");
    // The order of use is a, b, saved c, then a again. a moves to the front without a duplicate,
    // giving a, c, b, and c is left out once its file is gone.
    state.Opened(a, in);
    state.Opened(b, in);
    state.Saved(c, in);
    state.Opened(a, in);
    EXPECT_EQ(state.RecentPlans(), (QStringList{a, c, b}));
    ASSERT_TRUE(QFile::remove(c));
    EXPECT_EQ(state.RecentPlans(), (QStringList{a, b}));
    // Another session reads the same list.
    EXPECT_EQ(PlanState(settings).RecentPlans(), (QStringList{a, b}));

    // Each note puts the newest first, and the list is cut to MaxRecentPlans, so the last one
    // noted, p6, leads.
    for (int k = 0; k < planner::MaxRecentPlans + 2; ++k) {
        const QString name = File(("p" + std::to_string(k) + ".qplan").c_str());
        plan::WritePlan(name, in);
        state.NoteRecent(name);
    }
    EXPECT_EQ(state.RecentPlans().size(), planner::MaxRecentPlans);
    EXPECT_EQ(state.RecentPlans().front(), File("p6.qplan"));
}

} // namespace
