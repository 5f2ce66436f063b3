// SPDX-License-Identifier: GPL-3.0-or-later
// Build step: writes the program's icon into an icon-theme folder for installing.
//   iconwriter THEME-DIR NAME

#include "packaging/IconTheme.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: iconwriter THEME-DIR NAME\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString error =
        WriteIconTheme(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "iconwriter: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
