// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"
#include "cli/CommandLine.h"
#include "platform/forms/Application.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // With arguments Quimbly is a command-line program and opens no window.
    if (cli::HasArguments(argc, argv))
        return cli::Run(argc, argv);

    QApplication qtApp(argc, argv);
    InitializeApplication();
    CreateForms();
    const int exitCode = forms::Application::Run();
    forms::Application::DestroyForms();
    return exitCode;
}
