#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the comparison of plans: one figure of a plan's run each, in the regional
// formats, short enough for a column beside three others, with the window's whole sentence
// for the figure (its years and target) to show when the cell is pointed at.

#include "plan/PlanInputs.h"
#include "stress/StressModel.h"

#include <QString>

#include <array>

namespace planner {

enum class CompareRow {
    Success,        // the chance the money lasts the plan's N years
    SafeWithdrawal, // at the plan's target success
    NeededAmount,   // the same
    YearsP10,       // the years it lasts at the 10th percentile
    LowestSpending, // the 10th percentile of the paths' lowest yearly spending, first-year money
};
inline constexpr std::array<CompareRow, 5> CompareRows = {
    CompareRow::Success, CompareRow::SafeWithdrawal, CompareRow::NeededAmount, CompareRow::YearsP10,
    CompareRow::LowestSpending};

// The row's heading, and what its figure is, in a sentence.
QString CompareRowName(CompareRow row);
QString CompareRowNote(CompareRow row);

struct CompareCell {
    QString text;     // "63.40%"; "—" for a figure the plan's spending rule does not define
    QString sentence; // "Chance the money lasts 30 years: 63.40%"
};

// A plan's figure in the row, from its run.
CompareCell CompareFigure(CompareRow row, const plan::PlanInputs& inputs,
                          const stress::Result& result);

// What a cell holds for a figure that is not defined.
QString NoFigure();

} // namespace planner
