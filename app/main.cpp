#include "app/Startup.h"
#include "platform/forms/Application.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    InitializeApplication();
    CreateForms();
    const int exitCode = forms::Application::Run();
    forms::Application::DestroyForms();
    return exitCode;
}
