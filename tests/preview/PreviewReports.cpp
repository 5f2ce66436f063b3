// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/preview/PreviewReports.h"

#include "calc/Solvers.h"
#include "tests/common/SampleCases.h"

namespace preview_test {

// Builds the drawdown cases the preview tests write as report files. Each is made by
// samples::MakeCase and run through a solver, SolveYears or SolveWithdrawal, before being
// returned.
TDrawdownCase ThousandYearCase() {
    TDrawdownCase c = samples::MakeCase(qAWRI, 1000000, 10000, 6, 3, 0);
    SolveYears(c, {});
    return c;
}

TDrawdownCase YearsCase(int years) {
    TDrawdownCase c = samples::MakeCase(qARIN, 1000000, 0, 6, 3, years);
    SolveWithdrawal(c);
    return c;
}

} // namespace preview_test
