#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the stress model runs for a plan as the command line resolved it: the amounts and
// years, the spending rule with its floor and ceiling, the income items, the growth's source,
// the stock share, the fee and the target, taken as the plan holds them. Fields that the
// plan's source or rule does not use (sigma with a history, W when re-solving) go along as
// they are; the model passes them by.

#include "plan/PlanInputs.h"
#include "stress/ReturnsFile.h"
#include "stress/StressModel.h"

#include <optional>

namespace cli {

struct StressRun {
    stress::Plan plan;
    stress::Source source;
    double targetPercent = 90;
};

// The model's inputs for `inputs`: the lognormal model, the built-in history, or, for a
// returns file, `returnsTable` as read for the plan's years (the caller reads it, so that a
// file that cannot be read is reported in the command's own words).
StressRun ToRun(const plan::PlanInputs& inputs,
                const std::optional<stress::ReturnsTable>& returnsTable);

} // namespace cli
