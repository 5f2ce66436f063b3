#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program is asked to do, read the way Qt reads its command line: a desktop's session
// restore starts `quimbly -session ID`, a user may start `quimbly -style fusion`, and neither
// is a command. Qt's application object takes such options for itself; what it leaves is the
// program's own. The choice between the windows and the command line has to be made before
// the application object exists (the command line runs on the offscreen platform, the windows
// on the screen's), so the options are told apart here as Qt 6 tells them apart.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace app {

struct StartArguments {
    // The program's name and what Qt leaves of the rest, in order.
    QStringList Own;
    // The window systems Qt will try, in order, separated by ";" ("xcb", "wayland;xcb",
    // "offscreen"), from -platform, else QT_QPA_PLATFORM, else what the session offers.
    QString Platform;
    // The X display named by -display, when the window system is X.
    QString Display;
};

// Splits `arguments` (the program's name first) into Qt's options and the program's own, under
// the environment `env`.
StartArguments SplitQtOptions(const QStringList& arguments, const QProcessEnvironment& env);

// Whether one of the window systems Qt will try has a display to open the windows on. A
// platform that needs none (offscreen, a framebuffer) always has one.
bool HasDisplay(const StartArguments& start, const QProcessEnvironment& env);

// The plan file to open in the windows when it is the only argument of the program's own
// ("quimbly retire60.qplan", as the desktop opens a plan): a name ending in .qplan that is
// not an option. Empty otherwise.
QString PlanFileArgument(const StartArguments& start);

// What the program says, and exits 1 with, when it has no display for its windows.
QString NoDisplayMessage();

} // namespace app
