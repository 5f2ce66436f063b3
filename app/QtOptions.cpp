// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtOptions.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace app {

namespace {

// Qt's own choice when nothing names a platform, on this system.
const QString DefaultPlatform = QStringLiteral("xcb");

// The window systems Qt tries when neither -platform nor QT_QPA_PLATFORM names one: Wayland
// first in a Wayland session, then X where there is a display, then its default.
QString SessionPlatforms(const QProcessEnvironment& env) {
    QStringList order;
    if (!env.value(QStringLiteral("DISPLAY")).isEmpty())
        order << QStringLiteral("xcb");
    if (!env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        env.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland"))
        order.prepend(QStringLiteral("wayland"));
    if (!order.contains(DefaultPlatform))
        order << DefaultPlatform;
    return order.join(QLatin1Char(';'));
}

bool IsX(const QString& platform) {
    return platform.startsWith(QLatin1String("xcb"));
}

bool TriesX(const QString& platforms) {
    for (const QString& platform : platforms.split(QLatin1Char(';')))
        if (IsX(platform))
            return true;
    return false;
}

// One pass of Qt's over the arguments after the name, as each of its parts makes one: an
// option is "-name" or "--name"; `take` returns how many arguments it took from `i` on (0
// when the argument is not its option). What no pass takes stays, in order.
using Pass = std::function<int(const QStringList& args, int i, const QString& option)>;

QStringList RunPass(const QStringList& args, const Pass& take) {
    QStringList left{args.front()};
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1Char('-'))) {
            left << arg;
            continue;
        }
        const QString option = arg.startsWith(QLatin1String("--")) ? arg.mid(1) : arg;
        const int taken = take(args, i, option);
        if (taken == 0)
            left << arg;
        else
            i += taken - 1;
    }
    return left;
}

// Whether `i` has a value after it; options that take one only when there is one say so.
bool HasValue(const QStringList& args, int i) {
    return i < args.size() - 1;
}

} // namespace

StartArguments SplitQtOptions(const QStringList& arguments, const QProcessEnvironment& env) {
    StartArguments start;
    if (arguments.isEmpty())
        return start;
    start.Platform = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (start.Platform.isEmpty())
        start.Platform = SessionPlatforms(env);

    // The platform's options, read before the platform is chosen; these take their value
    // whether or not there is one. X's own names for the window's geometry, title and icon
    // count only where X is the platform tried first.
    QStringList args = RunPass(arguments, [&](const QStringList& a, int i, const QString& o) {
        static const QStringList always = {
            QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
            QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowtitle"),
            QStringLiteral("-qwindowicon")};
        static const QStringList onX = {QStringLiteral("-geometry"), QStringLiteral("-title"),
                                        QStringLiteral("-icon")};
        if (o == QLatin1String("-platform")) {
            if (HasValue(a, i))
                start.Platform = a[i + 1];
            return 2;
        }
        if (always.contains(o) || (IsX(start.Platform) && onX.contains(o)))
            return 2;
        return 0;
    });

    // The X platform's own options.
    if (TriesX(start.Platform))
        args = RunPass(args, [&](const QStringList& a, int i, const QString& o) {
            static const QStringList valued = {QStringLiteral("-display"), QStringLiteral("-name"),
                                               QStringLiteral("-visual")};
            if (valued.contains(o) && HasValue(a, i)) {
                if (o == QLatin1String("-display"))
                    start.Display = a[i + 1];
                return 2;
            }
            return o == QLatin1String("-nograb") || o == QLatin1String("-dograb") ? 1 : 0;
        });

    // The core's, the GUI's and the widgets' options, in the order Qt reads them.
    args = RunPass(args, [](const QStringList& a, int i, const QString& o) {
        if (o.startsWith(QLatin1String("-qmljsdebugger=")))
            return 1;
        return o == QLatin1String("-qmljsdebugger") && HasValue(a, i) ? 2 : 0;
    });
    args = RunPass(args, [](const QStringList& a, int i, const QString& o) {
        if (o == QLatin1String("-plugin"))
            return 2;
        if (o == QLatin1String("-reverse") || o == QLatin1String("-testability") ||
            o.startsWith(QLatin1String("-style=")))
            return 1;
        return (o == QLatin1String("-session") || o == QLatin1String("-style")) && HasValue(a, i)
                   ? 2
                   : 0;
    });
    args = RunPass(args, [](const QStringList& a, int i, const QString& o) {
        if (o == QLatin1String("-qdevel") || o == QLatin1String("-qdebug") ||
            o == QLatin1String("-widgetcount") || o.startsWith(QLatin1String("-stylesheet=")))
            return 1;
        return o == QLatin1String("-stylesheet") && HasValue(a, i) ? 2 : 0;
    });
    start.Own = args;
    return start;
}

bool HasDisplay(const StartArguments& start, const QProcessEnvironment& env) {
    for (const QString& platform : start.Platform.split(QLatin1Char(';'))) {
        if (IsX(platform)) {
            if (!start.Display.isEmpty() || !env.value(QStringLiteral("DISPLAY")).isEmpty())
                return true;
        } else if (platform.startsWith(QLatin1String("wayland"))) {
            // Without WAYLAND_DISPLAY a Wayland client looks for the compositor's usual socket.
            const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
            if (!env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
                (!runtime.isEmpty() &&
                 QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("wayland-0")))))
                return true;
        } else if (!platform.isEmpty()) {
            return true;
        }
    }
    return false;
}

QString NoDisplayMessage() {
    return QStringLiteral(
        "quimbly: no display was found to open the windows on (DISPLAY is not set).\n"
        "Start the windows under a virtual X server with \"xvfb-run quimbly\", or use the\n"
        "command line instead: see \"quimbly --help\".\n");
}

QString PlanFileArgument(const StartArguments& start) {
    if (start.Own.size() != 2)
        return {};
    const QString& argument = start.Own[1];
    if (argument.startsWith(QLatin1Char('-')) ||
        !argument.endsWith(QStringLiteral(".qplan"), Qt::CaseInsensitive))
        return {};
    return argument;
}

} // namespace app
