// SPDX-License-Identifier: GPL-3.0-or-later
// Prints, one to a line, the arguments that Qt's application object leaves to the program: the
// yardstick for the program's own reading of Qt's options.

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        std::printf("%s\n", argument.toLocal8Bit().constData());
    return 0;
}
