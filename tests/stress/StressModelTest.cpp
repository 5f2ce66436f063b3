// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's model: its figures against the engine and the report, the same figures for
// any number of threads, the safe withdrawal and historical paths.

#include "stress/StressModel.h"

#include "calc/Solvers.h"
#include "platform/regional/NumberFormats.h"
#include "platform/regional/RegionalSettings.h"
#include "platform/reporting/ReportFile.h"
#include "tests/common/SampleCases.h"
#include "tests/common/SampleReports.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>

using namespace stress;

// Texts in failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

// The "Balance at End of Year" cells of the report written for the case, in row order.
std::vector<QString> ReportEndBalances(const TDrawdownCase& c) {
    testing_support::ScopedWorkDir dir;
    samples::WriteReportFile(dir.file(QStringLiteral("Quimbly.TMP")), c);
    const auto document = reporting::ReadReportFile(dir.file(QStringLiteral("Quimbly.TMP")));
    std::vector<QString> cells;
    for (const auto& page : document.Pages) {
        std::vector<const reporting::TextItem*> row;
        for (const auto& item : page.Items) {
            if (item.FontName != QStringLiteral("Courier New"))
                continue;
            if (!row.empty() && row.front()->Y != item.Y)
                row.clear();
            row.push_back(&item);
            if (row.size() == 4)
                cells.push_back(row[3]->Text);
        }
    }
    return cells;
}

QString Money(double value) {
    return QString::fromStdString(regional::FormatCurrency(value));
}

Result RunOrFail(const Plan& plan, const Source& source, double target, int threads = 2) {
    RunControl control;
    control.threads = threads;
    const auto result = stress::Run(plan, source, target, control);
    EXPECT_TRUE(result.has_value());
    return result.value_or(Result{});
}

struct ZeroSigmaCase {
    double A, W, R, I;
    int N;
};

class ZeroVolatility : public ::testing::TestWithParam<ZeroSigmaCase> {
protected:
    void SetUp() override {
        regional::RegionalSettings::SetCurrent(regional::RegionalSettings::UnitedStates());
    }
};

TEST_P(ZeroVolatility, EveryPathIsTheReportsScheduleAndTheSafeWithdrawalQuestionTwos) {
    const ZeroSigmaCase k = GetParam();
    const Plan plan{k.A, k.W, k.R, k.I, k.N};
    Source source;
    source.sigma = 0;
    source.paths = 2000;
    const Result result = RunOrFail(plan, source, 90);

    const auto cells = ReportEndBalances(samples::MakeCase(qAWRI, k.A, k.W, k.R, k.I, k.N));
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(k.N));
    ASSERT_EQ(result.balances.size(), static_cast<std::size_t>(k.N) + 1);
    EXPECT_EQ(result.balances[0].p50, k.A);
    for (int year = 1; year <= k.N; ++year) {
        const BalanceBand& band = result.balances[static_cast<std::size_t>(year)];
        // The report's balance, or $0 where its year is only partly funded: the path has run
        // out there and counts as 0.
        const QString cell = cells[static_cast<std::size_t>(year - 1)];
        EXPECT_EQ(Money(band.p50),
                  cell.startsWith(QLatin1Char('-')) ? QStringLiteral("$0.00") : cell)
            << "year " << year;
        EXPECT_EQ(band.p10, band.p90) << "year " << year;
    }

    TDrawdownCase question2 = samples::Given(k.A, 0, k.R, k.I, k.N);
    SolveWithdrawal(question2);
    EXPECT_NEAR(result.safeWithdrawal.value(), question2.W, 0.01);
    const bool lasts = cells.back().front() != QLatin1Char('-');
    EXPECT_EQ(result.success, lasts ? 1.0 : 0.0);
    EXPECT_EQ(result.yearsP10, result.yearsP90);
    EXPECT_EQ(result.yearsP10 == k.N, lasts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroVolatility,
    ::testing::Values(ZeroSigmaCase{100000, 10000, 5, 3, 11},  // the worked example
                      ZeroSigmaCase{1000000, 50000, 6, 3, 30}, // lasts with room to spare
                      ZeroSigmaCase{500000, 45000, 4, 3, 25},  // runs out before N
                      ZeroSigmaCase{250000.55, 12345.67, -2.5, 1.25, 40},
                      ZeroSigmaCase{999999999999.99, 60000000000, 7, 3, 25}, // large amounts
                      ZeroSigmaCase{1000, 0, 0, 0, 1}));

// The withdrawal that question 2 answers lasts exactly N years when every year returns R.
TEST(ZeroVolatilityWithdrawal, QuestionTwosAnswerLastsInEveryPath) {
    TDrawdownCase c = samples::Given(750000, 0, 4.5, 2.5, 35);
    SolveWithdrawal(c);
    Source source;
    source.sigma = 0;
    source.paths = 1000;
    const Result result = RunOrFail({c.A, c.W, 4.5, 2.5, 35}, source, 95);
    EXPECT_EQ(result.success, 1.0);
    EXPECT_EQ(result.yearsP10, 35);
}

TEST(StressRun, SameSeedSameFiguresForAnyNumberOfThreads) {
    const Plan plan{1000000, 45000, 6, 3, 30};
    Source source;
    source.paths = 5000;
    source.seed = 77;
    const Result one = RunOrFail(plan, source, 90, 1);
    EXPECT_EQ(RunOrFail(plan, source, 90, 2), one);
    EXPECT_EQ(RunOrFail(plan, source, 90, 3), one);
    EXPECT_EQ(RunOrFail(plan, source, 90, 1), one); // and every run
    EXPECT_GT(one.success, 0.0);
    EXPECT_LT(one.success, 1.0);
    EXPECT_LT(one.balances.back().p10, one.balances.back().p90);

    source.seed = 78;
    EXPECT_NE(RunOrFail(plan, source, 90, 2).balances.back(), one.balances.back());
}

// Paths that last are those whose largest withdrawal is at least W; the safe withdrawal keeps
// at least the target share of paths and a cent more keeps less than that share. With 4000
// paths the targets are whole numbers of paths.
TEST(StressRun, SafeWithdrawalLastsInTheTargetShareOfPaths) {
    Source source;
    source.seed = 5;
    for (std::int64_t paths : {4321, 4000})
        for (double target : {50.0, 75.5, 90.0, 99.0, 75.0}) {
            source.paths = paths;
            const Plan plan{800000, 40000, 5, 2.5, 30};
            const Result found = RunOrFail(plan, source, target);
            const Plan safe{plan.A, found.safeWithdrawal.value(), plan.R, plan.I, plan.N};
            EXPECT_GE(RunOrFail(safe, source, target).success * 100, target)
                << target << " of " << paths;
            const Plan more{plan.A, found.safeWithdrawal.value() + 0.01, plan.R, plan.I, plan.N};
            EXPECT_LT(RunOrFail(more, source, target).success * 100, target)
                << target << " of " << paths;
        }
}

// The safe withdrawal's rank: the largest of n values that at least the target share of them
// reach, by the definition (n - k + 1 values reach the k-th smallest) counted out, at and
// around shares that are a whole number of paths.
TEST(StressRun, LastingRankIsTheLargestRankThatTheShareReaches) {
    const struct {
        std::int64_t hundredths, n, k;
    } table[] = {
        {9000, 3000, 301}, {9001, 3000, 300}, {8999, 3000, 301},   {9000, 2999, 300},
        {9000, 3001, 301}, {9000, 10, 2},     {9000, 9, 1},        {9000, 11, 2},
        {7500, 8, 3},      {5000, 2, 2},      {5000, 3, 2},        {10000, 10, 1},
        {100, 10, 10},     {0, 10, 10},       {9000, 1, 1},        {9999, 10000, 2},
        {9000, 123, 13},   {9500, 100, 6},    {9000, 10000, 1001},
    };
    for (const auto& c : table)
        EXPECT_EQ(LastingRank(c.hundredths, c.n), c.k) << c.hundredths << " of " << c.n;
    for (std::int64_t n = 1; n <= 400; ++n)
        for (std::int64_t hundredths = 0; hundredths <= 10000; hundredths += 25) {
            std::int64_t k = 1;
            while (k < n && (n - k) * 10000 >= hundredths * n)
                ++k; // the (k + 1)-th smallest is still reached by enough
            ASSERT_EQ(LastingRank(hundredths, n), k) << hundredths << " of " << n;
        }
}

TEST(StressRun, PercentilesAreTheStatedRanks) {
    EXPECT_EQ(PercentileRank(1000, 10000), 1000);
    EXPECT_EQ(PercentileRank(1000, 10001), 1001);
    EXPECT_EQ(PercentileRank(3000, 10000), 3000); // (1 - 0.7) * 10000 in doubles is above 3000
    EXPECT_EQ(PercentileRank(0, 10000), 1);
    EXPECT_EQ(PercentileRank(10000, 10000), 10000);
    EXPECT_EQ(Hundredths(70.0), 7000);
    EXPECT_EQ(Hundredths(99.99), 9999);
}

// Whichever thread reports a year, what the report throws stops the run and reaches the
// caller as itself; the run is tried many times, so that each thread is the reporting one.
TEST(StressRun, ExceptionFromTheProgressReportReachesTheCaller) {
    struct Stop : std::runtime_error {
        Stop() : std::runtime_error("stop at year 3") {}
    };
    Source source;
    source.paths = 3000;
    for (int threads : {1, 2, 3})
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::vector<int> seen;
            RunControl control;
            control.threads = threads;
            control.progress = [&](int done, int) {
                seen.push_back(done);
                if (done == 3)
                    throw Stop();
            };
            EXPECT_THROW(stress::Run({100000, 5000, 5, 2, 40}, source, 90, control), Stop)
                << threads << " threads";
            EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
        }
}

TEST(StressRun, CancelledRunGivesNothingAndProgressCountsTheYears) {
    Source source;
    source.paths = 2000;
    std::atomic<bool> cancel{false};
    std::vector<int> seen;
    RunControl control;
    control.threads = 2;
    control.cancel = &cancel;
    control.progress = [&](int done, int total) {
        seen.push_back(done);
        EXPECT_EQ(total, 20);
        if (done == 5)
            cancel = true;
    };
    EXPECT_FALSE(stress::Run({100000, 5000, 5, 2, 20}, source, 90, control).has_value());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
}

// A history's safe withdrawal against its windows' largest withdrawals sorted: the largest
// of them that at least the target share of the windows reach. 1000 windows of two years,
// so 90 %, 75 % and 99.9 % are whole numbers of windows.
TEST(Historical, SafeWithdrawalIsTheLargestThatTheTargetShareOfWindowsReaches) {
    std::ostringstream file;
    file << "year,return,inflation\n";
    for (int k = 0; k < 1001; ++k)
        file << 1000 + k << ',' << (k * 37 % 101) - 30 << '.' << k % 10 << ',' << k * 7 % 13
             << '\n';
    std::istringstream in(file.str());
    Source source;
    source.history = ReadReturns(in, 2);
    for (double target : {90.0, 75.0, 99.9, 90.05, 50.0, 100.0, 1.0}) {
        const Result result = RunOrFail({100000, 5000, 0, 0, 2}, source, target);
        std::vector<double> largest;
        for (const WindowFigures& window : result.windows)
            largest.push_back(window.largestWithdrawal.value());
        ASSERT_EQ(largest.size(), 1000u);
        std::sort(largest.begin(), largest.end(), std::greater<>());
        // Down the list until the share of windows reaching the value is the target's.
        std::size_t reached = 1;
        while (double(reached) * 100 < target * 1000)
            ++reached;
        EXPECT_EQ(result.safeWithdrawal.value(), largest[reached - 1]) << target;
    }
}

// Three years of returns: two windows of two years. Worked by hand:
//   from 2001: 1000 - 100 = 900, * 1.25 = 1125; 1125 - 100 = 1025, * 0.5 = 512.50.
//   from 2002: 900 * 0.5 = 450; inflation 100 % doubles the withdrawal: 450 - 200 = 250,
//   * 1.5 = 375. Largest withdrawals: 1000 * 1.25 / (1.25 + 1) = 555.56 and
//   1000 * 0.5 / (0.5 + 2) = 200.
TEST(Historical, HandWorkedWindows) {
    std::istringstream file("year,return,inflation\n2001,25,0\n2002,-50,100\n2003,50,0\n");
    Source source;
    source.history = ReadReturns(file, 2);
    const Result result = RunOrFail({1000, 100, 0, 0, 2}, source, 90);
    EXPECT_EQ(result.paths, 2);
    EXPECT_EQ(result.success, 1.0);
    EXPECT_EQ(result.balances[1], (BalanceBand{450, 450, 450, 1125, 1125}));
    EXPECT_EQ(result.balances[2], (BalanceBand{375, 375, 375, 512.5, 512.5}));
    EXPECT_DOUBLE_EQ(result.safeWithdrawal.value(), 200);
    EXPECT_NEAR(RunOrFail({1000, 100, 0, 0, 2}, source, 40).safeWithdrawal.value(), 555.56, 0.005);
    // At 50 % one window of the two is enough: the larger window's 555.56 lasts in it.
    EXPECT_NEAR(RunOrFail({1000, 100, 0, 0, 2}, source, 50).safeWithdrawal.value(), 555.56, 0.005);
    EXPECT_EQ(result.yearsP50, 2);

    // 300 a year: the second window's doubled withdrawal of 600 is more than its 350.
    const Result short1 = RunOrFail({1000, 300, 0, 0, 2}, source, 90);
    EXPECT_EQ(short1.success, 0.5);
    EXPECT_EQ(short1.yearsP10, 1);
    EXPECT_EQ(short1.yearsP90, 2);
    EXPECT_NEAR(RunOrFail({1000, 300, 0, 0, 1}, source, 10).safeWithdrawal.value(), 1000, 1e-9);
}

TEST(Historical, BadFilesNameTheLine) {
    const struct {
        const char* text;
        int N;
        const char* message;
    } cases[] = {
        {"1990,5,2\n1991,6,3\n", 3, "Line 2: the file ends with 2 years of returns; 3 are needed"},
        {"", 1, "the file ends with 0 years of returns; 1 are needed"},
        {"1990,5,2\n1991,six,3\n", 1, "Line 2: \"six\" is not a number"},
        {"1990,5,2\n1991,6,\n", 1, "Line 2: \"\" is not a number"},
        {"1990,5,2\n1991,6,3 %\n", 1, "Line 2: \"3 %\" is not a number"},
        {"1990,5,2\n1991,6,nan\n", 1, "Line 2: \"nan\" is not a number"},
        {"1990,5,2\n\n1992,6,3\n", 1, "Line 3: year 1992 does not follow 1990"},
        {"1990,5,2\n1989,6,3\n", 1, "Line 2: year 1989 does not follow 1990"},
        {"1990,5,2\n1991,6\n", 1, "Line 2: expected year,return,inflation"},
        {"year,return,inflation\nyear,return,inflation\n", 1, "Line 2: \"year\" is not a year"},
        {"1990.5,5,2\n", 1, "Line 1: \"1990.5\" is not a year"},
        {"1990,-100,2\n", 1, "Line 1: a return of -100 % or less leaves nothing"},
        {"1990,1e400,2\n", 1, "Line 1: \"1e400\" is not a number"},
    };
    for (const auto& k : cases) {
        std::istringstream file(k.text);
        try {
            ReadReturns(file, k.N);
            ADD_FAILURE() << "read: " << k.text;
        } catch (const ReturnsFileError& e) {
            EXPECT_EQ(std::string(e.what()), k.message) << k.text;
        }
    }
}

TEST(Historical, HeaderCarriageReturnsAndBlankLinesAreAllowed) {
    std::istringstream file(
        "\xEF\xBB\xBFYear,Return,Inflation\r\n1990, 5.5 ,-1\r\n\r\n1991,+6,3\r\n");
    const ReturnsTable table = ReadReturns(file, 2);
    EXPECT_EQ(table.years, (std::vector<ReturnsYear>{{1990, 5.5, -1}, {1991, 6, 3}}));
}

TEST(Historical, UnreadableFileGivesTheReason) {
    try {
        ReadReturnsFile("/nonexistent/returns.csv", 1);
        ADD_FAILURE();
    } catch (const ReturnsFileError& e) {
        EXPECT_EQ(std::string(e.what()), "No such file or directory");
    }
}

} // namespace
