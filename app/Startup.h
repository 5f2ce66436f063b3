#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later

// Sets up the application object: fonts, the title "Quimbly" and the icon.
void InitializeApplication();
// Creates the five windows, in order, into their globals.
void CreateForms();

class QString;
class QWidget;
// Notes in the log category "quimbly.startup" (info, off unless QT_LOGGING_RULES turns it on)
// when `main` is first on the screen, with the widget style in use: how a script or a test
// sees that the windows came up.
void NoteWhenShown(QWidget* main);

// Opens the plan file in the Stress Test window once the main window is up; a plan that
// cannot be opened is reported there.
void OpenPlanWhenShown(const QString& planFile);
