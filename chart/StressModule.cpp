// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/StressEntry.h"
#include "chart/StressU.h"

// C linkage keeps the exported name plain, so it can be looked up by that name.
extern "C" Q_DECL_EXPORT QWidget* quimbly_show_stress_test(QWidget* owner,
                                                           const chart::StressStart& start) {
    return ShowStressTest(owner, start);
}
