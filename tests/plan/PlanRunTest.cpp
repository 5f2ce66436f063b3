// SPDX-License-Identifier: GPL-3.0-or-later
// A plan file put to the stress model: every figure of the plan lands in the model's input it
// stands for (the spending rule, its bounds and the income items too), each source gives its
// own growth, a range of years runs as a file of just those rows, and a returns file that
// cannot be read is reported by its name.

#include "plan/PlanRun.h"
#include "plan/PlanFile.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using plan::PlanInputs;
using plan::SourceKind;

namespace {

// Writes the bytes whole into the named file. The ASSERTs end only this helper when they fail, so
// the failure is reported but the calling test keeps running.
void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A returns file of stocks and bonds, and the table it holds written out by hand.
const QByteArray MixedReturns = "year,stocks,bonds,inflation\n"
                                "2001,10,2,3\n"
                                "2002,-20,4.5,1.25\n"
                                "2003,30,-1,0\n";
// The rows hold the year, the stock return, the inflation and then the bond return, so the CSV's
// bonds and inflation columns change places. For example, the line "2001,10,2,3" becomes {2001,
// 10, 3, 2}. Callers pass the name they expect ToRun to give the table: the file's name alone,
// without its folder.
stress::ReturnsTable MixedTable(const std::string& name) {
    stress::ReturnsTable table;
    table.years = {{2001, 10, 3, 2}, {2002, -20, 1.25, 4.5}, {2003, 30, 0, -1}};
    table.name = name;
    table.stocksAndBonds = true;
    return table;
}

// What ToRun must produce for one plan: the model's plan, the source's settings, the target, and
// for a table only its first year, last year and row count.
struct Expected {
    stress::Plan plan;
    double sigma;
    std::int64_t paths;
    std::uint64_t seed;
    double stockShare;
    double feePercent;
    double targetPercent;
    // The table's first and last year and its count, or none for the lognormal model.
    std::optional<std::array<int, 3>> years;
};

// Compares each figure with exact equality, even the doubles, so any rounding or conversion
// between the plan and the model's input fails. Rows of a table are not compared here; the callers
// check them where needed.
void ExpectRun(const plan::RunInputs& run, const Expected& e) {
    EXPECT_EQ(run.plan.A, e.plan.A);
    EXPECT_EQ(run.plan.W, e.plan.W);
    EXPECT_EQ(run.plan.R, e.plan.R);
    EXPECT_EQ(run.plan.I, e.plan.I);
    EXPECT_EQ(run.plan.N, e.plan.N);
    EXPECT_EQ(run.plan.rule, e.plan.rule);
    EXPECT_EQ(run.plan.floor, e.plan.floor);
    EXPECT_EQ(run.plan.ceiling, e.plan.ceiling);
    EXPECT_EQ(run.plan.income, e.plan.income);
    EXPECT_EQ(run.source.sigma, e.sigma);
    EXPECT_EQ(run.source.paths, e.paths);
    EXPECT_EQ(run.source.seed, e.seed);
    EXPECT_EQ(run.source.stockShare, e.stockShare);
    EXPECT_EQ(run.source.feePercent, e.feePercent);
    EXPECT_EQ(run.targetPercent, e.targetPercent);
    // Asserted before the history is dereferenced, so a missing table ends the check instead of
    // reading an empty optional.
    ASSERT_EQ(run.source.history.has_value(), e.years.has_value());
    if (e.years) {
        const auto& years = run.source.history->years;
        // Guards the front() and back() calls below against an empty table.
        ASSERT_FALSE(years.empty());
        EXPECT_EQ(years.front().year, (*e.years)[0]);
        EXPECT_EQ(years.back().year, (*e.years)[1]);
        EXPECT_EQ(static_cast<int>(years.size()), (*e.years)[2]);
    }
}

// Each source from a plan file, written and read back as the window and the command line read
// it; the returns file is named relative to the plan's folder.
TEST(PlanRun, EachSourceGivesTheModelThePlansFigures) {
    // Every file of this test lives in this scoped folder, so cases cannot see files left by other
    // tests.
    testing_support::ScopedWorkDir dir;
    // The plans go in plans/ and the returns file in plans/data/, so "data/mixed.csv" only
    // resolves if ToRun reads it relative to the plan's folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("plans/data")));
    WriteBytes(dir.file(QStringLiteral("plans/data/mixed.csv")), MixedReturns);

    using Rule = stress::SpendingRule;
    // Fixes every figure but the source, the stock share, the fee, the rule, its bounds and the
    // income, so the cases differ only in what they are meant to test.
    const auto plan = [](SourceKind source, double stocks, double fee, Rule rule, double floor,
                         double ceiling, std::vector<stress::IncomeItem> income) {
        PlanInputs p;
        p.A = 750000.5;
        p.W = 31000.25;
        p.R = 5.5;
        p.I = 2.75;
        p.N = 3;
        p.source = source;
        p.sigma = 14.25;
        p.paths = 2500;
        p.seed = 77;
        // Every case carries this relative name, even the lognormal and history ones. Only the
        // File source reads it: history gets the built-in table of 1871 to 2022, which is 2022 -
        // 1871 + 1 = 152 rows, and lognormal gets no table.
        p.returnsFile = "data/mixed.csv";
        p.stockShare = stocks;
        p.feePercent = fee;
        p.targetPercent = 85.5;
        p.rule = rule;
        p.floor = floor;
        p.ceiling = ceiling;
        p.income = std::move(income);
        return p;
    };
    // Each case pairs a plan with the model input it must become. The income items keep their
    // text, amount, first year, last year and flag unchanged, including non-ASCII names.
    const struct {
        const char* what;
        PlanInputs inputs;
        Expected expected;
    } cases[] = {
        {"lognormal",
         plan(SourceKind::Lognormal, 40, 0.5, Rule::Same, 0, 0, {}),
         {{750000.5, 31000.25, 5.5, 2.75, 3, Rule::Same, 0, 0, {}},
          14.25,
          2500,
          77,
          40,
          0.5,
          85.5,
          std::nullopt}},
        {"lognormal re-solved",
         plan(SourceKind::Lognormal, 75, 0, Rule::Resolve, 20000, 0,
              {{"Rente für Käthe", 12000, 2, 3, true}}),
         {{750000.5,
           31000.25,
           5.5,
           2.75,
           3,
           Rule::Resolve,
           20000,
           0,
           {{"Rente für Käthe", 12000, 2, 3, true}}},
          14.25,
          2500,
          77,
          75,
          0,
          85.5,
          std::nullopt}},
        {"history",
         plan(SourceKind::History, 60, 1.25, Rule::Guardrails, 25000.5, 40000,
              {{"Pension", 18000, 1, 3, true}, {"New roof", -25000, 2, 2, false}}),
         {{750000.5,
           31000.25,
           5.5,
           2.75,
           3,
           Rule::Guardrails,
           25000.5,
           40000,
           {{"Pension", 18000, 1, 3, true}, {"New roof", -25000, 2, 2, false}}},
          14.25,
          2500,
          77,
          60,
          1.25,
          85.5,
          std::array{1871, 2022, 152}}},
        {"returns file",
         plan(SourceKind::File, 100, 0, Rule::Percent, 0, 45000,
              {{"Part-time work", 9000.75, 1, 1, false}}),
         {{750000.5,
           31000.25,
           5.5,
           2.75,
           3,
           Rule::Percent,
           0,
           45000,
           {{"Part-time work", 9000.75, 1, 1, false}}},
          14.25,
          2500,
          77,
          100,
          0,
          85.5,
          std::array{2001, 2003, 3}}},
    };
    // Each case makes the full trip of writing, reading and converting, so a field dropped by the
    // writer, the reader or ToRun shows in ExpectRun.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is named after the case, so "returns file.qplan" (with its space) is written
        // here and read again below.
        const QString name = dir.file(QStringLiteral("plans/%1.qplan").arg(c.what));
        plan::WritePlan(name, c.inputs);
        ExpectRun(plan::ToRun(plan::ReadPlan(name)), c.expected);
    }

    // The file's figures as written, named by the file's name alone.
    const plan::RunInputs fromFile =
        plan::ToRun(plan::ReadPlan(dir.file(QStringLiteral("plans/returns file.qplan"))));
    // The table read through the plan equals the hand-written table, and its name is "mixed.csv"
    // rather than the full path.
    EXPECT_EQ(*fromFile.source.history, MixedTable("mixed.csv"));
    // The history is U.S. stocks and bonds, not some other table of the same years.
    const plan::RunInputs history =
        plan::ToRun(plan::ReadPlan(dir.file(QStringLiteral("plans/history.qplan"))));
    // These are exact comparisons of the first year's doubles, so a different table, or any change
    // in how the history is read, fails here.
    EXPECT_TRUE(history.source.history->stocksAndBonds);
    EXPECT_EQ(history.source.history->years.front().returnPercent, 15.315315315315308);
    EXPECT_EQ(history.source.history->years.front().bondsPercent, 5.04019020059546);
}

// A table already read stands for the plan's file; the other sources do not take it.
TEST(PlanRun, ATableAlreadyReadStandsForTheFile) {
    // Only N, the source and the path are set. The rest keep their defaults, which do not matter
    // to the table's handling.
    PlanInputs p;
    p.N = 2;
    p.source = SourceKind::File;
    // This path cannot exist, so the call passing shows that the given table was used and the file
    // was never opened.
    p.returnsFile = "/nonexistent/never-read.csv";
    const stress::ReturnsTable table = MixedTable("kept.csv");
    EXPECT_EQ(*plan::ToRun(p, table).source.history, table);
    p.source = SourceKind::Lognormal;
    // The same table is handed to a lognormal plan, and it must not reach the model.
    EXPECT_FALSE(plan::ToRun(p, table).source.history.has_value());
}

// The plans that name growth the model cannot take, each with the message the user reads.
TEST(PlanRun, APlanWithoutPathsIsRefusedInWords) {
    testing_support::ScopedWorkDir dir;
    WriteBytes(dir.file(QStringLiteral("short.csv")), MixedReturns);
    WriteBytes(dir.file(QStringLiteral("fractions.csv")), "2001,0.07,0.02\n2002,x,0.01\n");
    const QString missing = dir.file(QStringLiteral("gone/returns.csv"));
    const QString shortFile = dir.file(QStringLiteral("short.csv"));
    const QString badLine = dir.file(QStringLiteral("fractions.csv"));

    // Builds a File plan from just a path and a number of years; every other field keeps its
    // default.
    const auto withFile = [](const QString& file, int N) {
        PlanInputs p;
        p.N = N;
        p.source = SourceKind::File;
        p.returnsFile = file.toStdString();
        return p;
    };
    PlanInputs longHistory;
    longHistory.source = SourceKind::History;
    // One year more than the 152-year history, so the length check must fail by exactly one.
    longHistory.N = 153;

    // fromReturnsFile tells which handler the error must reach: a ReturnsFileProblem, which
    // carries the path, or a plain PlanError.
    const struct {
        const char* what;
        PlanInputs inputs;
        std::string message;
        bool fromReturnsFile;
    } cases[] = {
        {"a returns file that has moved", withFile(missing, 3),
         "Cannot read returns file \"" + missing.toStdString() + "\": No such file or directory",
         true},
        {"a returns file too short", withFile(shortFile, 4),
         "Cannot read returns file \"" + shortFile.toStdString() +
             "\": Line 4: the file ends with 3 years of returns; 4 are needed",
         true},
        {"a returns file with a bad line", withFile(badLine, 1),
         "Cannot read returns file \"" + badLine.toStdString() +
             "\": Line 2: \"x\" is not a number",
         true},
        {"more years than the history", longHistory,
         "The history has 152 years; the years must be at most 152.", false},
    };
    // ReturnsFileProblem is caught first, so an error from reading the file is checked with its
    // path. Any other PlanError falls to the second handler.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            plan::ToRun(c.inputs);
            ADD_FAILURE() << "no error";
        } catch (const plan::ReturnsFileProblem& e) {
            EXPECT_TRUE(c.fromReturnsFile);
            EXPECT_EQ(e.what(), c.message);
            // The path reported is the plan's returnsFile string exactly as given.
            EXPECT_EQ(e.path(), c.inputs.returnsFile);
        } catch (const plan::PlanError& e) {
            EXPECT_FALSE(c.fromReturnsFile);
            EXPECT_EQ(e.what(), c.message);
        }
    }

    // The same shortfall as the "too short" case above, but with the table already read. The
    // message then names no file and no line, because nothing was read here.
    PlanInputs shortTable = withFile(shortFile, 4);
    try {
        plan::ToRun(shortTable, MixedTable("short.csv"));
        ADD_FAILURE() << "no error";
    } catch (const plan::PlanError& e) {
        EXPECT_STREQ(e.what(), "The returns file has 3 years; 4 are needed.");
    }
}

// A range of a table runs, figure for figure, as a returns file holding just its rows: the
// history's and a file's alike, under the first rule and under one that follows the balance.
TEST(PlanRun, ARangeOfYearsRunsAsAFileOfJustThoseRows) {
    testing_support::ScopedWorkDir dir;
    // Asserted non-empty, so that slicing the history below can never compare two empty tables.
    const QByteArray history = testing_support::CommittedHistoryCsv();
    ASSERT_FALSE(history.isEmpty());
    // Thirteen years of a stock/bond file with a CAPE.
    const QByteArray file = "year,stocks,bonds,inflation,cape\n"
                            "1990,-3.5,6,6.25,17\n1991,28.4,15,3.1,15.5\n1992,7.75,9,2.9,\n"
                            "1993,12.05,14,-0.8,20\n1994,-1.2,-8,2.65,21\n1995,35.5,23,2.5,20.5\n"
                            "1996,-18.25,1.5,4.4,25\n1997,30.1,9.9,1.75,28\n"
                            "1998,-26.6,14.9,12.2,32\n1999,21,-8.3,2.7,40\n"
                            "2000,-9.95,16.7,3.35,43\n2001,4.4,5.6,-1.5,37\n"
                            "2002,-22.05,15.1,2.35,30\n";
    // Thirteen rows from 1990 to 2002. The 1992 row has an empty CAPE, which the slices must carry
    // through as well.
    WriteBytes(dir.file(QStringLiteral("all.csv")), file);

    // first and last are the years a range keeps once an open end is filled from the table. For
    // example, history from 1926 keeps 1926 to 2022, and history to 1950 keeps 1871 to 1950.
    const struct {
        const char* what;
        SourceKind source;
        stress::YearRange range;
        int first, last; // the years kept
        int N;
        stress::SpendingRule rule;
    } cases[] = {
        {"history from 1926",
         SourceKind::History,
         {1926, std::nullopt},
         1926,
         2022,
         30,
         stress::SpendingRule::Same},
        {"history to 1950",
         SourceKind::History,
         {std::nullopt, 1950},
         1871,
         1950,
         40,
         stress::SpendingRule::Same},
        {"history 1900 to 1999, guardrails",
         SourceKind::History,
         {1900, 1999},
         1900,
         1999,
         30,
         stress::SpendingRule::Guardrails},
        {"history, one window",
         SourceKind::History,
         {1966, 1995},
         1966,
         1995,
         30,
         stress::SpendingRule::Same},
        {"file 1992 to 2001",
         SourceKind::File,
         {1992, 2001},
         1992,
         2001,
         4,
         stress::SpendingRule::Same},
        {"file from 1995, percent",
         SourceKind::File,
         {1995, std::nullopt},
         1995,
         2002,
         3,
         stress::SpendingRule::Percent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlanInputs p;
        p.A = 1000000;
        p.W = 42000;
        p.N = c.N;
        p.rule = c.rule;
        // Same gets no floor; the rules that follow the balance get 30000, so the bound takes part
        // in the run.
        p.floor = c.rule == stress::SpendingRule::Same ? 0 : 30000;
        p.stockShare = 60;
        p.feePercent = 0.25;
        p.income = {{"Pension", 15000, 2, c.N, true}};
        p.source = c.source;
        // Set for the history cases too, where the History source does not read it.
        p.returnsFile = dir.file(QStringLiteral("all.csv")).toStdString();
        p.years = c.range;
        const plan::RunInputs ranged = plan::ToRun(p);

        // The same rows.csv is rewritten for each case; the helper truncates it, so no earlier
        // case's rows remain.
        const QString rowsName = dir.file(QStringLiteral("rows.csv"));
        WriteBytes(rowsName,
                   testing_support::ReturnsRowsBetween(
                       c.source == SourceKind::History ? history : file, c.first, c.last));
        // The same plan with no range, reading a file that holds only the kept rows. Both runs
        // must then see the same table.
        PlanInputs rows = p;
        rows.years = {};
        rows.source = SourceKind::File;
        rows.returnsFile = rowsName.toStdString();
        const plan::RunInputs whole = plan::ToRun(rows);

        ASSERT_TRUE(ranged.source.history && whole.source.history);
        EXPECT_EQ(ranged.source.history->years, whole.source.history->years);
        ASSERT_EQ(ranged.source.history->years.front().year, c.first);
        ASSERT_EQ(ranged.source.history->years.back().year, c.last);
        const std::optional<stress::Result> a =
            stress::Run(ranged.plan, ranged.source, ranged.targetPercent);
        const std::optional<stress::Result> b =
            stress::Run(whole.plan, whole.source, whole.targetPercent);
        ASSERT_TRUE(a && b);
        // One path per N-year window: (last - first + 1) - N + 1. For example, history from 1926
        // to 2022 with N = 30 gives 97 - 30 + 1 = 68, and the last window starts in 2022 + 1 - 30
        // = 1993. The "one window" case gives 1995 - 1966 + 2 - 30 = 1.
        EXPECT_EQ(a->paths, c.last - c.first + 2 - c.N);
        EXPECT_EQ(a->windows.front().start, c.first);
        EXPECT_EQ(a->windows.back().start, c.last + 1 - c.N);
        // The whole results match, so running on a range is the same as running on a file of just
        // those rows.
        EXPECT_EQ(*a, *b);
    }
}

// A range that is not within the table, or holds fewer years than the plan's, is refused in
// words; the lognormal model has no years and does not use it.
TEST(PlanRun, ARangeOutsideTheTableOrTooShortIsRefusedInWords) {
    // Builds a History plan with N years and nothing else set.
    const auto history = [](int N) {
        PlanInputs p;
        p.source = SourceKind::History;
        p.N = N;
        return p;
    };
    // The message counts the years inclusively. For example, 1990 to 2010 is 21 years, fewer than
    // 30; 1994 to the end in 2022 is 29.
    const struct {
        const char* what;
        PlanInputs inputs;
        stress::YearRange range;
        const char* message;
    } cases[] = {
        {"before the history",
         history(30),
         {1850, std::nullopt},
         "The history has the years 1871 to 2022; 1850 is not among them."},
        {"after the history",
         history(30),
         {1900, 2023},
         "The history has the years 1871 to 2022; 2023 is not among them."},
        {"from after to",
         history(1),
         {2000, 1990},
         "The range of years starts in 2000, after its last year 1990."},
        {"fewer years than N",
         history(30),
         {1990, 2010},
         "The history from 1990 to 2010 has 21 years; the years must be at most 21."},
        {"fewer years to the end",
         history(30),
         {1994, std::nullopt},
         "The history from 1994 to 2022 has 29 years; the years must be at most 29."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a copy, so setting its range leaves the case table untouched.
        PlanInputs inputs = c.inputs;
        inputs.years = c.range;
        try {
            plan::ToRun(inputs);
            ADD_FAILURE() << "no error";
        } catch (const plan::PlanError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }

    // With the table 2001 to 2003, a range from 2002 keeps 2002 and 2003. That is 2 years, fewer
    // than the plan's 3.
    PlanInputs file;
    file.source = SourceKind::File;
    file.N = 3;
    const stress::ReturnsTable table = MixedTable("short.csv");
    file.years = {2002, std::nullopt};
    try {
        plan::ToRun(file, table);
        ADD_FAILURE() << "no error";
    } catch (const plan::PlanError& e) {
        EXPECT_STREQ(e.what(), "The returns file from 2002 to 2003 has 2 years; 3 are needed.");
    }
    // An open start up to 2003 covers all three rows, so the table comes back unchanged.
    file.years = {std::nullopt, 2003};
    EXPECT_EQ(plan::ToRun(file, table).source.history, table);

    PlanInputs lognormal;
    lognormal.source = SourceKind::Lognormal;
    // The range is inverted and lies before the history, yet the lognormal source does not check
    // it and gets no table.
    lognormal.years = {1850, 1700};
    EXPECT_FALSE(plan::ToRun(lognormal).source.history.has_value());
}

} // namespace
