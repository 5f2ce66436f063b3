#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the Stress Test window through its entry (planner/PlannerEntry.h): the program loads the
// window's module the first time; a program that links the window in hands its entry here.

#include "planner/PlannerEntry.h"

namespace app {

void SetPlannerEntry(planner::ShowPlannerEntry entry);

// Opens the window, loading its module first when no entry is known yet. Throws
// std::runtime_error with the reason when the module cannot be loaded.
QWidget* OpenPlanner(QWidget* owner, const planner::StressStart& start);

} // namespace app
