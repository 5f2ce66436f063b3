// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StressRun.h"

#include "stress/UsHistory.h"

namespace cli {

StressRun ToRun(const plan::PlanInputs& inputs,
                const std::optional<stress::ReturnsTable>& returnsTable) {
    StressRun run;
    run.plan = {inputs.A,    inputs.W,     inputs.R,       inputs.I,     inputs.N,
                inputs.rule, inputs.floor, inputs.ceiling, inputs.income};
    run.source.sigma = inputs.sigma;
    run.source.paths = inputs.paths;
    run.source.seed = inputs.seed;
    // The lognormal case leaves the history unset. Each historical kind fills it, from the
    // built-in table or from the file the caller already read.
    switch (inputs.source) {
    case plan::SourceKind::Lognormal:
        break;
    case plan::SourceKind::History:
        run.source.history = stress::UsHistory();
        break;
    case plan::SourceKind::File:
        run.source.history = returnsTable;
        break;
    }
    run.source.stockShare = inputs.stockShare;
    run.source.feePercent = inputs.feePercent;
    run.targetPercent = inputs.targetPercent;
    return run;
}

} // namespace cli
