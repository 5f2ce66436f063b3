#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark programs over the report and the preview share: the report they time and
// the main that sets up Qt and fixed conditions around them.

#include "calc/DrawdownCase.h"

#include <QString>

#include <functional>

namespace bench {

// The report file, in the benchmarks' private working folder.
inline const QString ReportFileName = QStringLiteral("Quimbly.TMP");

// The years sought where the amount essentially lasts forever: N capped at 1000, a thousand
// yearly rows over some twenty pages.
TDrawdownCase ThousandYearCase();

// The whole main of a benchmark program that needs Qt: a QApplication (offscreen when
// QT_QPA_PLATFORM is unset), United States settings, Letter paper and a private working
// folder; `prepare` runs in that folder before the benchmarks. Returns the exit code.
int RunBenchmarksWithApplication(int argc, char** argv, const std::function<void()>& prepare = {});

} // namespace bench
