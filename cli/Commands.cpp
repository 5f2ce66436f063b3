// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Commands.h"

#include "fields/FieldRange.h"
#include "fields/FieldValue.h"
#include "fields/QuantityFields.h"
#include "platform/reporting/ReportFile.h"
#include "platform/reporting/SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace cli {

void PrintBytes(const QByteArray& bytes) {
    if (const int error = reporting::WriteAll(STDOUT_FILENO, bytes))
        throw OutputError(QStringLiteral("cannot write to standard output: %1")
                              .arg(QString::fromLocal8Bit(std::strerror(error))));
}

void Print(const QString& text) {
    PrintBytes(text.toUtf8());
}

void PrintError(const QString& text) {
    // Nowhere left to say that standard error failed.
    reporting::WriteAll(STDERR_FILENO, text.toUtf8());
}

namespace {

// The number of the program's open file that a name of the system stands for: /dev/stdout,
// /dev/fd/1, /proc/self/fd/1 and the process's own /proc/PID/fd/1 are 1, written however
// (/dev//stdout, /dev/./stdout); -1 for any other name.
int StreamNumber(const QString& fileName) {
    const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    static const QLatin1String streams[] = {
        QLatin1String("/dev/stdin"), QLatin1String("/dev/stdout"), QLatin1String("/dev/stderr")};
    for (int k = 0; k < 3; ++k)
        if (path == streams[k])
            return k;
    const QString own = QStringLiteral("/proc/%1/fd/").arg(::getpid());
    for (const QString& folder : {QStringLiteral("/dev/fd/"), QStringLiteral("/proc/self/fd/"),
                                  QStringLiteral("/proc/thread-self/fd/"), own}) {
        if (!path.startsWith(folder))
            continue;
        bool number = false;
        const int fd = QStringView(path).mid(folder.size()).toInt(&number);
        // Digits alone: "/dev/fd/+1" or "/dev/fd/01" name no stream.
        if (number && fd >= 0 && QString::number(fd) == QStringView(path).mid(folder.size()))
            return fd;
    }
    return -1;
}

} // namespace

bool IsStandardOutput(const QString& fileName) {
    return fileName == QLatin1String("-") || StreamNumber(fileName) == STDOUT_FILENO;
}

void CheckOutputNames(const QList<QPair<QString, QString>>& outputs) {
    // Every file is checked as its write would check it before the work is done: a device, a
    // folder or another stream of the system (/dev/stderr) is refused now, not after it.
    for (const auto& [option, fileName] : outputs) {
        if (IsStandardOutput(fileName))
            continue;
        try {
            reporting::CheckTarget(fileName);
        } catch (const reporting::ReportError& error) {
            throw OutputError(QString::fromUtf8(error.what()));
        }
    }
    for (qsizetype i = 0; i < outputs.size(); ++i)
        for (qsizetype j = 0; j < i; ++j) {
            const QString& a = outputs[j].second;
            const QString& b = outputs[i].second;
            const bool same =
                IsStandardOutput(a) || IsStandardOutput(b)
                    ? IsStandardOutput(a) && IsStandardOutput(b)
                    : QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
            if (same)
                throw UsageProblem(QStringLiteral("%1 and %2 name the same file \"%3\"")
                                       .arg(outputs[j].first, outputs[i].first, b));
        }
}

bool WouldReplace(const QString& output, const QString& input) {
    const QFileInfo written(output);
    // The folder through its links, as the write reaches it; the name itself as it is.
    const QString folder = QFileInfo(written.absolutePath()).canonicalFilePath();
    const QString target = folder.isEmpty() ? written.absoluteFilePath()
                                            : folder + QLatin1Char('/') + written.fileName();
    const QFileInfo read(input);
    return target == read.absoluteFilePath() || target == read.canonicalFilePath() ||
           written.absoluteFilePath() == read.absoluteFilePath();
}

void WriteOutputs(const QList<QPair<QString, QByteArray>>& files) {
    std::vector<std::pair<QString, QByteArray>> onDisk;
    QByteArray toStandardOutput;
    for (const auto& [fileName, bytes] : files) {
        if (IsStandardOutput(fileName))
            toStandardOutput += bytes;
        else
            onDisk.emplace_back(fileName, bytes);
    }
    try {
        reporting::SaveAllOrNone(onDisk);
    } catch (const reporting::ReportError& error) {
        throw OutputError(QString::fromUtf8(error.what()));
    }
    PrintBytes(toStandardOutput);
}

double ParseNumber(const QString& option, const QString& text, const QString& expected) {
    const std::string bytes = text.toStdString();
    const char* const first = bytes.data();
    const char* const last = first + bytes.size();
    double value = 0;
    // Not "inf" or "nan", which from_chars would take.
    const bool plain =
        !bytes.empty() && bytes.find_first_not_of("0123456789.-eE+") == std::string::npos;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (!plain || error != std::errc() || end != last || !std::isfinite(value))
        throw UsageProblem(
            QStringLiteral("%1 \"%2\" is not a number; give %3").arg(option, text, expected));
    return value;
}

QString FieldRange(const char* mask, double low, double high) {
    return QString::fromStdString(fields::RangeWords(mask, low, high));
}

double ParseFieldValue(const QString& option, const QString& text, const char* mask, double low,
                       double high) {
    const QString range = FieldRange(mask, low, high);
    const double value = ParseNumber(option, text, range);
    // The check a plan file's numbers pass too, so both ways in take the same values.
    const fields::FieldFault fault = fields::CheckFieldValue(value, mask, low, high);
    if (fault != fields::FieldFault::None)
        throw UsageProblem(
            QStringLiteral("%1 %2 %3; give %4")
                .arg(option, text, QString::fromStdString(fields::FaultWords(fault, mask)), range));
    // "-0" is the field's 0.
    return value == 0 ? 0.0 : value;
}

namespace {
constexpr double Unbounded = std::numeric_limits<double>::infinity();
}

QString FieldRange(TQuantity quantity) {
    return FieldRange(FieldInfo(quantity).Mask, -Unbounded, Unbounded);
}

double ParseFieldValue(const QString& option, const QString& text, TQuantity quantity) {
    return ParseFieldValue(option, text, FieldInfo(quantity).Mask, -Unbounded, Unbounded);
}

QString JsonNumber(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("null");
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

bool ParseCommandArguments(QCommandLineParser& parser, const QString& program,
                           const QStringList& arguments) {
    // The parser expects the program's name first.
    if (!parser.parse(QStringList{program} + arguments))
        throw UsageProblem(parser.errorText());
    // Qt's help option comes with --help-all, which says no more here: the command line
    // takes none of Qt's own options.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        // Qt's help names the program as it was started; the usage line names the command.
        QString help = parser.helpText();
        const QString started = QStringLiteral("Usage: ") + QCoreApplication::arguments().value(0);
        if (help.startsWith(started))
            help.replace(0, started.size(), QStringLiteral("Usage: ") + program);
        Print(help);
        return false;
    }
    return true;
}

QString SingleValue(const QCommandLineParser& parser, const QString& name) {
    const QStringList values = parser.values(name);
    if (values.size() > 1)
        throw UsageProblem(
            QStringLiteral("%1%2 is given more than once")
                .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
    return values.isEmpty() ? QString() : values.front();
}

namespace {

struct PaperName {
    const char* Name;
    QPageSize::PageSizeId Id;
};

constexpr PaperName Papers[] = {
    {"Letter", QPageSize::Letter},
    {"Legal", QPageSize::Legal},
    {"A4", QPageSize::A4},
    {"A5", QPageSize::A5},
};

} // namespace

std::optional<QPageSize::PageSizeId> ReadPaper(const QCommandLineParser& parser) {
    if (!parser.isSet(QStringLiteral("paper")))
        return std::nullopt;
    const QString text = SingleValue(parser, QStringLiteral("paper"));
    for (const PaperName& paper : Papers)
        if (text.compare(QLatin1String(paper.Name), Qt::CaseInsensitive) == 0)
            return paper.Id;
    throw UsageProblem(
        QStringLiteral("--paper \"%1\" is not a paper; give Letter, Legal, A4 or A5").arg(text));
}

QCommandLineOption PaperOption() {
    return {QStringLiteral("paper"),
            QStringLiteral("The report's paper: Letter, Legal, A4 or A5 (default: the default "
                           "printer's, else the locale's paper, LC_PAPER; Letter in the C "
                           "locale)."),
            QStringLiteral("NAME")};
}

} // namespace cli
