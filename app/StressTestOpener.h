#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the Stress Test window through its entry (chart/StressEntry.h): the program loads the
// window's module the first time; a program that links the window in hands its entry here.

#include "chart/StressEntry.h"

namespace app {

void SetStressTestEntry(chart::ShowStressTestEntry entry);

// Opens the window, loading its module first when no entry is known yet. Throws
// std::runtime_error with the reason when the module cannot be loaded.
QWidget* OpenStressTest(QWidget* owner, const chart::StressStart& start);

} // namespace app
