#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built program as a separate process, the way a script runs it.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace cli_test {

// Exit statuses are checked as the literal numbers that the README, the manual page and
// --help promise: 0 solved, 1 the calculation failed, 2 wrong arguments, 3 output failed.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// A shell's environment with no window system (nor its runtime folder), no regional settings
// beyond C and no printers (the spooler's socket does not exist), so that the report is on
// Letter paper.
QProcessEnvironment PlainEnvironment();

// Runs quimbly with `arguments` in PlainEnvironment() and the current folder.
Outcome Quimbly(const QStringList& arguments);

// The lines of a program's output, without the empty one after the last line end.
QStringList Lines(const QString& text);

// Runs quimbly with `arguments` and expects a usage error: status 2, nothing on standard
// output, and on standard error "quimbly: MESSAGE" with the pointer to --help.
void ExpectUsageError(const QStringList& arguments, const QString& message);

} // namespace cli_test
