#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The plan the planner window shows, apart from its widgets: its inputs, the file it was
// opened from or saved to, whether it has changed since, the calculation the main window
// hands over (offered, taken, kept or undone), the inputs kept in the program's settings for
// the next opening, and the recent plans. Qt Core only: the window is a view of it.
//
// The plan keeps its word: nothing but the user changes it. A calculation in the main window
// is offered to a plan that has a file (Use These or Keep the Plan) and taken at once only by
// an untitled plan; either way taking it can be undone until the inputs next change. Changes
// that the user discards are gone, now and at the next opening.

#include "plan/PlanInputs.h"
#include "planner/PlannerEntry.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace forms {
class Settings;
}

namespace planner {

class PlanState {
public:
    // The plan keeps what it keeps for the next opening, and its recent plans, in `settings`.
    explicit PlanState(forms::Settings& settings);

    const plan::PlanInputs& inputs() const { return inputs_; }
    // The plan's file (absolute; empty for an untitled plan).
    const QString& file() const { return file_; }
    // Whether the inputs differ from those of the plan's file, as it was opened or saved.
    // An untitled plan is never modified: it has no file to differ from.
    bool modified() const;
    // The inputs as the plan's file holds them (as the plan started, for an untitled plan).
    const plan::PlanInputs& savedInputs() const { return saved_; }

    // The user changed the inputs to `inputs`. A change ends the offer of a calculation and
    // what Undo would bring back.
    void Edit(const plan::PlanInputs& inputs);
    // The plan is now the file `file` holding `inputs` (opened, or just saved): unchanged.
    // Noted first among the recent plans.
    void Opened(const QString& file, const plan::PlanInputs& inputs);
    void Saved(const QString& file, const plan::PlanInputs& inputs);
    // A new untitled plan of `inputs`.
    void New(const plan::PlanInputs& inputs);
    // The inputs as the window's fields hold them once a calculation was taken or undone: the
    // same plan, to the fields' precision. The offer and Undo stay as they are.
    void Shown(const plan::PlanInputs& inputs) { inputs_ = inputs; }
    // Sets the unsaved changes aside: the inputs are again those of the plan's file (or those
    // the untitled plan started from). Returns them.
    const plan::PlanInputs& Discard();

    // The main window's calculation `start`. What it does with the plan:
    enum class Handover {
        None,    // nothing: no calculation, the one already seen, or the plan's own A..N
        Taken,   // an untitled plan took it at once (Undo brings back what it had)
        Offered, // a plan with a file is offered it: Take or Keep says what becomes of it
    };
    Handover Receive(const StressStart& start);
    // The calculation offered, while it is.
    const std::optional<StressStart>& offer() const { return offer_; }
    // The plan takes the offered calculation's A, W, R, I and N; undoable.
    void Take();
    // The plan stays as it is; the calculation is not offered again.
    void KeepPlan();
    // Whether Undo brings back the inputs from before a calculation was taken, and does so.
    bool canUndo() const { return undo_.has_value(); }
    void Undo();

    // Keeps the inputs and the plan's file for the next opening.
    void Keep() const;
    // Brings back what Keep kept: the inputs, the plan's file (when it is still there and can
    // be read) and whether the inputs differ from it. Returns whether anything was kept.
    bool Restore();

    // The plans Recent Plans offers, the latest first (still there, each once, at most
    // MaxRecentPlans); `file` first among them.
    QStringList RecentPlans() const;
    void NoteRecent(const QString& file);

private:
    void TakeCalculation(const StressStart& start);

    forms::Settings& settings_;
    plan::PlanInputs inputs_;
    plan::PlanInputs saved_;
    QString file_;
    std::optional<StressStart> offer_;
    std::optional<stress::Plan> seen_; // the last calculation received
    std::optional<plan::PlanInputs> undo_;
};

} // namespace planner
