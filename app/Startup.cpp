// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include "app/AppIcon.h"
#include "app/MainU.h"
#include "help/AboutU.h"
#include "help/FormulaeU.h"
#include "input/InputU.h"
#include "platform/forms/Application.h"
#include "preview/PrintPreviewU.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>

void InitializeApplication() {
    forms::Application::Initialize();
    forms::Application::SetTitle(QStringLiteral("Quimbly"));
    forms::Application::SetIcon(QuimblyIcon());
    // Window managers match the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUIMBLY_APP_ID));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIMBLY_VERSION));
}

void CreateForms() {
    using forms::Application;
    Application::CreateForm(frmMain);
    Application::CreateForm(frmInput);
    Application::CreateForm(frmPrintPreview);
    Application::CreateForm(frmFormulae);
    Application::CreateForm(frmAboutBox);
    // Calculate reads the legend's captions as they stand when it runs.
    frmInput->LegendCaption = [](TQuantity quantity) {
        return frmMain->LegendLabel(quantity)->text();
    };
}
