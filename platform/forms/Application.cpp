// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/Application.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>

namespace forms {
namespace {

// Each store is a function-local static, built on first use, so its state is shared by all
// callers.
QString& titleStore() {
    static QString title;
    return title;
}

QIcon& iconStore() {
    static QIcon icon;
    return icon;
}

std::vector<QWidget*>& formStore() {
    static std::vector<QWidget*> forms;
    return forms;
}

// For each window, in the same order: what empties its global.
std::vector<std::function<void()>>& forgetStore() {
    static std::vector<std::function<void()>> forget;
    return forget;
}

// An empty function means no handler is set; Beep tests it as a bool.
std::function<void()>& beepHandler() {
    static std::function<void()> handler;
    return handler;
}

// The box is parented to the active modal dialog if there is one, else to the active window, which
// may be null and then leaves the box without a parent.
QWidget* boxParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void showBox(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, Application::Title(), text, QMessageBox::Ok, boxParent());
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // exec runs a nested event loop and returns only when the box is closed; Escape closes it as
    // OK.
    box.exec();
}

} // namespace

void Application::Initialize() {
    // The windows were laid out for "MS Sans Serif" 8 pt; a metric-close free face stands in
    // for it so that every window looks the same on every machine.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    // Only widgets made after this call take the 8 pt application font, so Initialize comes before
    // any window is created.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    QApplication::setFont(font);
}

void Application::SetTitle(const QString& title) {
    titleStore() = title;
    QCoreApplication::setApplicationName(title);
}

QString Application::Title() {
    return titleStore();
}

void Application::SetIcon(const QIcon& icon) {
    iconStore() = icon;
    QApplication::setWindowIcon(icon);
}

QIcon Application::Icon() {
    return iconStore();
}

void Application::Register(QWidget* form, std::function<void()> forget) {
    auto& forms = formStore();
    // Only the main window ends the program when it closes; the others are merely hidden.
    form->setAttribute(Qt::WA_QuitOnClose, forms.empty());
    forms.push_back(form);
    // The two stores grow together, so the forget function at each index belongs to the window at
    // the same index.
    forgetStore().push_back(std::move(forget));
}

const std::vector<QWidget*>& Application::Forms() {
    return formStore();
}

QWidget* Application::MainForm() {
    const auto& forms = formStore();
    return forms.empty() ? nullptr : forms.front();
}

int Application::Run() {
    QWidget* main = MainForm();
    if (!main)
        return 0;
    QApplication::setQuitOnLastWindowClosed(true);
    main->show();
    return QApplication::exec();
}

void Application::DestroyForms() {
    auto& forms = formStore();
    auto& forget = forgetStore();
    while (!forms.empty()) {
        // The window is deleted before its forget function runs, so its global still points to it
        // during its own destruction.
        delete forms.back();
        forms.pop_back();
        forget.back()();
        forget.pop_back();
    }
}

QString Application::ErrorBoxText(const QString& message) {
    // "Disk full" ends in 'l', which sorts after '.', and becomes "Disk full."; "Saved." and
    // "Stop!" stay as they are, since '.' and '!' do not sort after '.'.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void Application::ShowErrorMessage(const QString& message) {
    showBox(QMessageBox::Critical, ErrorBoxText(message));
}

void Application::ShowException(const std::exception& error) {
    // The text of what() is decoded as UTF-8.
    ShowErrorMessage(QString::fromUtf8(error.what()));
}

void Application::ShowMessage(const QString& text) {
    showBox(QMessageBox::NoIcon, text);
}

void Application::Beep() {
    if (const auto& handler = beepHandler())
        handler();
    else
        QApplication::beep();
}

void Application::SetBeepHandler(std::function<void()> handler) {
    beepHandler() = std::move(handler);
}

} // namespace forms
