#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// quimbly stress ... [--rule cape [--cape-a A] [--cape-b B] | --rule ninetyfive]
//                    [--stocks-end S] [--bootstrap L]
// The strategies people compare, as plan files take them: the CAPE-based rule's a and b, a
// glide path's stock share in year N, and a historical source resampled in blocks of L years.
//
// Over a plan each option replaces its field. --history, --returns and --lognormal replace the
// plan's source whole, its resampling with it: --bootstrap given beside them (or alone, over a
// plan's history or returns file) resamples that source. --cape-a and --cape-b go with the
// CAPE-based rule only, --stocks-end with a table of stocks and bonds only, --bootstrap with a
// historical source only; the CAPE-based rule needs a table with the CAPE.

#include "plan/PlanInputs.h"
#include "stress/ReturnsFile.h"

#include <QCommandLineParser>
#include <QString>

namespace cli {

void AddStrategyOptions(QCommandLineParser& parser);

// --bootstrap over the plan's source; `sourceGiven` when an option replaced it, `sourceWords`
// names it in messages. Throws UsageProblem.
void ResolveBootstrap(const QCommandLineParser& parser, plan::PlanInputs& inputs, bool sourceGiven,
                      const QString& sourceWords);

// --cape-a and --cape-b over the plan's rule, which `ruleWords` names. Throws UsageProblem.
void ResolveCapeOptions(const QCommandLineParser& parser, plan::PlanInputs& inputs,
                        const QString& ruleWords);

// --stocks-end, and what the rule needs of the source's table (`table`: none for the lognormal
// model), once it is known. `map`: the map of what survives is asked for, whose rows are each
// one stock share. Throws UsageProblem.
void ResolveTableOptions(const QCommandLineParser& parser, plan::PlanInputs& inputs,
                         const stress::ReturnsTable* table, const QString& ruleWords, bool map);

} // namespace cli
