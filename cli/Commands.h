#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What every command of the command line shares: the table of commands, the exit statuses,
// the errors that end a command with them, and the reading of numbers.
//
// A command is one row of CommandTable(): its name, its synopsis and summary for --help, and
// the function that runs it on the arguments after its name. The function reports success by
// returning; a usage error, a failed calculation or an output file that cannot be written is
// thrown (UsageProblem, CalculationError or an arithmetic error, OutputError) and turned into
// "quimbly: " and its message on standard error and its exit status in one place (Run).

#include "calc/DrawdownCase.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QList>
#include <QPageSize>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <stdexcept>

namespace cli {

enum ExitStatus : int {
    Solved = 0,            // done; the year cap of the years question included
    CalculationFailed = 1, // the calculation failed; the program's message said why
    UsageError = 2,        // the arguments were wrong; message and a pointer to --help
    OutputFailed = 3,      // an output file could not be written; file and reason
};

// Wrong arguments. The message says what is wrong and what a good value would be; Run puts
// the program's name before it and the pointer to --help after it.
class UsageProblem : public std::runtime_error {
public:
    explicit UsageProblem(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The calculation ended without an answer; the message is the program's own.
class CalculationError : public std::runtime_error {
public:
    explicit CalculationError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// An output file could not be written; the message names the file and the reason.
class OutputError : public std::runtime_error {
public:
    explicit OutputError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct Command {
    const char* Name;
    // Its part of `quimbly --help`: the forms of the command, then one line saying what it
    // does.
    const char* Synopsis;
    const char* Summary;
    // Runs the command on the arguments after its name; `program` is "quimbly <name>", for
    // its messages and help.
    void (*Run)(const QString& program, const QStringList& arguments);
};

std::span<const Command> CommandTable();

// Standard output, in UTF-8, written whole: a failed or short write (a full disk, a closed
// stream) is an OutputError, so the command never ends with status 0 on output it lost.
void Print(const QString& text);
void PrintBytes(const QByteArray& bytes);
// Standard error, in UTF-8.
void PrintError(const QString& text);

// An output file's name given to an option: "-" stands for standard output, and so does
// every name of the system for it (/dev/stdout, /dev/fd/1, /proc/self/fd/1, written however),
// which would otherwise be replaced as a link.
bool IsStandardOutput(const QString& fileName);

// The command's output files, given by option ("--pdf") and name, checked before any work is
// done. A name given twice, or standard output given twice, is a UsageProblem; a target that
// the write would refuse (a folder, a device, another stream of the system such as
// /dev/stderr) is an OutputError with the write's message.
void CheckOutputNames(const QList<QPair<QString, QString>>& outputs);

// Whether writing the output file `output` would replace the file that `input` (a file the
// command reads) names: the same path, or the file a link at `input` leads to (the safe write
// replaces a link at `output` itself, never what it leads to).
bool WouldReplace(const QString& output, const QString& input);

// Writes the output files all or none (the program's safe-write routine), then those for
// standard output to it. Errors are OutputErrors naming the file and the reason.
void WriteOutputs(const QList<QPair<QString, QByteArray>>& files);

// The paper --paper names (Letter, Legal, A4 or A5, in any case); nothing when it is not
// given. Throws UsageProblem for another name.
std::optional<QPageSize::PageSizeId> ReadPaper(const QCommandLineParser& parser);
// The --option that picks the report's paper, as `solve` and `stress` take it.
QCommandLineOption PaperOption();

// A number in the C locale's notation (`1234567.89`, `-3.5`): digits with an optional minus
// sign, decimal point and exponent; nothing else, not infinite, not NaN. Throws UsageProblem
// naming `option` and `expected` (what a good value would be) otherwise.
double ParseNumber(const QString& option, const QString& text, const QString& expected);

// A value as a masked numeric field would hold it: a number (ParseNumber) that fits the
// picture mask `mask` (its integer positions, a sign only where it has one, no more decimals
// than it has) and lies from `low` to `high`. Throws UsageProblem naming `option` and the
// range otherwise.
double ParseFieldValue(const QString& option, const QString& text, const char* mask, double low,
                       double high);
// The same range in words: "a number from -9.99 to 99.99 with at most 2 decimals", "a whole
// number from 1000 to 1000000".
QString FieldRange(const char* mask, double low, double high);

// A given quantity as the input dialog's field for it would hold it: the mask's whole range.
double ParseFieldValue(const QString& option, const QString& text, TQuantity quantity);
QString FieldRange(TQuantity quantity);

// The shortest text that reads back as the same double; null for infinities and NaN.
QString JsonNumber(double value);

// Parses `arguments` (those after the command's name) with `parser`, which holds the
// command's options and a help option; an unknown option or a missing value is a
// UsageProblem. Returns false when help was asked for and has been printed: the command then
// ends with status 0.
bool ParseCommandArguments(QCommandLineParser& parser, const QString& program,
                           const QStringList& arguments);

// The value of an option that may be given once; empty when it is absent. UsageProblem when it
// is given more than once.
QString SingleValue(const QCommandLineParser& parser, const QString& name);

} // namespace cli
