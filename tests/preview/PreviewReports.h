#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Drawdown records for the preview tests, solved as the Calculate command solves them.

#include "calc/DrawdownCase.h"

namespace preview_test {

// Question 1 with an amount that essentially lasts forever: N = 1000, about twenty pages.
TDrawdownCase ThousandYearCase();
// Question 2 (W sought) for a given number of years.
TDrawdownCase YearsCase(int years);

} // namespace preview_test
