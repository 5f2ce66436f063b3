// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up sequence up to the main window shown on screen, then an orderly
// end. Timed from outside as a whole process.

#include "app/Startup.h"
#include "platform/forms/Application.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <QtTest/QTest>

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    InitializeApplication();
    CreateForms();
    QWidget* main = forms::Application::MainForm();
    QTimer::singleShot(0, [main] {
        if (!QTest::qWaitForWindowExposed(main))
            qWarning("main window never exposed");
        main->close();
    });
    const int exitCode = forms::Application::Run();
    forms::Application::DestroyForms();
    return exitCode;
}
