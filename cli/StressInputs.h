#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs of `quimbly stress`: a plan file's (--plan FILE) with every option given put over
// its field, or, without a plan, the options over the window's starting values. One plan
// (plan::PlanInputs) either way, so what runs is what --save-plan writes.
//
// Over a plan:
// - each field's option replaces that field; --history, --returns FILE and --lognormal replace
//   the source; --rule the rule; --income, given at all, replaces the plan's items other than
//   its benefits, and --social-security its benefits (PeopleOptions.h);
// - fields the plan's source or rule does not use keep their values (a plan keeps them, as
//   the window does), but an option given for such a field is refused, as without a plan;
// - the plan's returns file is read as the plan names it; one that cannot be read is a usage
//   error naming it and the plan, since the command line has no other source to fall back on.
// Without a plan, -A, -W, -R, -I and -N must be given, except what the source or the rule does
// not use (R and I with a history, W when re-solving or for the map).
// --from and --to take years of a historical source's table, the first not after the last;
// each replaces its end of the plan's range. The strategies' options: StrategyOptions.h.

#include "plan/PlanInputs.h"
#include "stress/ReturnsFile.h"

#include <QCommandLineParser>
#include <QString>

#include <optional>

namespace cli {

struct StressInputs {
    plan::PlanInputs inputs;
    // A returns file's table, read for the plan's years, when the source is a file.
    std::optional<stress::ReturnsTable> returnsTable;
    // The plan file as given to --plan; empty without one.
    QString planFile;
};

// Reads the plan and the options (the parser holds the stress command's options). `map`: the
// map of what survives is asked for, which sets W itself. Throws UsageProblem.
StressInputs ResolveStressInputs(const QCommandLineParser& parser, bool map);

} // namespace cli
