// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/PlanRun.h"
#include "plan/Utf8Text.h"

#include "fields/StressFigures.h"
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
    const stress::YearRangeFault fault = stress::CheckYearRange(table, years);
    if (fault == stress::YearRangeFault::FromAfterTo)
        throw PlanError("The range of years starts in " + std::to_string(*years.from) +
                        ", after its last year " + std::to_string(*years.to) + ".");
    if (fault != stress::YearRangeFault::None) {
        const int outside = fault == stress::YearRangeFault::FromOutside ? *years.from : *years.to;
        std::string has = "no years";
        if (!table.years.empty())
            has = "the years " + std::to_string(table.years.front().year) + " to " +
                  std::to_string(table.years.back().year);
        throw PlanError(
            std::string(inputs.source == SourceKind::History ? "The history" : "The returns file") +
            " has " + has + "; " + std::to_string(outside) + " is not among them.");
    }
    if (!years.Given())
        return table;
    return stress::WithinYears(table, years);
}

RunInputs Convert(const PlanInputs& inputs, std::optional<stress::ReturnsTable> table,
                  const stress::YearRange& years) {
    if (table)
        table = Kept(inputs, std::move(*table), years);
    RunInputs run;
    run.plan = {inputs.A,    inputs.W,     inputs.R,       inputs.I,      inputs.N,
                inputs.rule, inputs.floor, inputs.ceiling, inputs.income, inputs.people};
    run.source.sigma = inputs.sigma;
    run.source.paths = inputs.paths;
    run.source.seed = inputs.seed;
    run.source.history = std::move(table);
    run.source.stockShare = inputs.stockShare;
    run.source.feePercent = inputs.feePercent;
    run.targetPercent = inputs.targetPercent;
    // Said here rather than by the model, so that the plan's reader hears it in the words the
    // window uses for its fields.
    if (run.source.history && stress::PathCount(run.source, run.plan.N) < 1) {
        const stress::ReturnsTable& kept = *run.source.history;
        const std::size_t rows = kept.years.size();
        std::optional<fields::YearSpan> range;
        if (years.Given() && !kept.years.empty())
            range = fields::YearSpan{kept.years.front().year, kept.years.back().year};
        if (inputs.source == SourceKind::History)
            throw PlanError(fields::HistoryYearsProblem(rows, range));
        throw PlanError(fields::ReturnsFileYearsProblem(rows, run.plan.N, range));
    }
    return run;
}

} // namespace

ReturnsFileProblem::ReturnsFileProblem(const std::string& path, const std::string& reason)
    : PlanError("Cannot read returns file \"" + path + "\": " + reason), path_(path),
      reason_(reason) {}

RunInputs ToRun(const PlanInputs& inputs, const stress::YearRange& years) {
    switch (inputs.source) {
    case SourceKind::Lognormal:
        return Convert(inputs, std::nullopt, years);
    case SourceKind::History:
        return Convert(inputs, stress::UsHistory(), years);
    case SourceKind::File:
        break;
    }
    const QString path = Utf8Text(inputs.returnsFile);
    stress::ReturnsTable table;
    try {
        table = stress::ReadReturnsFile(QFile::encodeName(path).toStdString(), inputs.N);
    } catch (const stress::ReturnsFileError& error) {
        throw ReturnsFileProblem(inputs.returnsFile, error.what());
    }
    table.name = QFileInfo(path).fileName().toStdString();
    return Convert(inputs, std::move(table), years);
}

RunInputs ToRun(const PlanInputs& inputs, const stress::ReturnsTable& returnsFile,
                const stress::YearRange& years) {
    if (inputs.source == SourceKind::File)
        return Convert(inputs, returnsFile, years);
    return ToRun(inputs, years);
}

} // namespace plan
