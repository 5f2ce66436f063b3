#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The Stress Test window's one entry, as the program reaches it. The window and Qt Charts live
// in a module of their own (quimbly-planner.so) that the program loads the first time the window
// is opened, so that a program that never opens it never loads them.

#include "stress/StressModel.h"

#include <string>

class QWidget;

namespace planner {

// What the window starts from: the plan, and a line on how it was made from the last
// calculation when that is not plain (N other than the report's); empty otherwise.
struct StressStart {
    stress::Plan plan;
    std::string note; // UTF-8
    // Whether `plan` comes from a calculation made (a program that has made none has no plan
    // to give, and the window keeps the inputs it had).
    bool fromCalculation = true;
    // A plan file to open instead (a path, UTF-8); empty for none.
    std::string planFile;
};

// Opens the window beside `owner`, filled from `start` when it is not already showing, or
// brings it forward; returns it.
using ShowPlannerEntry = QWidget* (*)(QWidget* owner, const StressStart& start);

// The entry's name in the module, and the module's file name.
inline constexpr const char* ShowPlannerSymbol = "quimbly_show_planner";
inline constexpr const char* PlannerModuleFile = "quimbly-planner.so";

} // namespace planner

// The entry itself, for a program that links the window in rather than loading it.
extern "C" QWidget* quimbly_show_planner(QWidget* owner, const planner::StressStart& start);
