#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: the program's title and icon, the windows it owns, its default
// error box, its plain message box, the alert sound, and the one barrier through which every
// event handler runs so that no C++ exception ever reaches Qt.

#include <QIcon>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace forms {

class Application {
public:
    // Fonts and defaults that every window relies on; call once after QApplication exists.
    static void Initialize();

    static void SetTitle(const QString& title);
    static QString Title();

    static void SetIcon(const QIcon& icon);
    static QIcon Icon();

    // Creates a window hidden and stores it in its global at once, as the window's own
    // creation handler may already reach the windows made before it. The first window made
    // is the main window: closing it ends the event loop.
    template <class TForm> static void CreateForm(TForm*& global) {
        global = new TForm();
        Register(global, [&global] { global = nullptr; });
    }
    static const std::vector<QWidget*>& Forms();
    static QWidget* MainForm();
    // Shows the main window and runs the event loop until it closes; returns the exit code.
    static int Run();
    // Destroys the windows, last made first, and empties their globals.
    static void DestroyForms();

    // Text of the default error box: the message, with a full stop added when its last
    // character sorts after ".".
    static QString ErrorBoxText(const QString& message);
    // The default error box: error icon, one OK button, captioned with the title.
    static void ShowErrorMessage(const QString& message);
    static void ShowException(const std::exception& error);
    // A plain message box: one OK button, no icon, captioned with the title.
    static void ShowMessage(const QString& text);
    // The system's default alert sound.
    static void Beep();
    // While a handler is set, Beep runs it instead of sounding (tests count alerts with it).
    static void SetBeepHandler(std::function<void()> handler);

private:
    // `forget` empties the window's global once the window is destroyed.
    static void Register(QWidget* form, std::function<void()> forget);
};

// Runs one event handler; an exception that escapes it is shown in the default error box and
// the program goes on. Returns whether the handler finished.
template <class F> bool Guard(F&& handler) noexcept {
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const std::exception& error) {
        Application::ShowException(error);
    } catch (...) {
        Application::ShowErrorMessage(QStringLiteral("Unknown error"));
    }
    return false;
}

// Wraps a handler for QObject::connect so that it runs behind the barrier. A handler that
// takes no arguments ignores those of the signal.
template <class F> auto Guarded(F handler) {
    return [handler = std::move(handler)](auto&&... args) mutable {
        Guard([&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}

} // namespace forms
