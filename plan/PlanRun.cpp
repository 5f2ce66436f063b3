// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/PlanRun.h"
#include "plan/Utf8Text.h"

#include "fields/StressFigures.h"
#include "stress/TableRows.h"
#include "stress/UsHistory.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <optional>
#include <string>
#include <utility>

namespace plan {

namespace {

// The rows of the plan's range of years; PlanError when they are not all in the table.
stress::ReturnsTable Kept(const PlanInputs& inputs, stress::ReturnsTable table,
                          const stress::YearRange& years) {
    // CheckYearRange compares the plan's range with the table's years. The case where the first
    // year is after the last is handled first, and its message reads both ends of the range.
    const stress::YearRangeFault fault = stress::CheckYearRange(table, years);
    if (fault == stress::YearRangeFault::FromAfterTo)
        throw PlanError("The range of years starts in " + std::to_string(*years.from) +
                        ", after its last year " + std::to_string(*years.to) + ".");
    if (fault != stress::YearRangeFault::None) {
        // The fault names the end that falls outside the table. FromOutside reports the first
        // year; any other fault reports the last. For example, the history from 1871 to 2022 with
        // a range starting in 1850 gives "The history has the years 1871 to 2022; 1850 is not
        // among them."
        const int outside = fault == stress::YearRangeFault::FromOutside ? *years.from : *years.to;
        std::string has = "no years";
        // An empty table is described as "no years" rather than by reading front() and back() of
        // an empty vector.
        if (!table.years.empty())
            has = "the years " + std::to_string(table.years.front().year) + " to " +
                  std::to_string(table.years.back().year);
        throw PlanError(
            std::string(inputs.source == SourceKind::History ? "The history" : "The returns file") +
            " has " + has + "; " + std::to_string(outside) + " is not among them.");
    }
    // With no range given, the whole table goes on unchanged; otherwise only the rows within the
    // range are kept.
    if (!years.Given())
        return table;
    return stress::WithinYears(table, years);
}

// `table` is empty for the lognormal source. When there is a table, it is cut to the plan's years
// before anything else. The plan's fields are then copied into the model's inputs, and the result
// is checked so that at least one path can be drawn from the rows kept.
RunInputs Convert(const PlanInputs& inputs, std::optional<stress::ReturnsTable> table) {
    const stress::YearRange& years = inputs.years;
    if (table)
        table = Kept(inputs, std::move(*table), years);
    RunInputs run;
    run.plan = {inputs.A,      inputs.W,      inputs.R,     inputs.I,
                inputs.N,      inputs.rule,   inputs.floor, inputs.ceiling,
                inputs.income, inputs.people, inputs.capeA, inputs.capeB};
    run.source.sigma = inputs.sigma;
    run.source.paths = inputs.paths;
    run.source.seed = inputs.seed;
    // Only a historical source is resampled. The lognormal source leaves blockYears unset even
    // when the plan names a bootstrap block.
    if (table)
        run.source.blockYears = inputs.bootstrap;
    run.source.history = std::move(table);
    run.source.stockShare = inputs.stockShare;
    run.source.stockShareEnd = inputs.stockShareEnd;
    run.source.feePercent = inputs.feePercent;
    run.targetPercent = inputs.targetPercent;
    // Said here rather than by the model, so that the plan's reader hears it in the words the
    // window uses for its fields.
    const bool cape = stress::NeedsCape(inputs.rule);
    // This tells the built-in history apart from a returns file, so that the messages name the
    // right one.
    const bool history = inputs.source == SourceKind::History;
    if (cape && !run.source.history)
        throw PlanError("The CAPE-based rule needs the CAPE of each year: the history, or a "
                        "returns file of year,stocks,bonds,inflation,cape.");
    // This dereferences the table. That is reached only because the check above has already thrown
    // when a CAPE rule has no table.
    if (cape && !run.source.history->hasCape)
        throw PlanError("The returns file has no CAPE column (year,stocks,bonds,inflation,cape); "
                        "the CAPE-based rule needs it.");
    // A path count below one means the rows kept cannot fill a single path.
    if (run.source.history && stress::PathCount(run.source, run.plan.N, inputs.rule) < 1) {
        const stress::ReturnsTable& kept = *run.source.history;
        const std::size_t rows = kept.years.size();
        std::optional<fields::YearSpan> range;
        // The span is named in the message only when the plan gave a range and some rows remain.
        if (years.Given() && !kept.years.empty())
            range = fields::YearSpan{kept.years.front().year, kept.years.back().year};
        // With a CAPE rule or resampling, what counts is the longest run of consecutive years
        // (with a CAPE when the rule needs one) against the block length, or N when there is no
        // block. For example: "The history has at most 142 years in a row with a CAPE; 150 are
        // needed."
        if (cape || run.source.blockYears)
            throw PlanError(fields::SpanYearsProblem(history, stress::LongestSpan(kept, cape), cape,
                                                     run.source.blockYears.value_or(run.plan.N),
                                                     run.source.blockYears.has_value(), range));
        if (history)
            throw PlanError(fields::HistoryYearsProblem(rows, range));
        // This compares the rows with N. For example: "The returns file from 1990 to 2009 has 20
        // years; 30 are needed."
        throw PlanError(fields::ReturnsFileYearsProblem(rows, run.plan.N, range));
    }
    return run;
}

} // namespace

// what() joins the path and the reason, and both are also kept apart for callers that show them
// separately.
ReturnsFileProblem::ReturnsFileProblem(const std::string& path, const std::string& reason)
    : PlanError("Cannot read returns file \"" + path + "\": " + reason), path_(path),
      reason_(reason) {}

// The lognormal and history sources return from the switch; the file source breaks out to read the
// file below.
RunInputs ToRun(const PlanInputs& inputs) {
    switch (inputs.source) {
    case SourceKind::Lognormal:
        return Convert(inputs, std::nullopt);
    case SourceKind::History:
        return Convert(inputs, stress::UsHistory());
    case SourceKind::File:
        break;
    }
    // Utf8Text keeps a leading U+FEFF that fromUtf8 would drop, so the path read is the one the
    // plan names.
    const QString path = Utf8Text(inputs.returnsFile);
    stress::ReturnsTable table;
    try {
        // Resampled, a file needs one block of years; else a window of N.
        table = stress::ReadReturnsFile(QFile::encodeName(path).toStdString(),
                                        inputs.bootstrap.value_or(inputs.N));
    } catch (const stress::ReturnsFileError& error) {
        // The reader's error is rethrown with the plan's own spelling of the path and the reader's
        // words as the reason.
        throw ReturnsFileProblem(inputs.returnsFile, error.what());
    }
    // Only the file name, not the folder, is kept for captions.
    table.name = QFileInfo(path).fileName().toStdString();
    return Convert(inputs, std::move(table));
}

// For a file source, the table already read is copied into Convert, so each run trims its own
// copy. Other sources ignore the table and go through the first overload.
RunInputs ToRun(const PlanInputs& inputs, const stress::ReturnsTable& returnsFile) {
    if (inputs.source == SourceKind::File)
        return Convert(inputs, returnsFile);
    return ToRun(inputs);
}

} // namespace plan
