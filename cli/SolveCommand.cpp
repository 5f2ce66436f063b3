// SPDX-License-Identifier: GPL-3.0-or-later
// quimbly solve years|withdrawal|amount|rate: the Calculate command without its window.

#include "cli/SolveCommand.h"
#include "cli/Commands.h"

#include "calc/MathErrors.h"
#include "platform/forms/Application.h"
#include "platform/reporting/PrinterDevice.h"
#include "report/Calculation.h"
#include "report/DrawdownReport.h"
#include "report/QuantityCaptions.h"
#include "report/ReportExport.h"

#include <QPageSize>

#include <array>
#include <optional>

namespace cli {

namespace {

// Pairs a command-line word with the question it selects.
struct QuestionName {
    const char* Name;
    TQuestion Question;
};

// Drives both the reading of the question word and NameOf. The word must match exactly, in lower
// case.
constexpr QuestionName QuestionNames[] = {
    {"years", qAWRI},
    {"withdrawal", qARIN},
    {"amount", qWRIN},
    {"rate", qAWIN},
};

// A linear search over the four entries; it is used to name the question in messages and in the
// JSON.
const char* NameOf(TQuestion question) {
    for (const QuestionName& q : QuestionNames)
        if (q.Question == question)
            return q.Name;
    return "";
}

// The quantity's letter from its info, for example "A". It is used as the option's name.
QString Letter(TQuantity quantity) {
    return QString::fromLatin1(QuantityInfo(quantity).Letter);
}

QString OptionOf(TQuantity quantity) {
    // A single dash, because RunSolve reads single-dash words as long options, so "-A" is the
    // option "A".
    return QLatin1Char('-') + Letter(quantity);
}

// The givens in field order, as the dialog's fields would hold them.
std::array<double, 4> ReadGivens(const QCommandLineParser& parser, TQuestion question,
                                 const QString& program) {
    // First rejects any quantity option that is not a given of the question, listing what the
    // question takes. For example, -N with "years" names "-A -W -R -I". It then reads the four
    // givens in the question's field order.
    const TQuestionInfo& info = QuestionInfo(question);
    QStringList takes;
    for (TQuantity given : info.Given)
        takes << OptionOf(given);

    for (const TQuantityInfo& quantity : QuantityTable) {
        const bool given =
            std::find(info.Given.begin(), info.Given.end(), quantity.Quantity) != info.Given.end();
        if (!given && parser.isSet(Letter(quantity.Quantity)))
            throw UsageProblem(QStringLiteral("%1 is not a given of \"%2 %3\", which takes %4")
                                   .arg(OptionOf(quantity.Quantity), program,
                                        QString::fromLatin1(NameOf(question)),
                                        takes.join(QStringLiteral(" "))));
    }

    std::array<double, 4> givens{};
    for (std::size_t k = 0; k < 4; ++k) {
        const TQuantity quantity = info.Given[k];
        // SingleValue runs before the presence check, so a given repeated is reported as repeated,
        // and a given never set is reported as missing together with its range.
        const QString text = SingleValue(parser, Letter(quantity));
        if (!parser.isSet(Letter(quantity)))
            throw UsageProblem(QStringLiteral("%1 is missing; give %2")
                                   .arg(OptionOf(quantity), FieldRange(quantity)));
        givens[k] = ParseFieldValue(OptionOf(quantity), text, quantity);
    }
    return givens;
}

QString ReadFileName(const QCommandLineParser& parser, const QString& name) {
    const QString fileName = SingleValue(parser, name);
    // "--pdf=" is refused. An absent option returns empty text, which the caller treats as no file
    // asked for.
    if (parser.isSet(name) && fileName.isEmpty())
        throw UsageProblem(QStringLiteral("--%1 needs a file name").arg(name));
    return fileName;
}

void RunSolve(const QString& program, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Solves one question as the Calculate command does and prints the report's parameter "
        "block. Numbers are written as 1234567.89 or -3.5, whatever the regional settings."));
    // Without this mode, "-AW" style words would be read as bundled one-letter options instead of
    // as one option named by the word.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("question"),
                                 QStringLiteral("years (N from A W R I), withdrawal (W from A R "
                                                "I N), amount (A from W R I N), rate (R from A "
                                                "W I N)."),
                                 QStringLiteral("years|withdrawal|amount|rate"));
    // One entry per quantity, indexed by the quantity's value, so the order must follow
    // TQuantity's order in QuantityTable.
    const char* const describes[] = {"starting amount", "yearly withdrawal",
                                     "rate of return, percent", "inflation rate, percent",
                                     "number of years"};
    for (const TQuantityInfo& quantity : QuantityTable)
        parser.addOption(
            {Letter(quantity.Quantity),
             QStringLiteral("The %1 (%2).")
                 .arg(QString::fromLatin1(describes[static_cast<std::size_t>(quantity.Quantity)]),
                      FieldRange(quantity.Quantity)),
             QStringLiteral("X")});
    parser.addOption({QStringLiteral("pdf"),
                      QStringLiteral("Save the report as a PDF (- for standard output)."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("csv"),
                      QStringLiteral("Export the schedule as CSV (- for standard output)."),
                      QStringLiteral("FILE")});
    parser.addOption(PaperOption());
    parser.addOption(
        {QStringLiteral("json"), QStringLiteral("Print the record as one line of JSON.")});
    // False means help was printed; the command ends with status 0.
    if (!ParseCommandArguments(parser, program, arguments))
        return;

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        throw UsageProblem(
            QStringLiteral("the question is missing; give years, withdrawal, amount or rate"));
    if (positional.size() > 1)
        throw UsageProblem(QStringLiteral("unexpected argument \"%1\"").arg(positional.at(1)));
    std::optional<TQuestion> question;
    for (const QuestionName& q : QuestionNames)
        if (positional.front() == QLatin1String(q.Name))
            question = q.Question;
    if (!question)
        throw UsageProblem(
            QStringLiteral("\"%1\" is not a question; give years, withdrawal, amount or rate")
                .arg(positional.front()));

    // Every argument is read and checked before any calculation, so a usage error never follows
    // work already done.
    const std::array<double, 4> givens = ReadGivens(parser, *question, program);
    const std::optional<QPageSize::PageSizeId> paper = ReadPaper(parser);
    const QString pdfFile = ReadFileName(parser, QStringLiteral("pdf"));
    const QString csvFile = ReadFileName(parser, QStringLiteral("csv"));
    const bool json = parser.isSet(QStringLiteral("json"));
    QList<QPair<QString, QString>> outputs;
    if (!pdfFile.isEmpty())
        outputs.append({QStringLiteral("--pdf"), pdfFile});
    if (!csvFile.isEmpty())
        outputs.append({QStringLiteral("--csv"), csvFile});
    CheckOutputNames(outputs);
    // A file on standard output is all that goes there.
    const bool fileOnStandardOutput = IsStandardOutput(pdfFile) || IsStandardOutput(csvFile);
    if (json && fileOnStandardOutput)
        throw UsageProblem(QStringLiteral("--json and a file on standard output (-) exclude "
                                          "each other"));

    if (paper)
        reporting::PrinterDevice::Global().SelectPaper(QPageSize(*paper));

    // A record as the input dialog starts with, and the dialog's report writer and shell.
    TDrawdownCase drawdownCase;
    drawdownCase.Question = *question;
    TScheduleRowState rows;
    reporting::ReportWriter writer;
    reporting::ReportShell shell;
    // Ties the report shell to this record and its schedule rows, and the writer to both, as the
    // input dialog would.
    report::DrawdownReportEvents events(shell, drawdownCase, rows);
    report::ConnectReportEvents(writer, shell, events);

    bool capped = false;
    report::CalculationHooks hooks;
    hooks.Caption = [](TQuantity quantity) {
        return QString::fromUtf8(report::QuantityCaption(quantity));
    };
    // A capped year count is reported on standard error at once, and the run still ends with
    // status 0; the JSON records the cap as "capped".
    hooks.YearCap = [&capped](const QString& message) {
        capped = true;
        PrintError(QStringLiteral("quimbly: ") + message + QLatin1Char('\n'));
    };
    QString noRate;
    // The message is kept rather than printed; when Calculate returns no document, it becomes the
    // CalculationError message.
    hooks.NoRate = [&noRate](const QString& message) { noRate = message; };

    const std::optional<reporting::ReportDocument> document =
        report::Calculate(drawdownCase, givens, hooks, writer, report::ReportOutput::Memory);
    if (!document)
        throw CalculationError(noRate);

    // Every file worked out before any is written: all are written, or none.
    QList<QPair<QString, QByteArray>> files;
    // Both files are built in memory before anything is written, so WriteOutputs can write all of
    // them or none.
    if (!pdfFile.isEmpty())
        files.append({pdfFile, report::ReportPdf(*document)});
    if (!csvFile.isEmpty())
        files.append({csvFile, report::ScheduleCsv(drawdownCase)});
    WriteOutputs(files);
    if (fileOnStandardOutput)
        return;

    const TQuestionInfo& info = QuestionInfo(*question);
    if (json) {
        // One line: the question word, then every quantity under its letter in table order (the
        // solved one included), then the cap flag. For example:
        // {"question":"years","A":...,"N":...,"capped":false}.
        QString line =
            QStringLiteral("{\"question\":\"%1\"").arg(QString::fromLatin1(NameOf(*question)));
        for (const TQuantityInfo& quantity : QuantityTable)
            line += QStringLiteral(",\"%1\":%2")
                        .arg(Letter(quantity.Quantity),
                             JsonNumber(QuantityValue(drawdownCase, quantity.Quantity)));
        line += QStringLiteral(",\"capped\":%1}\n")
                    .arg(capped ? QStringLiteral("true") : QStringLiteral("false"));
        Print(line);
        return;
    }
    // The parameter block's order: the givens, then the quantity solved.
    QString text;
    // Each given in field order, then the solved quantity, each as the report's parameter block
    // formats it.
    for (TQuantity quantity :
         {info.Given[0], info.Given[1], info.Given[2], info.Given[3], info.Solved}) {
        // The report's year format leaves zero blank; a script needs the figure.
        QString value = report::ParameterValue(drawdownCase, quantity);
        if (value.isEmpty())
            value = QStringLiteral("0");
        text += QStringLiteral("%1 = %2\n").arg(Letter(quantity), value);
    }
    Print(text);
}

} // namespace

// The command's row: the synopsis's second line is indented to align with the first under --help,
// and RunSolve receives the arguments after "solve".
const Command SolveCommand = {
    "solve",
    "solve years|withdrawal|amount|rate [-A X] [-W X] [-R X] [-I X] [-N X]\n"
    "      [--pdf FILE|-] [--csv FILE|-] [--paper Letter|Legal|A4|A5] [--json]",
    "Solves a question as the Calculate command does: years takes A W R I, withdrawal A R I N,\n"
    "amount W R I N, rate A W I N.",
    RunSolve,
};

} // namespace cli
