// SPDX-License-Identifier: GPL-3.0-or-later
// quimbly stress -A X -W X -R X -I X -N X [--sigma S] [--paths P] [--seed K] [--target T]
//                [--history | --returns FILE] [--stocks S] [--fee F]
//                [--rule same|percent|guardrails|resolve] [--floor X] [--ceiling X]
//                [--income NAME:AMOUNT:FIRST:LAST[:fixed]]... [--paths-csv FILE] [--json]
// The figures the stress test window shows beside its chart, from the same model, with the
// same fields' ranges and defaults.

#include "cli/StressCommand.h"

#include "cli/IncomeOption.h"
#include "fields/StressFields.h"
#include "fields/StressFigures.h"
#include "plan/PlanNames.h"
#include "stress/StressModel.h"
#include "stress/UsHistory.h"

#include <QFile>

#include <cmath>

namespace cli {

namespace {

using fields::StressField;
using fields::StressInput;

QString OptionName(const StressField& field) {
    const QString name = QString::fromLatin1(field.option);
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The value of a field's option, or the field's starting value when the option is absent
// and may be; the amounts, rates and years must be given, except what the plan does not use
// (`optional`: the rates with a historical source, unless the spending rule solves with them).
double ReadField(const QCommandLineParser& parser, StressInput input, bool optional = false) {
    const StressField& field = fields::FieldOf(input);
    const QString name = QString::fromLatin1(field.option);
    const QString range = FieldRange(field.mask, field.low, field.high);
    if (!parser.isSet(name)) {
        if (input <= StressInput::N && !optional)
            throw UsageProblem(
                QStringLiteral("%1 is missing; give %2").arg(OptionName(field), range));
        return field.initial;
    }
    return ParseFieldValue(OptionName(field), SingleValue(parser, name), field.mask, field.low,
                           field.high);
}

// The option's value as the synopsis writes it.
QString ValueName(StressInput input) {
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

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// A figure that the spending rule does not define is null.
QString JsonNumber(const std::optional<double>& value) {
    return value ? cli::JsonNumber(*value) : QStringLiteral("null");
}

QString RuleWords() {
    QStringList names;
    for (const auto& [rule, name] : plan::RuleNames)
        names << QString::fromLatin1(name);
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           names.back();
}

void RunStress(const QString& program, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stress-tests a plan as the Stress Test window does: the chance that the money lasts N "
        "years when the yearly return varies, the years it lasts, and the safe withdrawal. "
        "Numbers are written as 1234567.89 or -3.5, whatever the regional settings."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    for (const StressField& field : fields::StressFields) {
        QString help = QStringLiteral("%1: %2").arg(QString::fromLatin1(field.description),
                                                    FieldRange(field.mask, field.low, field.high));
        if (field.input > StressInput::N)
            help += QStringLiteral(" (default %1)").arg(field.initial);
        parser.addOption(
            {QString::fromLatin1(field.option), help + QLatin1Char('.'), ValueName(field.input)});
    }
    parser.addOption({QStringLiteral("history"),
                      QStringLiteral("U.S. history 1871-2022 (built in) instead of the lognormal "
                                     "model: each N consecutive years are one path, stocks and "
                                     "bonds mixed by --stocks.")});
    parser.addOption({QStringLiteral("returns"),
                      QStringLiteral("Historical returns instead of the lognormal model: lines of "
                                     "year,return,inflation or year,stocks,bonds,inflation in "
                                     "percent; each N consecutive years are one path."),
                      QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("rule"),
         QStringLiteral("The spending rule: same (the same real amount every year, the "
                        "default), percent (the first year's share of the balance), guardrails "
                        "(cut after a costly year, raised after a kind one) or resolve (the "
                        "withdrawal solved again every year from the balance, R, I and the years "
                        "left; no -W). --floor and --ceiling bound the last three in first-year "
                        "money."),
         QStringLiteral("RULE")});
    parser.addOption(
        {QStringLiteral("income"),
         QStringLiteral("Other income in years FIRST to LAST of the plan (the same year for a "
                        "one-off), rising with prices unless :fixed; a negative AMOUNT is an "
                        "expense. May be given more than once."),
         QStringLiteral("NAME:AMOUNT:FIRST:LAST[:fixed]")});
    parser.addOption({QStringLiteral("paths-csv"),
                      QStringLiteral("With a historical source, write the table of its windows "
                                     "(- for standard output)."),
                      QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("json"), QStringLiteral("Print the figures as one line of JSON.")});
    if (!ParseCommandArguments(parser, program, arguments))
        return;
    if (!parser.positionalArguments().isEmpty())
        throw UsageProblem(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().front()));

    const bool builtIn = parser.isSet(QStringLiteral("history"));
    const bool fromFile = parser.isSet(QStringLiteral("returns"));
    if (builtIn && fromFile)
        throw UsageProblem(QStringLiteral("--history and --returns exclude each other"));
    const bool historical = builtIn || fromFile;
    const QString sourceOption =
        builtIn ? QStringLiteral("--history") : QStringLiteral("--returns");
    stress::SpendingRule rule = stress::SpendingRule::Same;
    if (const QString name = SingleValue(parser, QStringLiteral("rule")); !name.isNull()) {
        const auto named = plan::Named(plan::RuleNames, name.toStdString());
        if (!named)
            throw UsageProblem(
                QStringLiteral("--rule \"%1\" is none of the spending rules; give %2")
                    .arg(name, RuleWords()));
        rule = *named;
    }
    const QString ruleOption =
        QStringLiteral("--rule ") + QString::fromLatin1(plan::NameOf(plan::RuleNames, rule));
    const bool usesW = stress::UsesWithdrawal(rule);
    // Re-solving works with R and I whatever the source.
    const bool ratesOptional = historical && rule != stress::SpendingRule::Resolve;
    if (!usesW && parser.isSet(QStringLiteral("W")))
        throw UsageProblem(QStringLiteral("-W is not used with %1").arg(ruleOption));
    stress::Plan plan{ReadField(parser, StressInput::A),
                      usesW ? ReadField(parser, StressInput::W) : 0,
                      ReadField(parser, StressInput::R, ratesOptional),
                      ReadField(parser, StressInput::I, ratesOptional),
                      static_cast<int>(ReadField(parser, StressInput::N))};
    plan.rule = rule;
    for (StressInput bound : {StressInput::Floor, StressInput::Ceiling})
        if (!stress::TakesBounds(rule) &&
            parser.isSet(QString::fromLatin1(fields::FieldOf(bound).option)))
            throw UsageProblem(QStringLiteral("%1 is not used with %2")
                                   .arg(OptionName(fields::FieldOf(bound)), ruleOption));
    plan.floor = ReadField(parser, StressInput::Floor);
    plan.ceiling = ReadField(parser, StressInput::Ceiling);
    if (plan.floor > 0 && plan.ceiling > 0 && plan.floor > plan.ceiling)
        throw UsageProblem(QStringLiteral("--floor %1 is above --ceiling %2")
                               .arg(SingleValue(parser, QStringLiteral("floor")),
                                    SingleValue(parser, QStringLiteral("ceiling"))));
    // A share of nothing is no rate to spend by.
    if ((rule == stress::SpendingRule::Percent || rule == stress::SpendingRule::Guardrails) &&
        !(plan.A > 0))
        throw UsageProblem(QStringLiteral("%1 needs -A above 0").arg(ruleOption));
    plan.income = ParseIncomeOptions(parser.values(QStringLiteral("income")), plan.N);
    stress::Source source;
    source.sigma = ReadField(parser, StressInput::Sigma);
    source.paths = static_cast<std::int64_t>(ReadField(parser, StressInput::Paths));
    source.seed = static_cast<std::uint64_t>(ReadField(parser, StressInput::Seed));
    source.stockShare = ReadField(parser, StressInput::Stocks);
    source.feePercent = ReadField(parser, StressInput::Fee);
    const double target = ReadField(parser, StressInput::Target);
    if (historical) {
        // A historical source has its own paths: the lognormal model's options would be
        // dropped without a word.
        for (StressInput unused : {StressInput::Sigma, StressInput::Paths, StressInput::Seed})
            if (parser.isSet(QString::fromLatin1(fields::FieldOf(unused).option)))
                throw UsageProblem(QStringLiteral("%1 is not used with %2")
                                       .arg(OptionName(fields::FieldOf(unused)), sourceOption));
    }
    if (builtIn) {
        const stress::ReturnsTable& history = stress::UsHistory();
        if (static_cast<std::size_t>(plan.N) > history.years.size())
            throw UsageProblem(
                QStringLiteral("The history has %1 years; the years must be at most %1.")
                    .arg(history.years.size()));
        source.history = history;
    }
    if (fromFile) {
        const QString fileName = SingleValue(parser, QStringLiteral("returns"));
        if (fileName.isEmpty())
            throw UsageProblem(QStringLiteral("--returns needs a file name"));
        try {
            source.history =
                stress::ReadReturnsFile(QFile::encodeName(fileName).toStdString(), plan.N);
        } catch (const stress::ReturnsFileError& error) {
            throw UsageProblem(QStringLiteral("--returns %1: %2")
                                   .arg(fileName, QString::fromStdString(error.what())));
        }
    }
    // The stock share mixes the two columns of a stock/bond table; nothing else has them.
    if (parser.isSet(QStringLiteral("stocks")) &&
        !(source.history && source.history->stocksAndBonds))
        throw UsageProblem(QStringLiteral("--stocks needs a table of stocks and bonds: --history "
                                          "or a --returns file of year,stocks,bonds,inflation"));
    const QString pathsCsv = SingleValue(parser, QStringLiteral("paths-csv"));
    if (parser.isSet(QStringLiteral("paths-csv"))) {
        if (pathsCsv.isEmpty())
            throw UsageProblem(QStringLiteral("--paths-csv needs a file name"));
        if (!historical)
            throw UsageProblem(
                QStringLiteral("--paths-csv needs a historical source: --history or --returns"));
        if (IsStandardOutput(pathsCsv) && parser.isSet(QStringLiteral("json")))
            throw UsageProblem(QStringLiteral("--json and a file on standard output (-) exclude "
                                              "each other"));
    }
    const bool json = parser.isSet(QStringLiteral("json"));

    std::optional<stress::Result> result;
    try {
        result = stress::Run(plan, source, target);
    } catch (const std::invalid_argument& error) {
        throw CalculationError(QString::fromStdString(error.what()));
    }
    if (!result)
        throw CalculationError(QStringLiteral("The stress test did not finish."));

    if (!pathsCsv.isEmpty()) {
        WriteOutputs({{pathsCsv, QByteArray::fromStdString(fields::WindowsCsv(result->windows))}});
        if (IsStandardOutput(pathsCsv))
            return;
    }
    const bool windows = historical && !result->windows.empty();
    if (json) {
        QString line =
            QStringLiteral("{\"paths\":%1,\"success\":%2,\"safe_withdrawal\":%3,"
                           "\"years_p10\":%4,\"years_p50\":%5,\"years_p90\":%6,"
                           "\"needed_amount\":%7")
                .arg(result->paths)
                .arg(cli::JsonNumber(result->success), JsonNumber(result->safeWithdrawal))
                .arg(result->yearsP10)
                .arg(result->yearsP50)
                .arg(result->yearsP90)
                .arg(JsonNumber(result->neededAmount));
        line += QStringLiteral(",\"spending_p10_lowest\":%1,\"spending_median_lowest\":%2,"
                               "\"spending_median_average\":%3")
                    .arg(cli::JsonNumber(result->spendingP10Lowest),
                         cli::JsonNumber(result->spendingMedianLowest),
                         cli::JsonNumber(result->spendingMedianAverage));
        if (windows)
            line += QStringLiteral(",\"first_start\":%1,\"last_start\":%2,\"worst_start\":%3,"
                                   "\"worst_years\":%4")
                        .arg(result->windows.front().start)
                        .arg(result->windows.back().start)
                        .arg(result->worstStart)
                        .arg(result->worstYears);
        Print(line + QStringLiteral("}\n"));
        return;
    }
    // The window's figures, in its words and the regional formats it uses.
    const int N = plan.N;
    QString text = Text(fields::PathsSentence(result->paths)) + QLatin1Char('\n');
    if (windows)
        text += Text(fields::WindowsSentence(result->paths, result->windows.front().start,
                                             result->windows.back().start)) +
                QLatin1Char('\n');
    text +=
        Text(fields::SuccessSentence(N, result->success)) + QLatin1Char('\n') +
        Text(fields::YearsSentence(N, result->yearsP10, result->yearsP50, result->yearsP90)) +
        QLatin1Char('\n') +
        Text(fields::SafeWithdrawalSentence(N, target, result->safeWithdrawal)) +
        QLatin1Char('\n') + Text(fields::NeededAmountSentence(N, target, result->neededAmount)) +
        QLatin1Char('\n') +
        Text(fields::LowestSpendingSentence(result->spendingP10Lowest,
                                            result->spendingMedianLowest)) +
        QLatin1Char('\n') + Text(fields::AverageSpendingSentence(result->spendingMedianAverage)) +
        QLatin1Char('\n');
    if (windows)
        text += Text(fields::WorstStartSentence(result->worstStart, result->worstYears, rule)) +
                QLatin1Char('\n');
    Print(text);
}

} // namespace

const Command StressCommand = {
    "stress",
    "stress -A X -W X -R X -I X -N X [--sigma S] [--paths P] [--seed K] [--target T]\n"
    "       [--history | --returns FILE] [--stocks S] [--fee F]\n"
    "       [--rule same|percent|guardrails|resolve] [--floor X] [--ceiling X]\n"
    "       [--income NAME:AMOUNT:FIRST:LAST[:fixed]]... [--paths-csv FILE] [--json]",
    "Stress-tests a plan: the chance that the money lasts N years, the years it lasts at the\n"
    "10th, 50th and 90th percentile, the safe withdrawal at the target success, and what it\n"
    "spends under its spending rule.",
    RunStress,
};

} // namespace cli
