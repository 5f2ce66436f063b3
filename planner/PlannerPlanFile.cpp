// SPDX-License-Identifier: GPL-3.0-or-later
// The Stress Test window's plan: its inputs as a plan file, the title and the question on
// closing with unsaved changes, the recent plans, and the inputs kept for the next opening.

#include "chart/IncomeTable.h"
#include "plan/PlanFile.h"
#include "plan/Utf8Text.h"
#include "planner/PlanKeeping.h"
#include "planner/PlannerU.h"
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "platform/forms/SaveDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

QString PlanFilter() {
    return QCoreApplication::translate("TfrmPlanner", "Quimbly plans (*.%1)")
        .arg(QLatin1String(plan::PlanFileSuffix));
}

} // namespace

plan::PlanInputs TfrmPlanner::CurrentInputs() const {
    plan::PlanInputs in;
    in.A = edtA->value();
    in.W = edtW->value();
    in.R = edtR->value();
    in.I = edtI->value();
    in.N = static_cast<int>(std::lround(edtN->value()));
    in.source = static_cast<plan::SourceKind>(sourceKind_);
    in.sigma = edtSigma->value();
    in.paths = std::llround(edtPaths->value());
    in.seed = static_cast<std::uint64_t>(std::max(0LL, std::llround(edtSeed->value())));
    in.returnsFile = filePath_.toStdString();
    in.stockShare = edtStocks->value();
    in.feePercent = edtFee->value();
    in.targetPercent = edtTarget->value();
    in.rule = static_cast<stress::SpendingRule>(cbxRule->currentIndex());
    in.floor = edtFloor->value();
    in.ceiling = edtCeiling->value();
    in.income = tblIncome->Items();
    return in;
}

void TfrmPlanner::ApplyInputs(const plan::PlanInputs& in, const QString& planFile) {
    applying_ = true;
    edtA->setValue(in.A);
    edtW->setValue(in.W);
    edtR->setValue(in.R);
    edtI->setValue(in.I);
    edtN->setValue(in.N);
    edtSigma->setValue(in.sigma);
    edtPaths->setValue(static_cast<double>(in.paths));
    edtSeed->setValue(static_cast<double>(in.seed));
    edtStocks->setValue(in.stockShare);
    edtFee->setValue(in.feePercent);
    edtTarget->setValue(in.targetPercent);
    cbxRule->setCurrentIndex(static_cast<int>(in.rule));
    edtFloor->setValue(in.floor);
    edtCeiling->setValue(in.ceiling);
    tblIncome->SetItems(in.income);
    // The plan's returns file is its own whatever its source, kept as it names it; the one
    // read for an earlier plan is another's.
    SetReturnsFile(plan::Utf8Text(in.returnsFile));
    switch (in.source) {
    case plan::SourceKind::Lognormal:
        UseLognormal();
        break;
    case plan::SourceKind::History:
        UseHistory();
        break;
    case plan::SourceKind::File:
        // A file that cannot be read (it has moved) stays the plan's source: the plan shows no
        // figures that are not its own until the file is found or another source chosen.
        if (!ReadReturnsFile(filePath_))
            forms::Application::ShowErrorMessage(
                planner::UnreadableReturnsFileMessage(planFile, filePath_, fileProblem_));
        sourceKind_ = SourceKind::File;
        history_ = file_;
        ShowSource();
        FieldsChanged();
        break;
    }
    applying_ = false;
    // The plan's inputs as the fields now hold them.
    plan_.Edit(CurrentInputs());
    ShowTitle();
}

bool TfrmPlanner::OpenPlan(const QString& fileName) {
    plan::PlanInputs inputs;
    try {
        inputs = plan::ReadPlan(fileName);
    } catch (const plan::PlanError& e) {
        forms::Application::ShowErrorMessage(QString::fromStdString(e.what()));
        return false;
    }
    // The window has no fields yet for the people or for benefit items: were it to open such a
    // plan, saving it would drop them. The command line and Compare Plans run it whole.
    const bool benefits = std::any_of(inputs.income.begin(), inputs.income.end(),
                                      [](const plan::IncomeItem& item) { return item.benefit; });
    if (!inputs.people.empty() || benefits) {
        forms::Application::ShowErrorMessage(
            tr("%1: this plan gives ages or Social Security benefits, which this window cannot "
               "show yet; run it with quimbly stress --plan, or compare it in Compare Plans")
                .arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    ApplyInputs(inputs, fileName);
    lblNote->setVisible(false);
    plan_.Opened(QFileInfo(fileName).absoluteFilePath(), CurrentInputs());
    FillRecentMenu();
    ShowTitle();
    ShowHandover();
    ClearFigures();
    RunNow();
    return true;
}

void TfrmPlanner::SavePlan(const QString& fileName) {
    const plan::PlanInputs inputs = CurrentInputs();
    plan::WritePlan(fileName, inputs);
    plan_.Saved(QFileInfo(fileName).absoluteFilePath(), inputs);
    FillRecentMenu();
    ShowTitle();
}

bool TfrmPlanner::mmSavePlanClick() {
    if (plan_.file().isEmpty())
        return mmSavePlanAsClick();
    // A plan as it was opened is its file as it is: nothing to write.
    if (planner::SaveWrites(plan_.modified(), plan_.file()))
        SavePlan(plan_.file());
    else
        NoteRecent(plan_.file());
    return true;
}

bool TfrmPlanner::mmSavePlanAsClick() {
    const QString proposed =
        plan_.file().isEmpty()
            ? QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                  .filePath(QStringLiteral("plan.%1").arg(QLatin1String(plan::PlanFileSuffix)))
            : plan_.file();
    const std::optional<forms::SaveChoice> choice =
        forms::AskSaveFile(this, tr("Save Plan As"), proposed, {PlanFilter()});
    if (!choice)
        return false;
    SavePlan(choice->fileName);
    return true;
}

void TfrmPlanner::NewPlan() {
    ApplyInputs(plan::PlanInputs{});
    lblNote->setVisible(false);
    plan_.New(CurrentInputs());
    ShowTitle();
    ShowHandover();
    ClearFigures();
    RunNow();
}

void TfrmPlanner::ShowTitle() {
    const QString program = QStringLiteral("Quimbly Planner");
    if (plan_.file().isEmpty()) {
        setWindowTitle(program);
        return;
    }
    // The mark of unsaved changes, as document programs show it.
    setWindowTitle(QStringLiteral("%1%2 - %3")
                       .arg(QFileInfo(plan_.file()).fileName(),
                            plan_.modified() ? QStringLiteral("*") : QString(), program));
}

bool TfrmPlanner::MaySetPlanAside() {
    if (!plan_.modified())
        return true;
    QMessageBox ask(QMessageBox::Warning, forms::Application::Title(),
                    tr("Save the changes to the plan %1?").arg(QFileInfo(plan_.file()).fileName()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    ask.setDefaultButton(QMessageBox::Save);
    // Every answer with its access key.
    ask.button(QMessageBox::Save)->setText(tr("&Save"));
    ask.button(QMessageBox::Discard)->setText(tr("&Discard"));
    ask.button(QMessageBox::Cancel)->setText(tr("Cancel"));
    switch (ask.exec()) {
    case QMessageBox::Save:
        try {
            SavePlan(plan_.file());
        } catch (const std::exception& e) {
            forms::Application::ShowException(e);
            return false;
        }
        return true;
    case QMessageBox::Discard: {
        // The changes are gone: the fields show the plan as its file holds it, and that is
        // what the next opening brings back.
        const QString file = plan_.file();
        ApplyInputs(plan_.Discard(), file);
        plan_.Edit(CurrentInputs());
        ShowTitle();
        ShowHandover();
        return true;
    }
    default:
        return false;
    }
}

void TfrmPlanner::closeEvent(QCloseEvent* event) {
    if (!MaySetPlanAside()) {
        event->ignore();
        return;
    }
    KeepInputs();
    QMainWindow::closeEvent(event);
}

QStringList TfrmPlanner::RecentPlans() const {
    return plan_.RecentPlans();
}

void TfrmPlanner::NoteRecent(const QString& fileName) {
    plan_.NoteRecent(fileName);
    FillRecentMenu();
}

void TfrmPlanner::FillRecentMenu() {
    mmRecentPlans->clear();
    const QStringList recent = RecentPlans();
    int number = 0;
    for (const QString& file : recent) {
        // "&1 retire60.qplan": the number is the item's access key.
        QAction* item =
            mmRecentPlans->addAction(tr("&%1 %2").arg(++number).arg(QFileInfo(file).fileName()));
        item->setToolTip(QDir::toNativeSeparators(file));
        item->setStatusTip(QDir::toNativeSeparators(file));
        connect(item, &QAction::triggered, this, forms::Guarded([this, file] {
                    if (MaySetPlanAside())
                        OpenPlan(file);
                }));
    }
    mmRecentPlans->setEnabled(!recent.isEmpty());
}

void TfrmPlanner::KeepInputs() const {
    plan_.Keep();
}

bool TfrmPlanner::RestoreInputs() {
    if (!plan_.Restore())
        return false;
    ApplyInputs(plan_.inputs(), plan_.file());
    // The plan as the fields hold it; unsaved changes, if any, are the inputs themselves.
    plan_.Edit(CurrentInputs());
    ShowTitle();
    return true;
}
