// SPDX-License-Identifier: GPL-3.0-or-later
// The planner window's plan files: saved and opened again with every input, the title's
// mark and the question on closing with unsaved changes, bad files and a moved returns file,
// the recent plans, and the inputs brought back at the next opening.

#include "plan/PlanFile.h"
#include "planner/PlannerU.h"
#include "tests/planner/PlannerWindowFixture.h"

#include "platform/forms/Settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <sys/stat.h>

namespace {

using stress_window::PlannerWindowTest;
using Kind = TfrmPlanner::SourceKind;

class PlanFileWindowTest : public PlannerWindowTest {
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
    EXPECT_EQ(window->windowTitle(), QStringLiteral("retire.qplan - Quimbly Planner"));
    EXPECT_EQ(plan::ReadPlan(file), Sample());

    window->NewPlan();
    EXPECT_EQ(window->CurrentInputs(), plan::PlanInputs{});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quimbly Planner"));
    ASSERT_TRUE(window->OpenPlan(file));
    EXPECT_EQ(window->CurrentInputs(), Sample());
    EXPECT_EQ(window->sourceKind(), Kind::History);
    EXPECT_FALSE(window->planModified());
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->shownResult()->paths, 152 - 32 + 1);

    // A change marks the title; Save Plan writes it to the plan's file and clears the mark.
    Retype(window->edtFee, QStringLiteral("0.5"));
    EXPECT_TRUE(window->planModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("retire.qplan* - Quimbly Planner"));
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
}

// A plan whose returns file has moved opens as it is: its source and file kept, no figures
// shown as its own, its file left as it is by Save until the user changes something; finding
// the file, or choosing another source, is a change of the plan.
TEST_F(PlanFileWindowTest, APlanWhoseReturnsFileHasMovedKeepsItAndShowsNoFiguresOfOthers) {
    Open();
    const QByteArray returns = "year,return,inflation\n";
    QByteArray lines = returns;
    for (int year = 1950; year < 2000; ++year)
        lines += QByteArray::number(year) + "," + QByteArray::number(year % 17 - 4) + ",2.5\n";
    WriteFile(dir.file(QStringLiteral("r.csv")), lines);
    plan::PlanInputs moved = Sample();
    moved.source = plan::SourceKind::File;
    moved.returnsFile = dir.file(QStringLiteral("r.csv")).toStdString();
    moved.N = 30;
    moved.income = {};
    const QString file = dir.file(QStringLiteral("moved.qplan"));
    plan::WritePlan(file, moved);
    ASSERT_TRUE(
        QFile::rename(dir.file(QStringLiteral("r.csv")), dir.file(QStringLiteral("r-moved.csv"))));
    const QByteArray written = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);

    // Told once, naming the plan and the file.
    const auto told =
        testing_support::CaptureMessageBox([&] { EXPECT_TRUE(window->OpenPlan(file)); });
    ASSERT_TRUE(told.has_value());
    EXPECT_TRUE(told->text.contains(QStringLiteral("moved.qplan"))) << told->text.toStdString();
    EXPECT_TRUE(told->text.contains(dir.file(QStringLiteral("r.csv")))) << told->text.toStdString();
    EXPECT_EQ(window->sourceKind(), Kind::File);
    EXPECT_TRUE(window->returnsFileMissing());
    EXPECT_EQ(window->CurrentInputs(), moved);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("moved.qplan - Quimbly Planner"));
    EXPECT_FALSE(window->planModified());
    // No figures: none run, none shown, and the status says why.
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(window->shownResult().has_value());
    EXPECT_FALSE(window->figuresCurrent());
    EXPECT_TRUE(window->lblStatus->text().contains(QStringLiteral("r.csv")))
        << window->lblStatus->text().toStdString();
    EXPECT_FALSE(window->btnFindReturnsFile->isHidden());
    EXPECT_TRUE(window->mmFindReturnsFile->isEnabled());
    EXPECT_FALSE(window->mmPrint->isEnabled());

    // Save writes nothing while nothing changed: the same file, byte for byte.
    window->mmSavePlan->trigger();
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), written);

    // Another source is a change: the title is marked, and the plan keeps its file's name.
    window->cbxSource->setCurrentIndex(static_cast<int>(Kind::History));
    emit window->cbxSource->activated(static_cast<int>(Kind::History));
    EXPECT_EQ(window->sourceKind(), Kind::History);
    EXPECT_TRUE(window->planModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("moved.qplan* - Quimbly Planner"));
    EXPECT_EQ(window->CurrentInputs().returnsFile, moved.returnsFile);
    EXPECT_TRUE(window->btnFindReturnsFile->isHidden());
    ASSERT_TRUE(WaitForFigures());

    // Back to the file, found where it is now: the plan's figures, and its new place saved.
    // Told again, as any opening of the plan is.
    ASSERT_TRUE(testing_support::CaptureMessageBox([&] { window->OpenPlan(file); }).has_value());
    ASSERT_TRUE(window->returnsFileMissing());
    ASSERT_TRUE(window->LoadReturnsFile(dir.file(QStringLiteral("r-moved.csv"))));
    EXPECT_FALSE(window->returnsFileMissing());
    EXPECT_TRUE(window->planModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("moved.qplan* - Quimbly Planner"));
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->shownResult()->paths, 50 - 30 + 1);
    window->mmSavePlan->trigger();
    plan::PlanInputs found = moved;
    found.returnsFile = dir.file(QStringLiteral("r-moved.csv")).toStdString();
    EXPECT_EQ(plan::ReadPlan(file), found);
}

// The plan's returns file is one of its fields whatever its source: kept when the plan is
// saved, and never carried over from another plan.
TEST_F(PlanFileWindowTest, TheReturnsFileIsKeptWhateverTheSource) {
    Open();
    plan::PlanInputs history = Sample();
    history.returnsFile = "/srv/returns/kept.csv"; // not there: not read for a history
    const QString file = dir.file(QStringLiteral("history.qplan"));
    plan::WritePlan(file, history);
    ASSERT_TRUE(window->OpenPlan(file));
    Retype(window->edtFee, QStringLiteral("0.5"));
    window->mmSavePlan->trigger();
    plan::PlanInputs expected = history;
    expected.feePercent = 0.5;
    EXPECT_EQ(plan::ReadPlan(file), expected);

    const QString other = dir.file(QStringLiteral("other.qplan"));
    plan::WritePlan(other, plan::PlanInputs{});
    ASSERT_TRUE(window->OpenPlan(other));
    EXPECT_EQ(window->CurrentInputs().returnsFile, "");
    EXPECT_EQ(window->cbxSource->itemText(static_cast<int>(Kind::File)),
              QStringLiteral("Returns file..."));
}

// A settings file that is a FIFO (or anything but a regular file) is never opened: the
// window opens, the user is told once, and closing it writes nothing there.
TEST_F(PlanFileWindowTest, ASettingsFileThatIsAFifoIsToldOnceAndTheWindowOpens) {
    const QString settings = forms::ProgramSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
    QFile::remove(settings);
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    QString told;
    const int boxes =
        testing_support::RunWithModals([&] { OpenAfter(GivenYears()); }, {[&](QWidget* w) {
                                           auto* box = qobject_cast<QMessageBox*>(w);
                                           ASSERT_NE(box, nullptr);
                                           told = box->text();
                                           box->button(QMessageBox::Ok)->click();
                                       }});
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(told.contains(settings)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("FIFO"))) << told.toStdString();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->RecentPlans(), QStringList());
    window->close();
    EXPECT_FALSE(window->isVisible());
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(settings).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    QFile::remove(settings);
}

// Recent Plans offers at most five plans that are still there, however many the settings
// hold.
TEST_F(PlanFileWindowTest, RecentPlansOffersAtMostFiveThatAreStillThere) {
    QJsonArray kept;
    for (int k = 0; k < 20000; ++k)
        kept.append(QStringLiteral("gone%1.qplan").arg(k)); // in the test's folder
    QStringList there;
    for (int k = 1; k <= 7; ++k) {
        there << dir.file(QStringLiteral("there%1.qplan").arg(k));
        plan::WritePlan(there.back(), plan::PlanInputs{});
        kept.insert(k * 1000, there.back());
    }
    kept.insert(2500, there.front()); // the same plan twice
    forms::ProgramSettings().SetValues({{QStringLiteral("StressTest/RecentPlans"), kept}});
    Open();
    EXPECT_EQ(window->RecentPlans(), there.mid(0, 5));
    ASSERT_EQ(window->mmRecentPlans->actions().size(), 5);
    EXPECT_EQ(window->mmRecentPlans->actions().back()->text(), QStringLiteral("&5 there5.qplan"));
    // The next plan opened goes first, and the list kept is the five offered.
    ASSERT_TRUE(window->OpenPlan(there[6]));
    EXPECT_EQ(window->RecentPlans(), QStringList{there[6]} + there.mid(0, 4));
    EXPECT_EQ(forms::ProgramSettings().List(QStringLiteral("StressTest/RecentPlans")),
              QStringList{there[6]} + there.mid(0, 4));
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
    // Unsaved changes kept when the session ended come back too, marked.
    window->ApplyInputs(Sample());
    window->KeepInputs();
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

    // Discarded changes do not come back: the next opening shows the plan as it was saved.
    ASSERT_TRUE(CloseAnswering(QMessageBox::Discard));
    EXPECT_EQ(window->CurrentInputs(), plan::ReadPlan(window->planFile()));
    delete window;
    const QString plan6 = dir.file(QStringLiteral("plan6.qplan"));
    OpenAfter(TDrawdownCase{});
    EXPECT_EQ(window->CurrentInputs(), plan::ReadPlan(plan6));
    EXPECT_FALSE(window->planModified());

    // The plan given the other inputs of the sample, saved.
    plan::PlanInputs sixth = plan::ReadPlan(plan6);
    sixth.source = plan::SourceKind::History;
    sixth.stockShare = 60;
    sixth.feePercent = 0.35;
    sixth.targetPercent = 95;
    window->ApplyInputs(sixth);
    window->SavePlan(plan6);
    sixth = window->CurrentInputs();

    // A calculation made since is offered to the plan, which changes only when told to: then
    // it takes the calculation's A, W, R, I and N, and the rest stay.
    window->close();
    delete window;
    OpenAfter(samples::MakeCase(qARIN, 100000, 10000, 5, 3, 12));
    EXPECT_EQ(window->CurrentInputs(), sixth);
    EXPECT_FALSE(window->planModified());
    ASSERT_FALSE(window->barHandover->isHidden());
    EXPECT_FALSE(window->btnUseThese->isHidden());
    window->btnUseThese->click();
    const plan::PlanInputs in = window->CurrentInputs();
    EXPECT_EQ(in.A, 100000);
    EXPECT_EQ(in.W, 10000);
    EXPECT_EQ(in.R, 5);
    EXPECT_EQ(in.I, 3);
    EXPECT_EQ(in.N, 12);
    EXPECT_EQ(in.source, plan::SourceKind::History);
    EXPECT_EQ(in.stockShare, 60);
    EXPECT_EQ(in.feePercent, 0.35);
    EXPECT_EQ(in.targetPercent, 95);
}

} // namespace
