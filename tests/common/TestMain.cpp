// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every test program: an offscreen QApplication in a private working folder,
// and Qt warnings turned into test failures.

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {
bool ExpectedQtMessage(const QString& message);
}

namespace {

void failOnQtWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    // The offscreen platform's one harmless complaint.
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    if (testing_support::ExpectedQtMessage(message))
        return;
    if (testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "unexpected Qt message: " << message.toStdString();
    else
        std::fprintf(stderr, "Qt message outside a test: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // A private runtime folder and working folder, so that tests never see each other's
    // report files nor the developer's.
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/quimbly-test-XXXXXX"));
    if (!runtime.isValid())
        return 2;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!std::getenv("XDG_RUNTIME_DIR"))
        setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    QDir(runtime.path()).mkpath(QStringLiteral("work"));
    // The program's settings too: never the developer's own.
    QDir(runtime.path()).mkpath(QStringLiteral("config"));
    setenv("XDG_CONFIG_HOME", runtime.filePath(QStringLiteral("config")).toLocal8Bit().constData(),
           1);
    QDir::setCurrent(runtime.filePath(QStringLiteral("work")));

    qInstallMessageHandler(failOnQtWarning);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
