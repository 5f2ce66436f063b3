// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/PlanState.h"

#include "plan/PlanFile.h"
#include "planner/PlanKeeping.h"
#include "platform/forms/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>

namespace planner {

namespace {

// The keys keep the names they had when the window was the Stress Test, so that a newer
// program finds what an older one kept.
const QString LastInputsKey = QStringLiteral("StressTest/LastInputs");
const QString RecentPlansKey = QStringLiteral("StressTest/RecentPlans");
const QString PlanFileKey = QStringLiteral("StressTest/PlanFile");

bool SameCalculation(const plan::PlanInputs& inputs, const stress::Plan& plan) {
    return inputs.A == plan.A && inputs.W == plan.W && inputs.R == plan.R && inputs.I == plan.I &&
           inputs.N == plan.N;
}

} // namespace

PlanState::PlanState(forms::Settings& settings) : settings_(settings) {}

bool PlanState::modified() const {
    return !file_.isEmpty() && !(inputs_ == saved_);
}

void PlanState::Edit(const plan::PlanInputs& inputs) {
    if (inputs == inputs_)
        return;
    inputs_ = inputs;
    offer_.reset();
    undo_.reset();
}

void PlanState::Opened(const QString& file, const plan::PlanInputs& inputs) {
    inputs_ = inputs;
    saved_ = inputs;
    file_ = QFileInfo(file).absoluteFilePath();
    offer_.reset();
    undo_.reset();
    NoteRecent(file_);
}

void PlanState::Saved(const QString& file, const plan::PlanInputs& inputs) {
    // What Undo brings back stays: saving is no change of the inputs.
    const std::optional<plan::PlanInputs> undo = undo_;
    Opened(file, inputs);
    undo_ = undo;
}

void PlanState::New(const plan::PlanInputs& inputs) {
    inputs_ = inputs;
    saved_ = inputs;
    file_.clear();
    offer_.reset();
    undo_.reset();
}

const plan::PlanInputs& PlanState::Discard() {
    inputs_ = saved_;
    offer_.reset();
    undo_.reset();
    return inputs_;
}

PlanState::Handover PlanState::Receive(const StressStart& start) {
    if (!start.fromCalculation || (seen_ && *seen_ == start.plan))
        return Handover::None;
    seen_ = start.plan;
    if (SameCalculation(inputs_, start.plan)) {
        offer_.reset();
        return Handover::None;
    }
    if (file_.isEmpty()) {
        TakeCalculation(start);
        return Handover::Taken;
    }
    // The bar speaks of this calculation now: Undo of one taken before ends with it.
    offer_ = start;
    undo_.reset();
    return Handover::Offered;
}

void PlanState::Take() {
    if (!offer_)
        return;
    const StressStart start = *offer_;
    TakeCalculation(start);
}

void PlanState::TakeCalculation(const StressStart& start) {
    undo_ = inputs_;
    offer_.reset();
    inputs_.A = start.plan.A;
    inputs_.W = start.plan.W;
    inputs_.R = start.plan.R;
    inputs_.I = start.plan.I;
    inputs_.N = start.plan.N;
}

void PlanState::KeepPlan() {
    offer_.reset();
}

void PlanState::Undo() {
    if (!undo_)
        return;
    inputs_ = *undo_;
    undo_.reset();
}

void PlanState::Keep() const {
    settings_.SetValues(
        {{LastInputsKey, QString::fromUtf8(plan::PlanBytes(inputs_))}, {PlanFileKey, file_}});
}

bool PlanState::Restore() {
    const QByteArray kept = settings_.Text(LastInputsKey).toUtf8();
    if (kept.isEmpty())
        return false;
    plan::PlanInputs inputs;
    try {
        inputs =
            plan::ParsePlan(kept, QCoreApplication::translate("TfrmPlanner", "the last inputs"));
    } catch (const plan::PlanError&) {
        // Inputs outside what a plan holds (a field left out of range) are not brought back:
        // the plan starts as new, as it would with nothing kept.
        return false;
    }
    inputs_ = inputs;
    saved_ = inputs;
    file_ = settings_.Text(PlanFileKey);
    offer_.reset();
    undo_.reset();
    if (!file_.isEmpty()) {
        // Unsaved changes, if any, are the inputs themselves: the plan's file may hold others.
        try {
            saved_ = plan::ReadPlan(file_);
        } catch (const plan::PlanError&) {
            file_.clear(); // gone or changed past reading: the inputs stand untitled
            saved_ = inputs;
        }
    }
    return true;
}

QStringList PlanState::RecentPlans() const {
    return RecentPlansShown(settings_.List(RecentPlansKey));
}

void PlanState::NoteRecent(const QString& file) {
    settings_.SetValues(
        {{RecentPlansKey, QJsonArray::fromStringList(RecentPlansAfter(RecentPlans(), file))}});
}

} // namespace planner
