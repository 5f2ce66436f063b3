// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtOptions.h"
#include "app/Startup.h"
#include "cli/CommandLine.h"
#include "platform/forms/Application.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const app::StartArguments start = app::SplitQtOptions(arguments, env);
    // With arguments of its own Quimbly is a command-line program and opens no window; Qt's
    // options (a session to restore, a style) alone still start the windows, and so does a
    // plan file alone (as the desktop opens one), in the Stress Test window.
    const QString planFile = app::PlanFileArgument(start);
    if (start.Own.size() > 1 && planFile.isEmpty())
        return cli::Run(argc, argv);
    if (!app::HasDisplay(start, env)) {
        std::fputs(app::NoDisplayMessage().toLocal8Bit().constData(), stderr);
        return 1;
    }

    QApplication qtApp(argc, argv);
    InitializeApplication();
    CreateForms();
    NoteWhenShown(forms::Application::MainForm());
    if (!planFile.isEmpty())
        OpenPlanWhenShown(planFile);
    const int exitCode = forms::Application::Run();
    forms::Application::DestroyForms();
    return exitCode;
}
