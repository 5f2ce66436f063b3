// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include "app/AppIcon.h"
#include "app/MainU.h"
#include "app/PlannerOpener.h"
#include "help/AboutU.h"
#include "help/FormulaeU.h"
#include "input/InputU.h"
#include "platform/forms/Application.h"
#include "preview/PrintPreviewU.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace {

// Messages below warning are dropped by default, so in a usual run NoteWhenShown creates no
// watcher at all.
Q_LOGGING_CATEGORY(lcStartup, "quimbly.startup", QtWarningMsg)

// Watches the main window until its native window is first exposed, then says so and goes.
class ShownNote : public QObject {
public:
    // Parented to the main window, so the watcher is deleted with it even if the window is never
    // exposed.
    explicit ShownNote(QWidget* main) : QObject(main), main_(main) {
        main->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Expose events go to the native QWindow, not to the widget, and that window handle exists
        // once Show arrives, so the filter moves onto it there.
        if (watched == main_ && event->type() == QEvent::Show && main_->windowHandle())
            main_->windowHandle()->installEventFilter(this);
        else if (event->type() == QEvent::Expose && main_->windowHandle() == watched &&
                 main_->windowHandle()->isExposed()) {
            qCInfo(lcStartup, "main window shown, style %s",
                   qPrintable(QApplication::style()->name()));
            // deleteLater, because the object is still inside its own eventFilter call.
            deleteLater();
        }
        // Returns false, so both windows still get every event.
        return false;
    }

private:
    QWidget* main_;
};

} // namespace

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
    // frmMain is created first; the LegendCaption lambda below reads frmMain only when Calculate
    // calls it.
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

void NoteWhenShown(QWidget* main) {
    if (main && lcStartup().isInfoEnabled())
        new ShownNote(main);
}

void OpenPlanWhenShown(const QString& planFile) {
    // A zero-delay timer fires only once the event loop runs, after the main window has been
    // shown, which then becomes the planner's owner.
    QTimer::singleShot(0, qApp, forms::Guarded([planFile] {
                           planner::StressStart start;
                           // The plan comes from the file, not from a calculation.
                           start.fromCalculation = false;
                           start.planFile = planFile.toStdString();
                           app::OpenPlanner(forms::Application::MainForm(), start);
                       }));
}
