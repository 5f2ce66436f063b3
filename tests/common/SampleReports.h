#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Report files written by the program's own report code, for the tests, the benchmarks and the
// report reader's fuzz seeds.

#include "calc/DrawdownCase.h"
#include "report/DrawdownReport.h"

#include <QString>

namespace samples {

// Writes the drawdown report of `drawdownCase` to `fileName` with a writer and shell of its
// own, under the regional settings and paper in force, as the Calculate command has it
// written. Returns the row state the writing left.
TScheduleRowState WriteReportFile(const QString& fileName, const TDrawdownCase& drawdownCase);

} // namespace samples
