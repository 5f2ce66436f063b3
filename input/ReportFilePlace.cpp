// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/ReportFilePlace.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#include <unistd.h>

namespace input {

namespace {

bool StartedFromDesktop() {
    if (!qEnvironmentVariableIsEmpty(DesktopLaunchVariable))
        return true;
    // What GLib's launchers set; a program started from a terminal that was itself started
    // from the desktop names the terminal's entry, not ours.
    const QString launched = qEnvironmentVariable("GIO_LAUNCHED_DESKTOP_FILE");
    const QString ours = QGuiApplication::desktopFileName();
    return !ours.isEmpty() &&
           launched.endsWith(QLatin1Char('/') + ours + QStringLiteral(".desktop"));
}

} // namespace

QString ReportFilePath() {
    const QString bare = QString::fromLatin1(ReportFileBareName);
    // The folder must take a new file: write and search rights, and a file system that is
    // not read-only (which the rights alone do not show).
    const bool folderTakesIt = ::access(".", W_OK | X_OK) == 0;
    if (folderTakesIt && !StartedFromDesktop())
        return bare;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return bare; // the writing then says why it fails
    return QDir(cache).filePath(bare);
}

} // namespace input
