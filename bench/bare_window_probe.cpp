// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the start-up probe: a bare Qt main window with a menu bar and a label,
// shown and closed the same way, linking Qt Widgets alone. What the program takes beyond
// this is its own start-up.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <QtTest/QTest>

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Bare"));
    main.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    main.setCentralWidget(new QLabel(QStringLiteral("A bare main window"), &main));
    main.resize(551, 370);
    QTimer::singleShot(0, [&main] {
        if (!QTest::qWaitForWindowExposed(&main))
            qWarning("main window never exposed");
        main.close();
    });
    main.show();
    return QApplication::exec();
}
