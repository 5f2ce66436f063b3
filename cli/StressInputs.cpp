// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StressInputs.h"

#include "cli/Commands.h"
#include "cli/IncomeOption.h"
#include "cli/PeopleOptions.h"
#include "cli/StrategyOptions.h"
#include "fields/StressFields.h"
#include "fields/StressFigures.h"
#include "plan/PlanFields.h"
#include "plan/PlanFile.h"
#include "plan/PlanNames.h"
#include "plan/Utf8Text.h"
#include "stress/QuotedText.h"
#include "stress/SpendingRules.h"
#include "stress/UsHistory.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace cli {

namespace {

using fields::StressField;
using fields::StressInput;

QString Option(const char* name) {
    return QString::fromLatin1(name);
}

QString OptionName(const StressField& field) {
    const QString name = Option(field.option);
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

bool Given(const QCommandLineParser& parser, StressInput input) {
    return parser.isSet(Option(fields::FieldOf(input).option));
}

// The value of a field's option, as the window's field would hold it.
double OptionValue(const QCommandLineParser& parser, StressInput input) {
    const StressField& field = fields::FieldOf(input);
    return ParseFieldValue(OptionName(field), SingleValue(parser, Option(field.option)), field.mask,
                           field.low, field.high);
}

// Where the plan keeps a field: its plan file's number of the same name.
const plan::NumberField& PlanNumber(StressInput input) {
    const char* name = fields::FieldOf(input).option;
    for (const plan::NumberField& number : plan::PlanNumbers)
        if (std::strcmp(number.limits.key, name) == 0)
            return number;
    throw std::logic_error(std::string("no plan field for the option ") + name);
}

void SetFromOption(const QCommandLineParser& parser, plan::PlanInputs& inputs, StressInput input) {
    PlanNumber(input).set(inputs, OptionValue(parser, input));
}

// A figure as the user gave it: the option and its text, or the plan's field and its value.
QString Origin(const QCommandLineParser& parser, const plan::PlanInputs& inputs,
               StressInput input) {
    const StressField& field = fields::FieldOf(input);
    if (Given(parser, input))
        return OptionName(field) + QLatin1Char(' ') + SingleValue(parser, Option(field.option));
    return QStringLiteral("the plan's %1 %2")
        .arg(Option(field.option),
             QString::fromStdString(plan::NumberText(PlanNumber(input).get(inputs))));
}

QString RuleWords() {
    QStringList names;
    for (const auto& [rule, name] : plan::RuleNames)
        names << Option(name);
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           names.back();
}

QString ReadPlanFile(const QString& fileName, plan::PlanInputs& inputs) {
    if (fileName.isEmpty())
        throw UsageProblem(QStringLiteral("--plan needs a file name"));
    try {
        inputs = plan::ReadPlan(fileName);
    } catch (const plan::PlanError& error) {
        throw UsageProblem(QString::fromStdString(error.what()));
    }
    return fileName;
}

// The source: the plan's, or the one option of the three given (`given` set then). Returns how
// messages name it.
QString ResolveSource(const QCommandLineParser& parser, plan::PlanInputs& inputs, bool fromPlan,
                      bool& sourceGiven) {
    static constexpr std::pair<const char*, plan::SourceKind> options[] = {
        {"history", plan::SourceKind::History},
        {"returns", plan::SourceKind::File},
        {"lognormal", plan::SourceKind::Lognormal},
    };
    QString given;
    for (const auto& [name, kind] : options) {
        if (!parser.isSet(Option(name)))
            continue;
        if (!given.isEmpty())
            throw UsageProblem(QStringLiteral("%1 and --%2 exclude each other").arg(given, name));
        given = QStringLiteral("--") + Option(name);
        inputs.source = kind;
    }
    if (parser.isSet(QStringLiteral("returns"))) {
        const QString fileName = SingleValue(parser, QStringLiteral("returns"));
        if (fileName.isEmpty())
            throw UsageProblem(QStringLiteral("--returns needs a file name"));
        // A plan written from these inputs names the file wherever it is written.
        inputs.returnsFile = QFileInfo(fileName).absoluteFilePath().toStdString();
    }
    sourceGiven = !given.isEmpty();
    if (!given.isEmpty())
        return given;
    if (!fromPlan)
        return QStringLiteral("the lognormal model");
    return QStringLiteral("the plan's source \"%1\"")
        .arg(Option(plan::NameOf(plan::SourceNames, inputs.source)));
}

// The spending rule: the plan's, or --rule's. Returns how messages name it.
QString ResolveRule(const QCommandLineParser& parser, plan::PlanInputs& inputs, bool fromPlan) {
    const QString name = SingleValue(parser, QStringLiteral("rule"));
    if (!name.isNull()) {
        const auto named = plan::Named(plan::RuleNames, name.toStdString());
        if (!named)
            throw UsageProblem(
                QStringLiteral("--rule \"%1\" is none of the spending rules; give %2")
                    .arg(name, RuleWords()));
        inputs.rule = *named;
    }
    const QString word = Option(plan::NameOf(plan::RuleNames, inputs.rule));
    if (fromPlan && name.isNull())
        return QStringLiteral("the plan's rule \"%1\"").arg(word);
    return QStringLiteral("--rule ") + word;
}

// The year given to --from or --to (`name`): one of the table's years. `tableWords` names the
// table in messages: "the history", "the returns file".
int YearOption(const QCommandLineParser& parser, const char* name,
               const stress::ReturnsTable& table, const QString& tableWords) {
    const QString option = QStringLiteral("--") + Option(name);
    const QString text = SingleValue(parser, Option(name));
    const int first = table.years.front().year;
    const int last = table.years.back().year;
    const QString years = QStringLiteral("a year from %1 to %2").arg(first).arg(last);
    const double year = ParseNumber(option, text, years);
    if (year != std::floor(year))
        throw UsageProblem(
            QStringLiteral("%1 %2 is not a whole number; give %3").arg(option, text, years));
    if (year < first || year > last)
        throw UsageProblem(QStringLiteral("%1 %2 is not a year of %3; give %4")
                               .arg(option, text, tableWords, years));
    return static_cast<int>(year);
}

// The range of years of a historical source's table: --from and --to over the plan's.
void ResolveYears(const QCommandLineParser& parser, stress::YearRange& range,
                  const stress::ReturnsTable& table, const QString& tableWords) {
    const bool from = parser.isSet(QStringLiteral("from"));
    const bool to = parser.isSet(QStringLiteral("to"));
    if (from)
        range.from = YearOption(parser, "from", table, tableWords);
    if (to)
        range.to = YearOption(parser, "to", table, tableWords);
    if ((from || to) && range.from && range.to && *range.from > *range.to)
        throw UsageProblem(QStringLiteral("%1 %2 is after %3 %4")
                               .arg(from ? QStringLiteral("--from")
                                         : QStringLiteral("the plan's "
                                                          "from"))
                               .arg(*range.from)
                               .arg(to ? QStringLiteral("--to") : QStringLiteral("the plan's to"))
                               .arg(*range.to));
}

} // namespace

StressInputs ResolveStressInputs(const QCommandLineParser& parser, bool map) {
    StressInputs resolved;
    plan::PlanInputs& in = resolved.inputs;
    const bool fromPlan = parser.isSet(QStringLiteral("plan"));
    if (fromPlan)
        resolved.planFile = ReadPlanFile(SingleValue(parser, QStringLiteral("plan")), in);

    bool sourceGiven = false;
    const QString sourceWords = ResolveSource(parser, in, fromPlan, sourceGiven);
    const bool historical = in.source != plan::SourceKind::Lognormal;
    ResolveBootstrap(parser, in, sourceGiven, sourceWords);
    const QString ruleWords = ResolveRule(parser, in, fromPlan);
    ResolveCapeOptions(parser, in, ruleWords);
    const bool usesW = stress::UsesWithdrawal(in.rule);
    if (!usesW && Given(parser, StressInput::W))
        throw UsageProblem(QStringLiteral("-W is not used with %1").arg(ruleWords));

    // The plan's amounts, rates and years; without a plan, those it uses must be given.
    // Re-solving works with R and I whatever the source.
    const bool ratesUsed = !historical || in.rule == stress::SpendingRule::Resolve;
    for (StressInput input :
         {StressInput::A, StressInput::W, StressInput::R, StressInput::I, StressInput::N}) {
        if (Given(parser, input)) {
            SetFromOption(parser, in, input);
            continue;
        }
        const bool unused = (input == StressInput::W && (!usesW || map)) ||
                            ((input == StressInput::R || input == StressInput::I) && !ratesUsed);
        if (!fromPlan && !unused) {
            const StressField& field = fields::FieldOf(input);
            throw UsageProblem(
                QStringLiteral("%1 is missing; give %2")
                    .arg(OptionName(field), FieldRange(field.mask, field.low, field.high)));
        }
    }

    for (StressInput bound : {StressInput::Floor, StressInput::Ceiling}) {
        if (!Given(parser, bound))
            continue;
        if (!stress::TakesBounds(in.rule))
            throw UsageProblem(QStringLiteral("%1 is not used with %2")
                                   .arg(OptionName(fields::FieldOf(bound)), ruleWords));
        SetFromOption(parser, in, bound);
    }
    // The plan's reader refuses its own floor above its ceiling under a rule that takes them;
    // bounds given here, or a rule given here that takes the plan's, must make sense too.
    if (stress::TakesBounds(in.rule) && in.floor > 0 && in.ceiling > 0 && in.floor > in.ceiling)
        throw UsageProblem(QStringLiteral("%1 is above %2")
                               .arg(Origin(parser, in, StressInput::Floor),
                                    Origin(parser, in, StressInput::Ceiling)));
    // A share of nothing is no rate to spend by.
    if (stress::UsesFirstRate(in.rule) && !(in.A > 0))
        throw UsageProblem(QStringLiteral("%1 needs -A above 0").arg(ruleWords));

    if (parser.isSet(QStringLiteral("income"))) {
        // The plan's benefits stay: --social-security replaces those.
        ReplaceItems(in.income, ParseIncomeOptions(parser.values(QStringLiteral("income")), in.N),
                     false);
    } else {
        // The plan's items fit its own years; a shorter -N may end before one does.
        for (std::size_t k = 0; k < in.income.size(); ++k)
            if (!in.income[k].benefit && in.income[k].lastYear > in.N)
                throw UsageProblem(
                    QStringLiteral("the plan's income item %1 %2 runs to year %3, past -N %4; "
                                   "give --income to replace the plan's items")
                        .arg(k + 1)
                        .arg(QString::fromStdString(stress::Quoted(in.income[k].name)))
                        .arg(in.income[k].lastYear)
                        .arg(in.N));
    }

    ResolvePeople(parser, in);

    for (StressInput input : {StressInput::Sigma, StressInput::Paths, StressInput::Seed,
                              StressInput::Target, StressInput::Stocks, StressInput::Fee})
        if (Given(parser, input))
            SetFromOption(parser, in, input);
    if (historical) {
        // A historical source has its own paths: the lognormal model's options would be
        // dropped without a word. Resampled, it takes the model's paths and seed.
        for (StressInput unused : {StressInput::Sigma, StressInput::Paths, StressInput::Seed})
            if (Given(parser, unused) && !(in.bootstrap && unused != StressInput::Sigma))
                throw UsageProblem(QStringLiteral("%1 is not used with %2")
                                       .arg(OptionName(fields::FieldOf(unused)), sourceWords));
    } else {
        // The lognormal model has no years to choose from.
        for (const char* bound : {"from", "to"})
            if (parser.isSet(Option(bound)))
                throw UsageProblem(
                    QStringLiteral("--%1 is not used with %2").arg(Option(bound), sourceWords));
    }

    const stress::ReturnsTable* table = nullptr;
    if (in.source == plan::SourceKind::History) {
        const stress::ReturnsTable& history = stress::UsHistory();
        // Resampled paths may be longer than the history; they need one block of it.
        if (!in.bootstrap && static_cast<std::size_t>(in.N) > history.years.size())
            throw UsageProblem(
                QString::fromStdString(fields::HistoryYearsProblem(history.years.size())));
        table = &history;
        ResolveYears(parser, in.years, history, QStringLiteral("the history"));
    }
    if (in.source == plan::SourceKind::File) {
        const QString path = plan::Utf8Text(in.returnsFile);
        try {
            resolved.returnsTable = stress::ReadReturnsFile(QFile::encodeName(path).toStdString(),
                                                            in.bootstrap.value_or(in.N));
        } catch (const stress::ReturnsFileError& error) {
            const QString reason = QString::fromStdString(error.what());
            // No other source to fall back on, as the window falls back on the lognormal model.
            if (parser.isSet(QStringLiteral("returns")))
                throw UsageProblem(
                    QStringLiteral("--returns %1: %2")
                        .arg(SingleValue(parser, QStringLiteral("returns")), reason));
            throw UsageProblem(
                QStringLiteral("Cannot read returns file \"%1\", named by plan file \"%2\": %3")
                    .arg(path, resolved.planFile, reason));
        }
        table = &*resolved.returnsTable;
        ResolveYears(parser, in.years, *table, QStringLiteral("the returns file"));
    }
    // The stock share mixes the two columns of a stock/bond table; nothing else has them.
    ResolveTableOptions(parser, in, table, ruleWords, map);
    if (Given(parser, StressInput::Stocks) && !(table && table->stocksAndBonds))
        throw UsageProblem(QStringLiteral("--stocks needs a table of stocks and bonds: --history "
                                          "or a --returns file of year,stocks,bonds,inflation"));
    return resolved;
}

} // namespace cli
