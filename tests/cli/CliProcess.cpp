// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/cli/CliProcess.h"
#include "tests/common/TestSupport.h"

#include "cli/Commands.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace cli_test {

// Starts from this process's environment and removes the window system, Qt platform, runtime
// folder and locale variables, then sets LC_ALL to C.UTF-8. Removing LC_ALL first and inserting it
// again leaves one value, whatever the test runner had.
QProcessEnvironment PlainEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR",
                             "LANG", "LANGUAGE", "LC_ALL", "LC_MONETARY", "LC_NUMERIC"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // CUPS_SERVER names a path in the current folder where no socket exists, so the printing
    // system finds no printers.
    env.insert(QStringLiteral("CUPS_SERVER"), QDir::currentPath() + QStringLiteral("/no-cups"));
    return env;
}

Outcome Quimbly(const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(PlainEnvironment());
    process.start(QStringLiteral(QUIMBLY_EXECUTABLE), arguments);
    Outcome outcome;
    // On time-out the process is killed and reaped, the failure is recorded, and the outcome keeps
    // status -1 and empty texts.
    if (!process.waitForFinished(testing_support::PatientMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "quimbly did not finish: " << arguments.join(' ').toStdString();
        return outcome;
    }
    // A crash counts as a failure here, though its exit code is still recorded.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    outcome.status = process.exitCode();
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// "a\nb\n" gives ["a", "b"]. Only one trailing empty line is dropped, so "a\n\n" gives ["a", ""],
// and "" gives [].
QStringList Lines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void ExpectUsageError(const QStringList& arguments, const QString& message) {
    // The trace puts the arguments into any failure message.
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const Outcome o = Quimbly(arguments);
    EXPECT_EQ(o.status, 2);
    // As text, so that a failure shows the two messages.
    EXPECT_EQ(
        o.err.toStdString(),
        ("quimbly: " + message + "\nTry \"quimbly --help\" for more information.\n").toStdString());
    EXPECT_EQ(o.out.toStdString(), std::string());
}

} // namespace cli_test
