// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/PlannerEntry.h"
#include "planner/PlannerU.h"

// Exported with C linkage under the name the loader looks up, handing the call straight to
// ShowPlanner.
extern "C" Q_DECL_EXPORT QWidget* quimbly_show_planner(QWidget* owner,
                                                       const planner::StressStart& start) {
    return ShowPlanner(owner, start);
}
