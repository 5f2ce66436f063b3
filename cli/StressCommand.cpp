// SPDX-License-Identifier: GPL-3.0-or-later
// quimbly stress [--plan FILE] -A X -W X -R X -I X -N X [--sigma S] [--paths P] [--seed K]
//                [--target T] [--history | --returns FILE | --lognormal] [--bootstrap L]
//                [--from YEAR] [--to YEAR] [--stocks S] [--stocks-end S] [--fee F]
//                [--rule same|percent|guardrails|resolve|cape|ninetyfive] [--cape-a A]
//                [--cape-b B] [--floor X] [--ceiling X]
//                [--income NAME:AMOUNT:FIRST:LAST[:fixed|:as-paid]]... [--paths-csv FILE]
//                [--age X [--age2 X] [--mode M] [--dispersion B] [--mode2 M] [--dispersion2 B]
//                 [--fra Y] [--social-security AMOUNT:CLAIM_AGE[:2]]...]
//                [--save-plan FILE] [--report-pdf FILE] [--paper NAME] [--map] [--json]
// The figures the stress test window shows beside its chart, or its map, from the same model,
// with the same fields' ranges and defaults, for the same plan a plan file holds.

#include "cli/StressCommand.h"

#include "cli/MapOutput.h"
#include "cli/PeopleOptions.h"
#include "cli/StrategyOptions.h"
#include "cli/StressInputs.h"
#include "fields/StressFields.h"
#include "fields/StressFigures.h"
#include "plan/PlanFile.h"
#include "plan/PlanRun.h"
#include "plan/Utf8Text.h"
#include "planreport/PlanContent.h"
#include "planreport/PlanReport.h"
#include "platform/regional/NumberFormats.h"
#include "platform/reporting/PdfWriter.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportWriter.h"
#include "stress/StressModel.h"
#include "stress/SuccessMap.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QLocale>

namespace cli {

namespace {

using fields::StressField;
using fields::StressInput;

// The option's value as the synopsis writes it.
QString ValueName(StressInput input) {
    // The placeholder shown after each option in help. Sigma and Stocks share "S". Every field
    // without its own case, including -A, -W, -R, -I and -N, shows "X".
    switch (input) {
    case StressInput::Sigma:
        return QStringLiteral("S");
    case StressInput::Paths:
        return QStringLiteral("P");
    case StressInput::Seed:
        return QStringLiteral("K");
    case StressInput::Target:
        return QStringLiteral("T");
    case StressInput::Stocks:
        return QStringLiteral("S");
    case StressInput::Fee:
        return QStringLiteral("F");
    default:
        return QStringLiteral("X");
    }
}

// The fields layer returns UTF-8 std::string; this turns it into the QString that output uses.
QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// A figure that the spending rule does not define is null.
QString JsonNumber(const std::optional<double>& value) {
    // This overload hides cli::JsonNumber inside the anonymous namespace. The qualified call is
    // what reaches the double version instead of calling this function again.
    return value ? cli::JsonNumber(*value) : QStringLiteral("null");
}

void AddOptions(QCommandLineParser& parser) {
    parser.addOption(
        {QStringLiteral("plan"),
         QStringLiteral("Start from a plan file, as the Stress Test window saves it: each option "
                        "given replaces the plan's field (--income, given at all, the plan's "
                        "items other than its benefits; --social-security its benefits), and -A, "
                        "-W, -R, -I and -N need not be given."),
         QStringLiteral("FILE")});
    // One option per entry in the stress field table. Fields ordered after N in the enum get a
    // "(default ...)" note. Those up to N get none, since the synopsis requires them unless --plan
    // supplies them.
    for (const StressField& field : fields::StressFields) {
        QString help = QStringLiteral("%1: %2").arg(QString::fromLatin1(field.description),
                                                    FieldRange(field.mask, field.low, field.high));
        if (field.input > StressInput::N)
            help += QStringLiteral(" (default %1)").arg(field.initial);
        parser.addOption(
            {QString::fromLatin1(field.option), help + QLatin1Char('.'), ValueName(field.input)});
    }
    // A flag with no value. Which source wins when several are given is decided when the inputs
    // are resolved, not here.
    parser.addOption({QStringLiteral("history"),
                      QStringLiteral("U.S. history 1871-2022 (built in) instead of the lognormal "
                                     "model: each N consecutive years are one path (with "
                                     "--bootstrap, resampled), stocks and bonds mixed by "
                                     "--stocks.")});
    parser.addOption({QStringLiteral("returns"),
                      QStringLiteral("Historical returns instead of the lognormal model: lines of "
                                     "year,return,inflation or year,stocks,bonds,inflation in "
                                     "percent (the second with the CAPE as a fifth column, "
                                     "empty where not known); each N consecutive years are one "
                                     "path."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("from"),
                      QStringLiteral("With --history or --returns, the first year used: every "
                                     "path's N years lie from it to --to (default: the table's "
                                     "first year)."),
                      QStringLiteral("YEAR")});
    parser.addOption({QStringLiteral("to"),
                      QStringLiteral("With --history or --returns, the last year used (default: "
                                     "the table's last year)."),
                      QStringLiteral("YEAR")});
    parser.addOption({QStringLiteral("lognormal"),
                      QStringLiteral("The lognormal model (mean R, volatility --sigma), the source "
                                     "without --history or --returns; in place of a plan's "
                                     "history or returns file.")});
    // --floor and --ceiling are listed with the fields; this help ties them to every rule except
    // same.
    parser.addOption(
        {QStringLiteral("rule"),
         QStringLiteral("The spending rule: same (the same real amount every year, the "
                        "default), percent (the first year's share of the balance), guardrails "
                        "(cut after a costly year, raised after a kind one), resolve (the "
                        "withdrawal solved again every year from the balance, R, I and the years "
                        "left; no -W), cape (the balance times a/100 + b/CAPE, the CAPE of the "
                        "year; no -W; needs a table with the CAPE) or ninetyfive (the first "
                        "year's share of the balance, but never below 95% of the year before's "
                        "spending). --floor and --ceiling bound every rule but the first in "
                        "first-year money."),
         QStringLiteral("RULE")});
    // Repeatable option; its NAME:AMOUNT:FIRST:LAST form is parsed when the inputs are resolved.
    parser.addOption(
        {QStringLiteral("income"),
         QStringLiteral("Other income in years FIRST to LAST of the plan (the same year for a "
                        "one-off); a negative AMOUNT is an expense. AMOUNT is in first-year "
                        "money and rises with prices from year 1; with :fixed it is paid as "
                        "written every year; with :as-paid it is the amount paid in year FIRST, "
                        "rising with prices from then. May be given more than once."),
         QStringLiteral("NAME:AMOUNT:FIRST:LAST[:fixed|:as-paid]")});
    // The strategy and people options are registered by their own helpers, so their help sits
    // among these options.
    AddStrategyOptions(parser);
    AddPeopleOptions(parser);
    parser.addOption({QStringLiteral("paths-csv"),
                      QStringLiteral("With a historical source, write the table of its windows "
                                     "(- for standard output)."),
                      QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("save-plan"),
         QStringLiteral("Write the inputs, with --plan's and the options', as a plan file "
                        "(- for standard output); written when the run succeeds, together with "
                        "--paths-csv, all or none."),
         QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("report-pdf"),
         QStringLiteral("Write the plan's report as a PDF (- for standard output): the plan, the "
                        "figures with what each means, the balance and spending charts, the map "
                        "(when its work is within the cap) and, for a historical source, every "
                        "retirement and the worst one year by year; written when the run "
                        "succeeds, together with the other files, all or none."),
         QStringLiteral("FILE")});
    parser.addOption(PaperOption());
    // The help text takes its cell count and its path-year cap from the stress model. The cap is
    // printed in grouped digits, so the help always matches the check made before a map run.
    parser.addOption(
        {QStringLiteral("map"),
         QStringLiteral(
             "Print the map of what survives instead of the figures: the percent of "
             "paths that last N years for first-year withdrawals of 2% to 7% of A in "
             "steps of 0.25%, by stock share 0 to 100% in steps of 10 (by volatility "
             "0 to 20% in steps of 2 for the lognormal model), with the plan's own "
             "W/A (W is optional) and stock share (volatility) as a column and row of their own "
             "between the steps; with --json also each cell's lowest yearly spending "
             "at the 10th percentile. Its %1 cells (a column and a row more for the "
             "plan's) times the paths times N may come to at most %2 path-years; its "
             "progress shows on a terminal.")
             .arg(stress::MapCells())
             .arg(Text(regional::FormatGroupedWhole(double(stress::MaxMapPathYears))))});
    parser.addOption({QStringLiteral("json"),
                      QStringLiteral("Print the figures (or the map) as one line of JSON.")});
}

// The output files and what may go with them; checked before any work is done.
struct Outputs {
    // An empty name means the file was not asked for.
    QString pathsCsv;
    QString savePlan;
    QString reportPdf;
    // Set when any one of the files goes to standard output ("-"); the figures are then not
    // printed.
    bool toStandardOutput = false;
};

// Every output is checked before any work starts, in this order. First --paths-csv against the
// lognormal source, --map and --bootstrap. Then --paper without --report-pdf. Then the collected
// names go to CheckOutputNames. Finally each file is checked against standard output and against
// the files the command reads.
Outputs CheckOutputs(const QCommandLineParser& parser, const StressInputs& given, bool map) {
    Outputs outputs;
    QList<QPair<QString, QString>> files;
    if (parser.isSet(QStringLiteral("paths-csv"))) {
        outputs.pathsCsv = SingleValue(parser, QStringLiteral("paths-csv"));
        if (outputs.pathsCsv.isEmpty())
            throw UsageProblem(QStringLiteral("--paths-csv needs a file name"));
        if (given.inputs.source == plan::SourceKind::Lognormal)
            throw UsageProblem(
                QStringLiteral("--paths-csv needs a historical source: --history or --returns"));
        // The table is of one run's windows; the map is many runs.
        if (map)
            throw UsageProblem(QStringLiteral("--map and --paths-csv exclude each other"));
        // Resampled paths are no windows of the history.
        if (given.inputs.bootstrap)
            throw UsageProblem(QStringLiteral("--paths-csv needs the windows of a historical "
                                              "source, not its resampled paths (--bootstrap)"));
        files.append({QStringLiteral("--paths-csv"), outputs.pathsCsv});
    }
    if (parser.isSet(QStringLiteral("save-plan"))) {
        outputs.savePlan = SingleValue(parser, QStringLiteral("save-plan"));
        if (outputs.savePlan.isEmpty())
            throw UsageProblem(QStringLiteral("--save-plan needs a file name"));
        files.append({QStringLiteral("--save-plan"), outputs.savePlan});
    }
    if (parser.isSet(QStringLiteral("report-pdf"))) {
        outputs.reportPdf = SingleValue(parser, QStringLiteral("report-pdf"));
        if (outputs.reportPdf.isEmpty())
            throw UsageProblem(QStringLiteral("--report-pdf needs a file name"));
        files.append({QStringLiteral("--report-pdf"), outputs.reportPdf});
    } else if (parser.isSet(QStringLiteral("paper"))) {
        throw UsageProblem(QStringLiteral("--paper needs --report-pdf"));
    }
    CheckOutputNames(files);
    for (const auto& [option, fileName] : files) {
        // A file on standard output rules out --json and --map, which also print there. It skips
        // the overwrite checks, since "-" names no file on disk.
        if (IsStandardOutput(fileName)) {
            outputs.toStandardOutput = true;
            for (const char* other : {"json", "map"})
                if (parser.isSet(QString::fromLatin1(other)))
                    throw UsageProblem(
                        QStringLiteral("--%1 and a file on standard output (-) exclude each other")
                            .arg(QString::fromLatin1(other)));
            continue;
        }
        // What the command reads is not what it writes over: a returns file would be lost;
        // so would a plan under anything but a plan (--save-plan may update it).
        if (given.inputs.source == plan::SourceKind::File &&
            WouldReplace(fileName, plan::Utf8Text(given.inputs.returnsFile)))
            throw UsageProblem(
                QStringLiteral("%1 \"%2\" would replace the returns file").arg(option, fileName));
        // --save-plan alone is allowed to name the plan it started from.
        if (option != QLatin1String("--save-plan") && !given.planFile.isEmpty() &&
            WouldReplace(fileName, given.planFile))
            throw UsageProblem(
                QStringLiteral("%1 \"%2\" would replace the plan file").arg(option, fileName));
    }
    return outputs;
}

void PrintFigures(const stress::Result& result, const plan::PlanInputs& in, bool json) {
    // True only for a historical source that yielded at least one window; the first, last and
    // worst starts are reported only then.
    const bool windows = in.source != plan::SourceKind::Lognormal && !result.windows.empty();
    if (json) {
        // The two-string arg fills %2 and %3 together; each other arg fills the lowest marker
        // left.
        QString line = QStringLiteral("{\"paths\":%1,\"success\":%2,\"safe_withdrawal\":%3,"
                                      "\"years_p10\":%4,\"years_p50\":%5,\"years_p90\":%6,"
                                      "\"needed_amount\":%7")
                           .arg(result.paths)
                           .arg(cli::JsonNumber(result.success), JsonNumber(result.safeWithdrawal))
                           .arg(result.yearsP10)
                           .arg(result.yearsP50)
                           .arg(result.yearsP90)
                           .arg(JsonNumber(result.neededAmount));
        line += QStringLiteral(",\"spending_p10_lowest\":%1,\"spending_median_lowest\":%2,"
                               "\"spending_median_average\":%3")
                    .arg(cli::JsonNumber(result.spendingP10Lowest),
                         cli::JsonNumber(result.spendingMedianLowest),
                         cli::JsonNumber(result.spendingMedianAverage));
        // Without people, null.
        line += QStringLiteral(",\"lifetime_success\":%1,\"alive_after_n\":%2")
                    .arg(JsonNumber(result.lifetimeSuccess), JsonNumber(result.aliveAfterN));
        // The front and back windows give the first and last start years reported.
        if (windows)
            line += QStringLiteral(",\"first_start\":%1,\"last_start\":%2,\"worst_start\":%3,"
                                   "\"worst_years\":%4")
                        .arg(result.windows.front().start)
                        .arg(result.windows.back().start)
                        .arg(result.worstStart)
                        .arg(result.worstYears);
        Print(line + QStringLiteral("}\n"));
        return;
    }
    // The window's figures, in its words and the regional formats it uses.
    const int N = in.N;
    const double target = in.targetPercent;
    QString text = Text(fields::PathsSentence(result.paths)) + QLatin1Char('\n');
    if (windows)
        text += Text(fields::WindowsSentence(result.paths, result.windows.front().start,
                                             result.windows.back().start)) +
                QLatin1Char('\n');
    text += Text(fields::SuccessSentence(N, result.success)) + QLatin1Char('\n');
    // The two people sentences need both figures; without people both are absent and neither is
    // printed.
    if (result.lifetimeSuccess && result.aliveAfterN)
        text += Text(fields::LifetimeSentence(in.people.size(), *result.lifetimeSuccess)) +
                QLatin1Char('\n') +
                Text(fields::AliveAfterSentence(in.people.size(), N, *result.aliveAfterN)) +
                QLatin1Char('\n');
    text += Text(fields::YearsSentence(N, result.yearsP10, result.yearsP50, result.yearsP90)) +
            QLatin1Char('\n') +
            Text(fields::SafeWithdrawalSentence(N, target, result.safeWithdrawal)) +
            QLatin1Char('\n') + Text(fields::NeededAmountSentence(N, target, result.neededAmount)) +
            QLatin1Char('\n') +
            Text(fields::LowestSpendingSentence(result.spendingP10Lowest,
                                                result.spendingMedianLowest)) +
            QLatin1Char('\n') +
            Text(fields::AverageSpendingSentence(result.spendingMedianAverage)) + QLatin1Char('\n');
    if (windows)
        text += Text(fields::WorstStartSentence(result.worstStart, result.worstYears, in.rule)) +
                QLatin1Char('\n');
    Print(text);
}

// The steps run in order: parse, resolve and check the inputs and outputs, then build the run.
// Next the optional map-work check, then the computations. Only after every computation succeeds
// are the files written and anything printed, so a failure leaves nothing half written.
void RunStress(const QString& program, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stress-tests a plan as the Stress Test window does: the chance that the money lasts N "
        "years when the yearly return varies, the years it lasts, and the safe withdrawal. "
        "Numbers are written as 1234567.89 or -3.5, whatever the regional settings."));
    // A single-dash word such as -paths is read as the long option --paths.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    AddOptions(parser);
    // When this returns false the command stops here, without any work.
    if (!ParseCommandArguments(parser, program, arguments))
        return;
    if (!parser.positionalArguments().isEmpty())
        throw UsageProblem(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().front()));
    const bool map = parser.isSet(QStringLiteral("map"));
    const bool json = parser.isSet(QStringLiteral("json"));

    // The outputs are checked right after the inputs, so a bad file name is reported before any
    // computing.
    const StressInputs given = ResolveStressInputs(parser, map);
    const plan::PlanInputs& in = given.inputs;
    const Outputs outputs = CheckOutputs(parser, given, map);
    QByteArray planBytes;
    // The plan bytes are made before the run. A plan that the writer refuses therefore stops the
    // command before the long computation, not after it.
    if (!outputs.savePlan.isEmpty()) {
        // Every value was checked on its way in; this is what the plan writer itself refuses.
        if (const std::string fault = plan::PlanFault(in); !fault.empty())
            throw OutputError(
                QStringLiteral("Cannot write file \"%1\": %2").arg(outputs.savePlan, Text(fault)));
        planBytes = plan::PlanBytes(in);
    }

    plan::RunInputs run;
    try {
        // A historical source passes its table; a PlanError, such as too few years for the source,
        // becomes a usage problem.
        run = given.returnsTable ? plan::ToRun(in, *given.returnsTable) : plan::ToRun(in);
    } catch (const plan::PlanError& error) {
        // Too few years for the source; said before now for the options and the plan alike.
        throw UsageProblem(QString::fromStdString(error.what()));
    }
    // The map's work is bounded; said before any of it is done.
    if (map) {
        // The cap uses the run's own path count and N. A map that is too large is refused here,
        // while a report simply leaves the map out.
        const std::string tooMuch =
            fields::MapWorkProblem(stress::PathCount(run.source, run.plan.N), run.plan.N,
                                   stress::MapCells(run.plan, run.source));
        if (!tooMuch.empty())
            throw UsageProblem(QStringLiteral("--map ") + Text(tooMuch));
    }
    const bool report = !outputs.reportPdf.isEmpty();
    if (const std::optional<QPageSize::PageSizeId> paper = ReadPaper(parser))
        reporting::PrinterDevice::Global().SelectPaper(QPageSize(*paper));
    // The report shows the map when its work is within the cap.
    const bool wantMap =
        map || (report && stress::MapPathYears(run.plan, run.source) <= stress::MaxMapPathYears);
    std::optional<stress::Result> result;
    std::optional<stress::SuccessMap> successMap;
    try {
        if (wantMap) {
            MapProgress progress;
            stress::RunControl control;
            control.progress = progress.Report();
            successMap = stress::MapSuccess(run.plan, run.source, run.targetPercent, control);
            if (!successMap)
                throw CalculationError(QStringLiteral("The stress test did not finish."));
        }
        // The figures run whenever --map is not alone. A report takes the report's run control,
        // which also gathers the chart bands; otherwise only the figures are asked for.
        if (!map || report) {
            // The figures and a history's windows; the charts' bands for the report.
            stress::RunControl control =
                report ? planreport::ReportRunControl() : stress::RunControl{};
            if (!report)
                control.wants = stress::Wants::FiguresOnly();
            result = stress::Run(run.plan, run.source, run.targetPercent, control);
            if (!result)
                throw CalculationError(QStringLiteral("The stress test did not finish."));
        }
    } catch (const std::invalid_argument& error) {
        throw CalculationError(QString::fromStdString(error.what()));
    }

    // A failed run has written nothing; the files go together, all or none.
    QList<QPair<QString, QByteArray>> files;
    if (!outputs.pathsCsv.isEmpty())
        files.append(
            {outputs.pathsCsv, QByteArray::fromStdString(fields::WindowsCsv(result->windows))});
    if (!outputs.savePlan.isEmpty())
        files.append({outputs.savePlan, planBytes});
    // Here result is always set, since a report forces the figures run. successMap stays empty
    // when the map was over the cap.
    if (report) {
        planreport::PlanSubject subject;
        if (!given.planFile.isEmpty())
            subject.planName = QFileInfo(given.planFile).fileName().toStdString();
        // The date uses the system locale's long format, unlike the numbers, which ignore regional
        // settings.
        subject.date =
            QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat).toStdString();
        subject.version = QCoreApplication::applicationVersion().toStdString();
        const planreport::PlanReportContent content =
            planreport::PlanContent(subject, in, run, *result, successMap);
        reporting::ReportWriter writer;
        const reporting::ReportDocument document = planreport::ComposePlanReport(writer, content);
        files.append(
            {outputs.reportPdf,
             reporting::PdfBytes(document, QString::fromLatin1(planreport::PlanReportTitle))});
    }
    if (!files.isEmpty())
        WriteOutputs(files);
    // Nothing more is printed, so standard output holds only the file written there.
    if (outputs.toStandardOutput)
        return;
    // With --map the map is printed as JSON or as a table; otherwise the figures are printed.
    if (map)
        Print(json ? MapJson(*successMap) : MapTable(*successMap, in.N, in.people.size()));
    else
        PrintFigures(*result, in, json);
}

} // namespace

// This command's row in the command table: name, synopsis, description and the function that runs
// it.
const Command StressCommand = {
    "stress",
    "stress -A X -W X -R X -I X -N X [--sigma S] [--paths P] [--seed K] [--target T]\n"
    "       [--history | --returns FILE | --lognormal] [--bootstrap L]\n"
    "       [--from YEAR] [--to YEAR] [--stocks S] [--stocks-end S] [--fee F]\n"
    "       [--rule same|percent|guardrails|resolve|cape|ninetyfive]\n"
    "       [--cape-a A] [--cape-b B] [--floor X] [--ceiling X]\n"
    "       [--income NAME:AMOUNT:FIRST:LAST[:fixed|:as-paid]]... [--paths-csv FILE]\n"
    "       [--age X [--age2 X] [--mode M] [--dispersion B] [--mode2 M] [--dispersion2 B]\n"
    "        [--fra Y] [--social-security AMOUNT:CLAIM_AGE[:2]]...]\n"
    "       [--save-plan FILE] [--report-pdf FILE] [--paper Letter|Legal|A4|A5]\n"
    "       [--map] [--json]\n"
    "stress --plan FILE [any option above, in place of the plan's]",
    "Stress-tests a plan: the chance that the money lasts N years (and, given ages, as long as\n"
    "you live), the years it lasts at the 10th, 50th and 90th percentile, the safe withdrawal\n"
    "at the target success, and what it spends under its spending rule; or the map of what\n"
    "survives over withdrawal rates and stock shares.",
    RunStress,
};

} // namespace cli
