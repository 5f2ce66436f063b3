// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test starts from the years the report funds in full: N found by the first
// question whose last year is funded only in part becomes N - 1, with the reason; a last year
// funded in full, and an N that was given, stay as they are.

#include "app/StressPlan.h"
#include "calc/Solvers.h"
#include "platform/regional/RegionalSettings.h"
#include "tests/common/SampleCases.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A record as the first question leaves it: N found by the engine.
TDrawdownCase YearsFound(double A, double W, double R, double I) {
    TDrawdownCase c = samples::MakeCase(qAWRI, A, W, R, I, 0);
    SolveYears(c, [] {});
    return c;
}

TEST(StressPlanTest, TheYearsTheReportFundsInFull) {
    regional::RegionalSettings::SetCurrent(regional::RegionalSettings::UnitedStates());
    // The report's rows worked by hand: 1,000,000 at 50,000 a year, 6 % and 3 %, is 8,649.38
    // after year 29's withdrawal and -108,659.94 after year 30's, which ends at -115,179.53.
    // 2,000 at 1,000 a year with no return and no inflation is exactly 0 after year 2's. The
    // worked example is -163.28 after year 11's withdrawal and ends at -171.45.
    const struct {
        const char* what;
        TDrawdownCase last;
        double reportN; // what the report shows
        int N;          // what the stress test starts from
        const char* note;
    } cases[] = {
        {"last year funded in part", YearsFound(1000000, 50000, 6, 3), 30, 29,
         "N is 29, the years the report funds in full: its year 30 takes only part of its "
         "withdrawal and ends at -$115,179.53."},
        {"the worked example", YearsFound(100000, 10000, 5, 3), 11, 10,
         "N is 10, the years the report funds in full: its year 11 takes only part of its "
         "withdrawal and ends at -$171.45."},
        {"last year funded exactly", YearsFound(2000, 1000, 0, 0), 2, 2, ""},
        {"the years' cap: the money lasts", YearsFound(1000000, 10000, 10, 0), 1000, 1000, ""},
        {"not even year 1 in full", YearsFound(1000, 2000, 5, 3), 1, 1,
         "N is 1, though the report cannot fund even year 1 in full: it ends at -$1,050.00."},
        {"N given, not found", samples::MakeCase(qARIN, 1000000, 50000, 6, 3, 30), 30, 30, ""},
        {"N given, rounded as the report rounds it",
         samples::MakeCase(qWRIN, 1000000, 50000, 6, 3, 28.5), 28.5, 28, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.last.N, c.reportN);
        const planner::StressStart start = app::StressStartFor(c.last);
        EXPECT_EQ(start.plan.N, c.N);
        EXPECT_EQ(start.note, c.note);
        EXPECT_EQ(start.plan.A, c.last.A);
        EXPECT_EQ(start.plan.W, c.last.W);
        EXPECT_EQ(start.plan.R, c.last.R);
        EXPECT_EQ(start.plan.I, c.last.I);
    }
}

TEST(StressPlanTest, AYearCountTheWindowCannotTakeBecomesOneOfItsBounds) {
    const struct {
        double N;
        int years;
    } cases[] = {{0, 1}, {-3, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}, {5000, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.N);
        const planner::StressStart start =
            app::StressStartFor(samples::MakeCase(qARIN, 1000, 100, 5, 3, c.N));
        EXPECT_EQ(start.plan.N, c.years);
        EXPECT_EQ(start.note, "");
    }
}

} // namespace
