// SPDX-License-Identifier: GPL-3.0-or-later
// After the first question, N in the planner window means what it means in the report:
// the years funded in full. With no volatility every path is the report's schedule, so the
// money then lasts N years in all of them.

#include "calc/Solvers.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QLabel>

namespace {

using stress_window::PlannerWindowTest;

TDrawdownCase YearsFound(double A, double W, double R, double I) {
    TDrawdownCase c = samples::MakeCase(qAWRI, A, W, R, I, 0);
    SolveYears(c, [] {});
    return c;
}

TEST_F(PlannerWindowTest, AfterTheFirstQuestionNIsTheYearsFundedInFull) {
    const struct {
        const char* what;
        TDrawdownCase last;
        int N;
        const char* note; // empty: none shown
    } cases[] = {
        {"year 30 funded in part", YearsFound(1000000, 50000, 6, 3), 29,
         "N is 29, the years the report funds in full: its year 30 takes only part of its "
         "withdrawal and ends at -$115,179.53."},
        {"year 2 funded exactly", YearsFound(2000, 1000, 0, 0), 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenAfter(c.last);
        EXPECT_EQ(window->edtN->value(), c.N);
        EXPECT_EQ(window->lblNote->isVisibleTo(window), *c.note != '\0');
        EXPECT_EQ(window->lblNote->text(), QLatin1String(c.note));
        Retype(window->edtSigma, QStringLiteral("0"));
        ASSERT_TRUE(WaitForFigures());
        EXPECT_EQ(window->lblSuccess->text(),
                  QStringLiteral("Chance the money lasts %1 years: 100.00%").arg(c.N));
        window->close();
    }
    // N as the report counts it, typed in: its last year is not funded in full in any path,
    // and the note on N goes.
    OpenAfter(YearsFound(1000000, 50000, 6, 3));
    Retype(window->edtSigma, QStringLiteral("0"));
    Retype(window->edtN, QStringLiteral("30"));
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->lblSuccess->text(), QStringLiteral("Chance the money lasts 30 years: 0.00%"));
    EXPECT_FALSE(window->lblNote->isVisibleTo(window));
}

} // namespace
