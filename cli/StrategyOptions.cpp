// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StrategyOptions.h"

#include "cli/Commands.h"
#include "fields/StressFields.h"

namespace cli {

namespace {

using fields::StrategyInput;

// The long option name from the field's table entry, without dashes. The same string registers the
// option and later asks the parser whether it was set, so the two cannot drift apart.
QString Option(StrategyInput input) {
    return QString::fromLatin1(fields::FieldOf(input).option);
}

QString Dashed(StrategyInput input) {
    return QStringLiteral("--") + Option(input);
}

// The allowed range as help text, built from the field's mask and bounds.
QString Range(StrategyInput input) {
    const fields::StrategyField& field = fields::FieldOf(input);
    return FieldRange(field.mask, field.low, field.high);
}

// The option's value when given, as its field holds it.
std::optional<double> Given(const QCommandLineParser& parser, StrategyInput input) {
    // When the option is absent this returns nullopt, so callers can tell "not given" from any
    // value. Otherwise its single value goes through ParseFieldValue with the field's own mask and
    // bounds, and the dashed name is passed for messages.
    if (!parser.isSet(Option(input)))
        return std::nullopt;
    const fields::StrategyField& field = fields::FieldOf(input);
    return ParseFieldValue(Dashed(input), SingleValue(parser, Option(input)), field.mask, field.low,
                           field.high);
}

} // namespace

// Only --cape-a and --cape-b state a numeric default. Without --stocks-end there is no glide path,
// and without --bootstrap there is no resampling.
void AddStrategyOptions(QCommandLineParser& parser) {
    parser.addOption({Option(StrategyInput::CapeA),
                      QStringLiteral("With --rule cape, a in percent: %1 (default %2).")
                          .arg(Range(StrategyInput::CapeA))
                          .arg(fields::FieldOf(StrategyInput::CapeA).initial),
                      QStringLiteral("A")});
    parser.addOption({Option(StrategyInput::CapeB),
                      QStringLiteral("With --rule cape, b: %1 (default %2).")
                          .arg(Range(StrategyInput::CapeB))
                          .arg(fields::FieldOf(StrategyInput::CapeB).initial),
                      QStringLiteral("B")});
    // Example: S = 60, S_end = 40 and N = 30 give 60% in year 1 and 40% in year 30. Year 16 holds
    // 60 - 20 * 15/29, about 49.7%.
    parser.addOption(
        {Option(StrategyInput::StocksEnd),
         QStringLiteral("A glide path: the stock share in year N, %1 (default --stocks, no "
                        "glide); year k holds S + (S_end - S)(k - 1)/(N - 1) percent in "
                        "stocks. Needs a table of stocks and bonds.")
             .arg(Range(StrategyInput::StocksEnd)),
         QStringLiteral("S")});
    parser.addOption(
        {Option(StrategyInput::BlockYears),
         QStringLiteral("With --history or --returns, resample the history: each of --paths "
                        "paths (from --seed) joins blocks of L consecutive years, %1, each "
                        "starting at a year drawn at random, until it has N years.")
             .arg(Range(StrategyInput::BlockYears)),
         QStringLiteral("L")});
}

// The reset comes before --bootstrap is read. A new source therefore drops the plan's resampling
// unless --bootstrap is given again beside it.
void ResolveBootstrap(const QCommandLineParser& parser, plan::PlanInputs& inputs, bool sourceGiven,
                      const QString& sourceWords) {
    // A source given replaces the plan's, and how it was sampled.
    if (sourceGiven)
        inputs.bootstrap.reset();
    const std::optional<double> blocks = Given(parser, StrategyInput::BlockYears);
    if (!blocks)
        return;
    // The source checked here is the one already resolved, whether it came from the plan or from
    // an option.
    if (inputs.source == plan::SourceKind::Lognormal)
        throw UsageProblem(QStringLiteral("--bootstrap resamples a history: give --history or "
                                          "--returns (not %1)")
                               .arg(sourceWords));
    // The value was already checked against the field's bounds; the cast keeps its whole part.
    inputs.bootstrap = static_cast<int>(*blocks);
}

void ResolveCapeOptions(const QCommandLineParser& parser, plan::PlanInputs& inputs,
                        const QString& ruleWords) {
    // Each option is checked on its own, so a message names the option that was actually given,
    // e.g. "--cape-b is not used with ...".
    for (StrategyInput input : {StrategyInput::CapeA, StrategyInput::CapeB}) {
        const std::optional<double> value = Given(parser, input);
        if (!value)
            continue;
        if (inputs.rule != stress::SpendingRule::Cape)
            throw UsageProblem(
                QStringLiteral("%1 is not used with %2").arg(Dashed(input), ruleWords));
        (input == StrategyInput::CapeA ? inputs.capeA : inputs.capeB) = *value;
    }
}

void ResolveTableOptions(const QCommandLineParser& parser, plan::PlanInputs& inputs,
                         const stress::ReturnsTable* table, const QString& ruleWords, bool map) {
    // A null table (the lognormal model) and a table with one return column are both refused here.
    if (const std::optional<double> end = Given(parser, StrategyInput::StocksEnd)) {
        if (!table || !table->stocksAndBonds)
            throw UsageProblem(QStringLiteral("--stocks-end needs a table of stocks and bonds: "
                                              "--history or a --returns file of "
                                              "year,stocks,bonds,inflation"));
        inputs.stockShareEnd = *end;
    }
    // Each of the map's rows holds one stock share all along.
    if (map && table && table->stocksAndBonds && inputs.stockShareEnd)
        throw UsageProblem(parser.isSet(Option(StrategyInput::StocksEnd))
                               ? QStringLiteral("--map and --stocks-end exclude each other: "
                                                "each row of the map holds one stock share")
                               : QStringLiteral("--map does not take the plan's glide path "
                                                "(\"stocks_end\"): each row of the map holds "
                                                "one stock share"));
    // The remaining checks apply only to the CAPE-based rule. It needs a table, and that table
    // must have the CAPE column.
    if (inputs.rule != stress::SpendingRule::Cape)
        return;
    if (!table)
        throw UsageProblem(QStringLiteral("%1 needs the CAPE of each year: --history, or a "
                                          "--returns file of year,stocks,bonds,inflation,cape")
                               .arg(ruleWords));
    if (!table->hasCape)
        throw UsageProblem(QStringLiteral("%1 needs the CAPE of each year; the returns file has "
                                          "no CAPE column (year,stocks,bonds,inflation,cape)")
                               .arg(ruleWords));
}

} // namespace cli
