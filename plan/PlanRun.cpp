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

RunInputs Convert(const PlanInputs& inputs, std::optional<stress::ReturnsTable> table) {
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
        const std::size_t years = run.source.history->years.size();
        if (inputs.source == SourceKind::History)
            throw PlanError(fields::HistoryYearsProblem(years));
        throw PlanError("The returns file has " + fields::Years(static_cast<int>(years)) + "; " +
                        std::to_string(run.plan.N) + " are needed.");
    }
    return run;
}

} // namespace

ReturnsFileProblem::ReturnsFileProblem(const std::string& path, const std::string& reason)
    : PlanError("Cannot read returns file \"" + path + "\": " + reason), path_(path),
      reason_(reason) {}

RunInputs ToRun(const PlanInputs& inputs) {
    switch (inputs.source) {
    case SourceKind::Lognormal:
        return Convert(inputs, std::nullopt);
    case SourceKind::History:
        return Convert(inputs, stress::UsHistory());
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
    return Convert(inputs, std::move(table));
}

RunInputs ToRun(const PlanInputs& inputs, const stress::ReturnsTable& returnsFile) {
    if (inputs.source == SourceKind::File)
        return Convert(inputs, returnsFile);
    return ToRun(inputs);
}

} // namespace plan
