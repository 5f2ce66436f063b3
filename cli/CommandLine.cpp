// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include "calc/MathErrors.h"
#include "cli/Commands.h"
#include "cli/SolveCommand.h"
#include "cli/StressCommand.h"
#include "platform/forms/Application.h"
#include "platform/reporting/ReportFile.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdlib>
#include <exception>

namespace cli {

std::span<const Command> CommandTable() {
    // One row per command; a new command is a new row.
    static const Command table[] = {SolveCommand, StressCommand};
    return table;
}

namespace {

const QString Program = QStringLiteral("quimbly");

QString HelpText() {
    QString text = QStringLiteral("Usage: quimbly [--help | --version]\n");
    for (const Command& command : CommandTable()) {
        // A line of its own is another form of the command; an indented one goes on the
        // form above it.
        for (const QString& line : QString::fromUtf8(command.Synopsis).split(QLatin1Char('\n')))
            text += (line.startsWith(QLatin1Char(' ')) ? QStringLiteral("               ")
                                                       : QStringLiteral("       quimbly ")) +
                    line + QLatin1Char('\n');
    }
    text += QStringLiteral("\nWithout arguments Quimbly starts the desktop program.\n\n");
    for (const Command& command : CommandTable()) {
        QString summary = QString::fromUtf8(command.Summary);
        summary.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
        text += QStringLiteral("quimbly %1\n  %2\n  See \"quimbly %1 --help\".\n\n")
                    .arg(QString::fromUtf8(command.Name), summary);
    }
    text += QStringLiteral(
        "Options:\n"
        "  -h, --help     Show this help.\n"
        "  -v, --version  Show the version.\n\n"
        "Exit status: 0 solved (the year cap included), 1 the calculation failed, 2 wrong\n"
        "arguments, 3 an output file could not be written.\n");
    return text;
}

// Runs the arguments after the program's name; returns normally on success.
ExitStatus Dispatch(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version."));
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(arguments))
        throw UsageProblem(parser.errorText());
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) {
        if (parser.isSet(help))
            Print(HelpText());
        else if (parser.isSet(version))
            Print(QStringLiteral("quimbly %1\n").arg(QStringLiteral(QUIMBLY_VERSION)));
        else
            throw UsageProblem(QStringLiteral("no command given"));
        return Solved;
    }
    if (parser.isSet(help) || parser.isSet(version))
        throw UsageProblem(QStringLiteral("--help and --version take no command"));
    for (const Command& command : CommandTable())
        if (rest.front() == QLatin1String(command.Name)) {
            command.Run(Program + QLatin1Char(' ') + rest.front(), rest.mid(1));
            return Solved;
        }
    throw UsageProblem(QStringLiteral("\"%1\" is not a command").arg(rest.front()));
}

// Qt's own notices (a runtime folder it had to choose, a font it stood in for) are not the
// command's output: only its own messages and Qt's errors reach standard error.
void QuietQtNotices(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        PrintError(message + QLatin1Char('\n'));
}

} // namespace

bool HasArguments(int argc, char**) {
    return argc > 1;
}

int Run(int argc, char** argv) {
    // No window system needed, and no window ever opened.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQtNotices);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(Program);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIMBLY_VERSION));
    // The report fonts and their stand-ins, as the program sets them.
    forms::Application::Initialize();

    try {
        return Dispatch(QCoreApplication::arguments());
    } catch (const UsageProblem& problem) {
        PrintError(QStringLiteral("%1: %2\nTry \"%1 --help\" for more information.\n")
                       .arg(Program, QString::fromUtf8(problem.what())));
        return UsageError;
    } catch (const CalculationError& error) {
        PrintError(Program + QStringLiteral(": ") + QString::fromUtf8(error.what()) +
                   QLatin1Char('\n'));
        return CalculationFailed;
    } catch (const OutputError& error) {
        PrintError(Program + QStringLiteral(": ") + QString::fromUtf8(error.what()) +
                   QLatin1Char('\n'));
        return OutputFailed;
    } catch (const std::exception& error) {
        // An arithmetic error of the solver or of the report rows, or an error of the report
        // writer: the message the program's error box shows.
        PrintError(Program + QStringLiteral(": ") +
                   forms::Application::ErrorBoxText(QString::fromUtf8(error.what())) +
                   QLatin1Char('\n'));
        return CalculationFailed;
    }
}

} // namespace cli
