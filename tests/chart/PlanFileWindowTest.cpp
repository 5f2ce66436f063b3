// SPDX-License-Identifier: GPL-3.0-or-later
// The Stress Test window's plan files: saved and opened again with every input, the title's
// mark and the question on closing with unsaved changes, bad files and a moved returns file,
// the recent plans, and the inputs brought back at the next opening.

#include "chart/StressU.h"
#include "plan/PlanFile.h"
#include "tests/chart/StressWindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>

namespace {

using stress_window::StressWindowTest;
using Kind = TfrmStress::SourceKind;

class PlanFileWindowTest : public StressWindowTest {
protected:
    // A plan away from the fields' first values in every field the window has.
    plan::PlanInputs Sample() const {
        plan::PlanInputs in;
        in.A = 1250000.5;
        in.W = 48000.25;
        in.R = 5.5;
        in.I = 2.75;
        in.N = 32;
        in.source = plan::SourceKind::History;
        in.sigma = 14.5;
        in.paths = 2500;
        in.seed = 77;
        in.stockShare = 60;
        in.feePercent = 0.35;
        in.targetPercent = 95;
        in.rule = plan::SpendingRule::Guardrails;
        in.floor = 30000;
        in.ceiling = 60000;
        // The second name begins with an invisible U+FEFF, as pasted text may.
        in.income = {{"Pension", 12000, 5, 32, true}, {"\xEF\xBB\xBFRoof", -20000, 3, 3, false}};
        return in;
    }

    // Answers the question on closing with `button`.
    bool CloseAnswering(QMessageBox::StandardButton button, QString* question = nullptr) {
        return testing_support::RunWithModal([this] { window->close(); },
                                             [&](QWidget* w) {
                                                 auto* box = qobject_cast<QMessageBox*>(w);
                                                 ASSERT_NE(box, nullptr);
                                                 if (question)
                                                     *question = box->text();
                                                 box->button(button)->click();
                                             });
    }
};

TEST_F(PlanFileWindowTest, ASavedPlanOpensWithEveryInput) {
    Open();
    const QString file = dir.file(QStringLiteral("retire.qplan"));
    window->ApplyInputs(Sample());
    EXPECT_EQ(window->CurrentInputs(), Sample());
    window->SavePlan(file);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("retire.qplan - Quimbly Stress Test"));
    EXPECT_EQ(plan::ReadPlan(file), Sample());

    window->NewPlan();
    EXPECT_EQ(window->CurrentInputs(), plan::PlanInputs{});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quimbly Stress Test"));
    ASSERT_TRUE(window->OpenPlan(file));
    EXPECT_EQ(window->CurrentInputs(), Sample());
    EXPECT_EQ(window->sourceKind(), Kind::History);
    EXPECT_FALSE(window->planModified());
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->shownResult()->paths, 152 - 32 + 1);

    // A change marks the title; Save Plan writes it to the plan's file and clears the mark.
    Retype(window->edtFee, QStringLiteral("0.5"));
    EXPECT_TRUE(window->planModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("retire.qplan* - Quimbly Stress Test"));
    window->mmSavePlan->trigger();
    EXPECT_FALSE(window->planModified());
    EXPECT_EQ(plan::ReadPlan(file).feePercent, 0.5);
    EXPECT_EQ(window->RecentPlans(), QStringList{QFileInfo(file).absoluteFilePath()});
}

TEST_F(PlanFileWindowTest, ClosingWithUnsavedChangesAsks) {
    Open();
    const QString file = dir.file(QStringLiteral("ask.qplan"));
    window->SavePlan(file);
    Retype(window->edtW, QStringLiteral("12345"));
    QString question;
    ASSERT_TRUE(CloseAnswering(QMessageBox::Cancel, &question));
    EXPECT_EQ(question, QStringLiteral("Save the changes to the plan ask.qplan?"));
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(CloseAnswering(QMessageBox::Save));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(plan::ReadPlan(file).W, 12345);
}

TEST_F(PlanFileWindowTest, ABadPlanIsNamedAndTheWindowKeepsItsInputs) {
    Open();
    window->ApplyInputs(Sample());
    const plan::PlanInputs before = window->CurrentInputs();
    const QString bad = dir.file(QStringLiteral("bad.qplan"));
    WriteFile(bad, R"({"format": "quimbly-plan", "version": 1, "fee": 12})");
    const auto box =
        testing_support::CaptureMessageBox([&] { EXPECT_FALSE(window->OpenPlan(bad)); });
    ASSERT_TRUE(box.has_value());
    EXPECT_TRUE(box->text.contains(QStringLiteral("bad.qplan"))) << box->text.toStdString();
    EXPECT_TRUE(box->text.contains(QStringLiteral("\"fee\""))) << box->text.toStdString();
    EXPECT_EQ(window->CurrentInputs(), before);

    // A plan whose returns file has moved opens, with the lognormal model.
    plan::PlanInputs moved = Sample();
    moved.source = plan::SourceKind::File;
    moved.returnsFile = dir.file(QStringLiteral("gone.csv")).toStdString();
    const QString file = dir.file(QStringLiteral("moved.qplan"));
    plan::WritePlan(file, moved);
    const auto told =
        testing_support::CaptureMessageBox([&] { EXPECT_TRUE(window->OpenPlan(file)); });
    ASSERT_TRUE(told.has_value());
    EXPECT_TRUE(told->text.contains(QStringLiteral("gone.csv"))) << told->text.toStdString();
    EXPECT_EQ(window->sourceKind(), Kind::Lognormal);
    EXPECT_EQ(window->CurrentInputs().W, moved.W);
}

// The window has no fields for ages or benefits yet: such a plan is not opened (saving it
// would drop them), and the window keeps what it had.
TEST_F(PlanFileWindowTest, APlanWithPeopleOrBenefitsIsNotOpenedToBeCutShort) {
    Open();
    window->ApplyInputs(Sample());
    const plan::PlanInputs before = window->CurrentInputs();
    plan::PlanInputs withPerson = Sample();
    withPerson.people = {plan::Person{}};
    withPerson.people[0].age = 65;
    plan::PlanInputs withBenefit = Sample();
    withBenefit.people = {plan::Person{}};
    withBenefit.people[0].age = 64;
    withBenefit.income.push_back({"Social Security", 30000, 1, 1, true, plan::Benefit{}});
    for (const auto& [name, inputs] :
         {std::pair{"person.qplan", withPerson}, std::pair{"benefit.qplan", withBenefit}}) {
        const QString file = dir.file(QString::fromLatin1(name));
        plan::WritePlan(file, inputs);
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        saved.close();
        const auto box =
            testing_support::CaptureMessageBox([&] { EXPECT_FALSE(window->OpenPlan(file)); });
        ASSERT_TRUE(box.has_value()) << name;
        EXPECT_TRUE(box->text.contains(QLatin1String(name))) << box->text.toStdString();
        EXPECT_EQ(window->CurrentInputs(), before) << name;
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), bytes) << name;
        saved.close();
    }
}

TEST_F(PlanFileWindowTest, TheNextOpeningBringsBackTheInputsAndTheRecentPlans) {
    Open();
    for (int k = 1; k <= 6; ++k)
        window->SavePlan(dir.file(QStringLiteral("plan%1.qplan").arg(k)));
    // Unsaved changes come back too.
    window->ApplyInputs(Sample());
    window->close();
    delete window;
    // A later session, with no calculation made yet.
    OpenAfter(TDrawdownCase{});
    EXPECT_EQ(window->CurrentInputs(), Sample());
    EXPECT_EQ(window->planFile(),
              QFileInfo(dir.file(QStringLiteral("plan6.qplan"))).absoluteFilePath());
    EXPECT_TRUE(window->planModified());
    const QStringList recent = window->RecentPlans();
    ASSERT_EQ(recent.size(), 5);
    EXPECT_TRUE(recent.front().endsWith(QStringLiteral("plan6.qplan")));
    EXPECT_TRUE(recent.back().endsWith(QStringLiteral("plan2.qplan")));
    EXPECT_EQ(window->mmRecentPlans->actions().size(), 5);
    EXPECT_EQ(window->mmRecentPlans->actions().front()->text(), QStringLiteral("&1 plan6.qplan"));

    // A calculation made since starts the window from its A, W, R, I and N; the rest stay.
    ASSERT_TRUE(CloseAnswering(QMessageBox::Discard));
    delete window;
    OpenAfter(GivenYears());
    const plan::PlanInputs in = window->CurrentInputs();
    EXPECT_EQ(in.A, 100000);
    EXPECT_EQ(in.W, 10000);
    EXPECT_EQ(in.R, 5);
    EXPECT_EQ(in.I, 3);
    EXPECT_EQ(in.N, 11);
    EXPECT_EQ(in.source, plan::SourceKind::History);
    EXPECT_EQ(in.stockShare, 60);
    EXPECT_EQ(in.feePercent, 0.35);
    EXPECT_EQ(in.targetPercent, 95);
}

} // namespace
