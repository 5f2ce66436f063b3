// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/entry/EntryController.h"

#include "platform/forms/Application.h"

namespace entry {

EntryController::EntryController(QObject* parent) : QObject(parent) {}

// The field is not consulted; only the shared beep setting decides.
void EntryController::RejectedKey(NumericField*) {
    if (beepOnError_)
        forms::Application::Beep();
}

// A set OnError replaces the default message box entirely, rather than adding to it.
void EntryController::ReportError(NumericField* field, const QString& message) {
    if (OnError)
        OnError(field, message);
    else
        forms::Application::ShowErrorMessage(message);
}

} // namespace entry
