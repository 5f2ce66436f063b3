// SPDX-License-Identifier: GPL-3.0-or-later
// The built program started as a desktop starts it: with Qt's options (a session to restore, a
// style), with none, and where there is no display at all.

#include "tests/common/TestSupport.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A shell's environment with no window system and a runtime and working folder of its own.
class Launch : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM", "LC_ALL"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }

    void Start(QProcess& process, const QStringList& arguments) {
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(QUIMBLY_EXECUTABLE), arguments);
        ASSERT_TRUE(process.waitForStarted(testing_support::PatientMs));
    }
};

struct ShownCase {
    QStringList arguments;
    const char* style; // the style the windows must be in; empty: any
};

class WindowsAfterQtOptions : public Launch, public ::testing::WithParamInterface<ShownCase> {};

// The main window comes up (the program notes it when asked to through Qt's logging rules), in
// the style asked for; the program does not take Qt's options for a command.
TEST_P(WindowsAfterQtOptions, ShowTheMainWindow) {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quimbly.startup.info=true"));
    QProcess process;
    Start(process, GetParam().arguments);
    QString err;
    const QString note = QStringLiteral("main window shown, style ");
    QDeadlineTimer deadline(testing_support::PatientMs);
    while (!err.contains(note) && process.state() == QProcess::Running && !deadline.hasExpired()) {
        process.waitForReadyRead(100);
        err += QString::fromLocal8Bit(process.readAllStandardError());
    }
    const bool running = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished(testing_support::PatientMs);
    err += QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(running) << "the program ended: " << err.toStdString();
    ASSERT_TRUE(err.contains(note)) << err.toStdString();
    if (*GetParam().style) {
        EXPECT_TRUE(err.contains(note + QLatin1String(GetParam().style))) << err.toStdString();
    }
    EXPECT_FALSE(err.contains(QStringLiteral("no command given"))) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowsAfterQtOptions,
                         ::testing::Values(ShownCase{{}, ""},
                                           ShownCase{{"-session", "10d5a1b2c3_1700000000"}, ""},
                                           ShownCase{{"-style", "fusion"}, "fusion"},
                                           ShownCase{{"--style=windows", "-reverse"}, "windows"}));

// Qt's options before a command leave the command to the command line.
TEST_F(Launch, QtOptionsBeforeACommandLeaveItToTheCommandLine) {
    QProcess process;
    Start(process, {"-style", "fusion", "--version"});
    ASSERT_TRUE(process.waitForFinished(testing_support::PatientMs));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().startsWith("quimbly "));

    Start(process, {"-session", "abc", "bogus"});
    ASSERT_TRUE(process.waitForFinished(testing_support::PatientMs));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("\"bogus\" is not a command"));
}

// With no display and no arguments, the program says how to run it instead of failing in Qt.
TEST_F(Launch, WithNoDisplayItSaysHowToRunItAndExitsWithOne) {
    for (const char* platform : {"", "xcb"}) {
        SCOPED_TRACE(platform);
        if (*platform)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        QProcess process;
        Start(process, {});
        ASSERT_TRUE(process.waitForFinished(testing_support::PatientMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(err.startsWith(QStringLiteral("quimbly: no display was found")))
            << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("\"xvfb-run quimbly\""))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("\"quimbly --help\""))) << err.toStdString();
    }
}

} // namespace
