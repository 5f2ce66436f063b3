#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Drawdown records for the tests and benchmarks, made as the Calculate command makes them.
// Plain C++ on the engine alone, so that the engine's tests can use it without Qt.

#include "calc/DrawdownCase.h"

namespace samples {

// The givens with both growth factors set from R and I, as the engine reads them; the
// question and the captions are left as a new record has them.
TDrawdownCase Given(double A, double W, double R, double I, double N = 0);

// The legend texts of the question's four givens, in field order, and of the quantity sought.
void SetCaptions(TDrawdownCase& c);

// A record for `question` with its captions filled in field order, as Calculate does.
TDrawdownCase MakeCase(TQuestion question, double A, double W, double R, double I, double N);

// The worked example: A 100,000, W 10,000, R 5, I 3, N 11.
TDrawdownCase WorkedExample();

// The years sought (qAWRI) with N at the years solver's cap of 1000: about twenty pages of
// report.
TDrawdownCase ThousandYearCase();

} // namespace samples
