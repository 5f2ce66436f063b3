#pragma once
// Report files for the preview tests, written by the program's own report code.

#include "calc/DrawdownCase.h"

#include <QString>

namespace preview_test {

// Question 1 with an amount that essentially lasts forever: N = 1000, about twenty pages.
TDrawdownCase ThousandYearCase();
// Question 2 (W sought) for a given number of years.
TDrawdownCase YearsCase(int years);

// Writes the drawdown report of `drawdownCase` to `fileName`, as the Calculate command has it
// written.
void WriteReport(const QString& fileName, const TDrawdownCase& drawdownCase);

} // namespace preview_test
