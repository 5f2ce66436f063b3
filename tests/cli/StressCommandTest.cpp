// SPDX-License-Identifier: GPL-3.0-or-later
// `quimbly stress`, run as a separate process: its figures against the stress test's model
// run in this process on the same inputs, its text and JSON forms, historical returns from a
// file, and its usage errors.

#include "cli/Commands.h"
#include "fields/StressFigures.h"
#include "platform/regional/RegionalSettings.h"
#include "stress/StressModel.h"
#include "stress/UsHistory.h"
#include "tests/cli/CliProcess.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using cli_test::Lines;
using cli_test::Outcome;
using cli_test::Quimbly;
using testing_support::ScopedWorkDir;

// Fixture shared by every test below; googletest builds a fresh instance per test, so the member
// below exists for exactly one test's run and the files each test writes by relative name belong
// to that run alone.
class StressCommandTest : public ::testing::Test {
protected:
    ScopedWorkDir dir;

    // ASSERT_TRUE is allowed here only because the helper returns void; a failed open ends this
    // helper, not the calling test, which goes on and then fails on the missing or empty file.
    static void WriteFile(const QString& name, const QByteArray& text) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

// The command-line form of the plan that the in-process tests build as stress::Plan{1000000,
// 45000, 6, 3, 40}, so -A, -W, -R, -I and -N line up with those five fields in that order; tests
// append options to it.
const QStringList Plan{"stress", "-A", "1000000", "-W", "45000", "-R", "6", "-I", "3", "-N", "40"};

// Runs the model in this process on the same plan, source and target the command gets. An empty
// result is reported as a non-fatal failure and replaced by a default Result, so the caller's
// comparisons still run and fail instead of the test stopping.
stress::Result Model(const stress::Plan& plan, const stress::Source& source, double target) {
    const std::optional<stress::Result> result = stress::Run(plan, source, target);
    if (!result)
        ADD_FAILURE() << "the model's run gave nothing";
    return result.value_or(stress::Result{});
}

// Parses the command's standard output as one JSON object; on a parse error the raw output is
// printed with the failure, and object() of the failed document yields an empty object, so every
// later lookup fails rather than crashing.
QJsonObject Json(const Outcome& o) {
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(o.out.toUtf8(), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << o.out.toStdString();
    return json;
}

// Compares with exact equality, not a tolerance: the JSON must carry each double at full precision
// (the pinned test shows 17 significant digits) for the process's figures to equal the model's bit
// for bit.
void ExpectFigures(const QJsonObject& json, const stress::Result& expected) {
    EXPECT_EQ(json.value("paths").toDouble(), double(expected.paths));
    EXPECT_EQ(json.value("success").toDouble(), expected.success);
    EXPECT_EQ(json.value("safe_withdrawal").toDouble(), expected.safeWithdrawal.value());
    EXPECT_EQ(json.value("years_p10").toDouble(), expected.yearsP10);
    EXPECT_EQ(json.value("years_p50").toDouble(), expected.yearsP50);
    EXPECT_EQ(json.value("years_p90").toDouble(), expected.yearsP90);
}

// Each case pairs the options given with the source values they should produce; the first case
// gives none, so its row records the defaults the command applies: sigma 12, 10000 paths, seed 1,
// target 90.
TEST_F(StressCommandTest, JsonHoldsTheModelsFiguresExactlyWithTheWindowsDefaults) {
    const stress::Plan plan{1000000, 45000, 6, 3, 40};
    struct Case {
        QStringList options;
        double sigma;
        std::int64_t paths;
        std::uint64_t seed;
        double target;
    } cases[] = {
        {{}, 12, 10000, 1, 90},
        {{"--sigma", "18.5", "--paths", "2500", "--seed", "999999999", "--target", "75.25"},
         18.5,
         2500,
         999999999,
         75.25},
        {{"--sigma", "0"}, 0, 10000, 1, 90},
    };
    // The trace prints the case's options so a failure names which case broke.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        // --json comes before the case's options, so option order after the plan does not matter
        // to the command.
        const Outcome o = Quimbly(Plan + QStringList{"--json"} + c.options);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, QString());
        // The JSON must be one line, and with the key order checked next, "paths" must be written
        // first.
        ASSERT_EQ(Lines(o.out).size(), 1);
        EXPECT_TRUE(o.out.startsWith(QStringLiteral("{\"paths\":")));
        stress::Source source;
        source.sigma = c.sigma;
        source.paths = c.paths;
        source.seed = c.seed;
        // The third case, sigma 0, checks that a zero spread is accepted and still matches the
        // model exactly.
        ExpectFigures(Json(o), Model(plan, source, c.target));
    }
}

// Runs with no output option, so the default text form is produced; the expected figures come from
// the model with a default Source, which must therefore match the command's defaults.
TEST_F(StressCommandTest, TextLabelsEachFigureInTheRegionalFormats) {
    stress::Source source;
    const stress::Result expected = Model({1000000, 45000, 6, 3, 40}, source, 90);
    const Outcome o = Quimbly(Plan);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, QString());
    // The window's sentences, one a line.
    const QStringList lines = Lines(o.out);
    // Without a historical source the text has exactly seven lines; the history runs below have
    // nine.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "10,000 paths");
    // The success share is printed as a percent with two decimals, e.g. 0.634 becomes "63.40".
    EXPECT_EQ(lines[1], QStringLiteral("Chance the money lasts 40 years: %1%")
                            .arg(expected.success * 100, 0, 'f', 2));
    EXPECT_EQ(lines[2], QStringLiteral("Years it lasts (at most 40): %1 at the 10th, %2 at the "
                                       "50th, %3 at the 90th percentile")
                            .arg(expected.yearsP10)
                            .arg(expected.yearsP50)
                            .arg(expected.yearsP90));
    // The safe withdrawal in dollars and cents, grouped.
    const QString cents = QString::number(expected.safeWithdrawal.value(), 'f', 2);
    // The split assumes a value of at least 1,000 and below 1,000,000: for 28973.25, left(8 - 6)
    // is "28" and right(6) is "973.25", giving "$28,973.25".
    EXPECT_EQ(lines[3],
              QStringLiteral("Safe withdrawal (lasts 40 years in 90.00% of paths): $%1,%2")
                  .arg(cents.left(cents.size() - 6), cents.right(6)));
    // Only the fixed prefixes of the last three lines are checked; their amounts are not compared
    // here.
    EXPECT_TRUE(lines[4].startsWith(
        QStringLiteral("Needed starting amount (lasts 40 years in 90.00% of paths): $")));
    EXPECT_TRUE(
        lines[5].startsWith(QStringLiteral("Lowest yearly spending in first-year money: ")));
    EXPECT_TRUE(
        lines[6].startsWith(QStringLiteral("Average yearly spending in first-year money: ")));
}

// The model's own hand-worked windows: 1000, 100 a year for 2 years, returns 25, -50 and
// 50 %, inflation 100 % in the second year. The second window's largest withdrawal is
// 1000 * 0.5 / (0.5 + 2) = 200, the 10th percentile of the two.
TEST_F(StressCommandTest, ReturnsFileGivesOnePathPerWindow) {
    // Three years of returns with N 2 give two windows, starting 2001 and 2002.
    WriteFile("returns.csv", "year,return,inflation\n2001,25,0\n2002,-50,100\n2003,50,0\n");
    // -R and -I are 0 here, yet the run below gives none at all; with --returns the command
    // accepts their absence, since it exits 0.
    const Outcome o = Quimbly({"stress", "-A", "1000", "-W", "100", "-R", "0", "-I", "0", "-N", "2",
                               "--returns", "returns.csv", "--json"});
    // By the same form as the comment above, the first window's largest withdrawal is 1000 * 1.25
    // / (1.25 + 1) = 555.56, the value in the table below; the 10th percentile of 555.56 and 200
    // is the 200 reported.
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, QString());
    // The needed amounts 100 * (1.25 + 1) / 1.25 = 180 and 100 * (0.5 + 2) / 0.5 = 500, the
    // larger at 90 %; the worst window starts in 2002 and lasts its 2 years with 100.
    // Both spend 100 a year in first-year money, the second with its prices doubled.
    EXPECT_EQ(o.out, "{\"paths\":2,\"success\":1,\"safe_withdrawal\":200,\"years_p10\":2,"
                     "\"years_p50\":2,\"years_p90\":2,\"needed_amount\":500,"
                     "\"spending_p10_lowest\":100,\"spending_median_lowest\":100,"
                     "\"spending_median_average\":100,\"lifetime_success\":null,"
                     "\"alive_after_n\":null,\"first_start\":2001,"
                     "\"last_start\":2002,\"worst_start\":2002,\"worst_years\":2}\n");

    // The windows' table: the end-of-year balances in first-year money, 1125 / 1 and
    // 512.5 / 2; 450 / 2 and 375 / 2.
    const Outcome table = Quimbly({"stress", "-A", "1000", "-W", "100", "-N", "2", "--returns",
                                   "returns.csv", "--paths-csv", "-"});
    // "--paths-csv -" writes the table to standard output; its rows end in CRLF and amounts are
    // rounded to cents.
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.out, "Start,Years lasted,Lowest balance,Ending balance,Largest withdrawal\r\n"
                         "2001,2,256.25,256.25,555.56\r\n"
                         "2002,2,187.50,187.50,200.00\r\n");
}

// The engine's overflow must end the run with status 1 and the message below, not with inf or nan
// figures in the output.
TEST_F(StressCommandTest, BalancesBeyondTheDoublesAreTheEnginesOverflow) {
    // 1000 % a year, the most a returns file takes, for 300 years: 11^300 passes 1.8e308.
    QByteArray rows = "year,return,inflation\n";
    // Each year's row is a 1000 % return with no inflation, at the upper bound a returns file
    // accepts.
    for (int year = 1; year <= 300; ++year)
        rows += QByteArray::number(year) + ",1000,0\n";
    WriteFile("growth.csv", rows);
    // -W 0 means no withdrawal slows the growth, so the balance multiplies by 11 every year for
    // all 300 years.
    const Outcome o = Quimbly(
        {"stress", "-A", "1000000", "-W", "0", "-N", "300", "--returns", "growth.csv", "--json"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, QStringLiteral("quimbly: Floating point overflow.\n"));
    // Nothing goes to standard output: no partial JSON is written before the failure.
    EXPECT_EQ(o.out, QString());
}

TEST_F(StressCommandTest, TheBuiltInHistoryGivesEveryRetirementSince1871) {
    const Outcome o =
        Quimbly({"stress", "--history", "-A", "1000000", "-W", "40000", "-N", "30", "--json"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, QString());
    const QJsonObject json = Json(o);
    // The history has 152 years; 30-year windows can start in any of its first 152 - 30 + 1 = 123
    // years.
    EXPECT_EQ(json.value("paths").toInt(), 152 - 30 + 1);
    EXPECT_EQ(json.value("first_start").toInt(), 1871);
    // The last start, 1993, is 1871 + 122, the 123rd start counting 1871.
    EXPECT_EQ(json.value("last_start").toInt(), 1993);
    EXPECT_GE(json.value("worst_start").toInt(), 1871);
    EXPECT_LE(json.value("worst_years").toInt(), 30);
    EXPECT_GT(json.value("needed_amount").toDouble(), 0);

    // The text form with --history also accepts --stocks and --fee, options that need a table of
    // stocks and bonds.
    const Outcome text = Quimbly({"stress", "--history", "-A", "1000000", "-W", "40000", "-N", "30",
                                  "--stocks", "60", "--fee", "0.5"});
    EXPECT_EQ(text.status, 0);
    const QStringList lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[1], QStringLiteral("123 retirements starting 1871 to 1993"));
    EXPECT_TRUE(lines[5].startsWith(
        QStringLiteral("Needed starting amount (lasts 30 years in 90.00% of paths): $")));
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("Worst start: "))) << lines[8].toStdString();
}

// The figures of a run with the window's defaults and of a short returns file, as the program
// gave them when the generator and the model were fixed; the same on every machine, for any
// number of processors. A change to any of them shows here, whatever the model's tests share
// with the model's code. The safe withdrawals were checked against every path's largest
// withdrawal, sorted: the 1001st smallest of 10,000 (9,000 paths reach it) and the 3rd of 8.
TEST_F(StressCommandTest, FiguresOfADefaultRunAndOfAReturnsFileArePinned) {
    // Thirteen years, 1990 to 2002; with -N 6 that gives 13 - 6 + 1 = 8 windows, starting 1990 to
    // 1997.
    WriteFile("returns.csv", "year,return,inflation\n1990,-3.5,6.25\n1991,28.4,3.1\n"
                             "1992,7.75,2.9\n1993,12.05,-0.8\n1994,-1.2,2.65\n1995,35.5,2.5\n"
                             "1996,-18.25,4.4\n1997,30.1,1.75\n1998,-26.6,12.2\n1999,21,2.7\n"
                             "2000,-9.95,3.35\n2001,4.4,-1.5\n2002,-22.05,2.35\n");
    const struct {
        QStringList arguments;
        const char* json;
    } cases[] = {
        {{"stress", "-A", "1000000", "-W", "40000", "-R", "6", "-I", "3", "-N", "30", "--json"},
         "{\"paths\":10000,\"success\":0.634,\"safe_withdrawal\":28973.251438571548,"
         "\"years_p10\":21,\"years_p50\":30,\"years_p90\":30,"
         "\"needed_amount\":1380583.7458321557,\"spending_p10_lowest\":0,"
         "\"spending_median_lowest\":39999.99999999999,\"spending_median_average\":40000,"
         "\"lifetime_success\":null,\"alive_after_n\":null}\n"},
        {{"stress", "-A", "300000", "-W", "55000", "-R", "0", "-I", "0", "-N", "6", "--target",
          "75", "--returns", "returns.csv", "--json"},
         "{\"paths\":8,\"success\":0.5,\"safe_withdrawal\":51604.108696324016,\"years_p10\":4,"
         "\"years_p50\":5,\"years_p90\":6,\"needed_amount\":319741.9821180899,"
         "\"spending_p10_lowest\":0,\"spending_median_lowest\":0,"
         "\"spending_median_average\":45833.333333333336,\"lifetime_success\":null,"
         "\"alive_after_n\":null,\"first_start\":1990,\"last_start\":1997,"
         "\"worst_start\":1996,\"worst_years\":4}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome o = Quimbly(c.arguments);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, QString());
        // The whole output is compared as a string, so key order, number formatting and the
        // trailing newline are pinned as well.
        EXPECT_EQ(o.out, QString::fromLatin1(c.json));
    }
}

TEST_F(StressCommandTest, EachKindOfBadArgumentIsAUsageErrorSayingWhatIsWanted) {
    // Neither file has a header line; short.csv has 2 years, too few for -N 40, and bad.csv has a
    // non-numeric return on its second line.
    WriteFile("short.csv", "1990,5,2\n1991,6,3\n");
    WriteFile("bad.csv", "1990,5,2\n1991,six,3\n");
    // What overflowed the amounts before: returns of a million percent.
    QByteArray huge = "year,return,inflation\n";
    for (int k = 0; k < 80; ++k)
        huge += QByteArray::number(2001 + k) + (k % 2 == 0 ? ",1000000,0\n" : ",5,0\n");
    WriteFile("huge.csv", huge);
    // The range text shared by the three --sigma cases.
    const QString sigma = QStringLiteral("a number from 0.00 to 99.99 with at most 2 decimals");
    const struct {
        QStringList arguments;
        QString message; // after "quimbly: "
    } cases[] = {
        {{"stress", "-A", "1000", "-W", "100", "-R", "5", "-I", "3"},
         "-N is missing; give a whole number from 1 to 1000"},
        {Plan + QStringList{"extra"}, "unexpected argument \"extra\""},
        {{"stress", "-A", "-5", "-W", "100", "-R", "5", "-I", "3", "-N", "3"},
         "-A -5 is out of range; give a number from 0.00 to 9999999999.99 with at most 2 "
         "decimals"},
        {{"stress", "-A", "5", "-W", "100", "-R", "-10", "-I", "3", "-N", "3"},
         "-R -10 is out of range; give a number from -9.99 to 99.99 with at most 2 decimals"},
        {{"stress", "-A", "5", "-W", "100", "-R", "5", "-I", "3", "-N", "0"},
         "-N 0 is out of range; give a whole number from 1 to 1000"},
        {Plan + QStringList{"--sigma", "-1"}, "--sigma -1 is out of range; give " + sigma},
        {Plan + QStringList{"--sigma", "12.345"},
         "--sigma 12.345 has more than 2 decimals; give " + sigma},
        {Plan + QStringList{"--sigma", "wild"}, "--sigma \"wild\" is not a number; give " + sigma},
        {Plan + QStringList{"--paths", "999"},
         "--paths 999 is out of range; give a whole number from 1000 to 1000000"},
        {Plan + QStringList{"--paths", "1000001"},
         "--paths 1000001 is out of range; give a whole number from 1000 to 1000000"},
        {Plan + QStringList{"--seed", "1.5"},
         "--seed 1.5 is not a whole number; give a whole number from 0 to 999999999"},
        {Plan + QStringList{"--target", "100.01"},
         "--target 100.01 is out of range; give a number from 1.00 to 100.00 with at most 2 "
         "decimals"},
        {Plan + QStringList{"--seed", "1", "--seed", "2"}, "--seed is given more than once"},
        {Plan + QStringList{"--returns", ""}, "--returns needs a file name"},
        {Plan + QStringList{"--returns", "none.csv"},
         "--returns none.csv: No such file or directory"},
        {Plan + QStringList{"--returns", "."}, "--returns .: it is a folder, not a file"},
        {Plan + QStringList{"--returns", "/dev/zero"},
         "--returns /dev/zero: it is not a regular file"},
        {Plan + QStringList{"--returns", "huge.csv"},
         "--returns huge.csv: Line 2: a return above 1000 % a year is not taken"},
        {Plan + QStringList{"--returns", "short.csv", "--sigma", "10"},
         "--sigma is not used with --returns"},
        {Plan + QStringList{"--paths", "2000", "--returns", "short.csv"},
         "--paths is not used with --returns"},
        {Plan + QStringList{"--returns", "short.csv", "--seed", "7"},
         "--seed is not used with --returns"},
        {Plan + QStringList{"--history", "--returns", "short.csv"},
         "--history and --returns exclude each other"},
        {Plan + QStringList{"--history", "--sigma", "10"}, "--sigma is not used with --history"},
        {{"stress", "--history", "-A", "1000", "-W", "10", "-N", "153"},
         "The history has 152 years; the years must be at most 152."},
        {Plan + QStringList{"--stocks", "60"},
         "--stocks needs a table of stocks and bonds: --history or a --returns file of "
         "year,stocks,bonds,inflation"},
        {Plan + QStringList{"--paths-csv", "out.csv"},
         "--paths-csv needs a historical source: --history or --returns"},
        {Plan + QStringList{"--history", "--stocks", "101"},
         "--stocks 101 is out of range; give a whole number from 0 to 100"},
        {Plan + QStringList{"--fee", "10"},
         "--fee 10 is out of range; give a number from 0.00 to 9.99 with at most 2 decimals"},
        {Plan + QStringList{"--returns", "short.csv"},
         "--returns short.csv: Line 2: the file ends with 2 years of returns; 40 are needed"},
        {Plan + QStringList{"--returns", "bad.csv"},
         "--returns bad.csv: Line 2: \"six\" is not a number"},
    };
    // Each case goes to ExpectUsageError with the message the command must print after "quimbly:
    // ".
    for (const auto& c : cases)
        cli_test::ExpectUsageError(c.arguments, c.message);
}

TEST_F(StressCommandTest, HelpNamesTheCommandAndItsOptions) {
    const Outcome help = Quimbly({"--help"});
    // The top-level help must show the stress command's required options in one usage line.
    EXPECT_TRUE(help.out.contains(QStringLiteral("quimbly stress -A X -W X -R X -I X -N X")));
    const Outcome stressHelp = Quimbly({"stress", "--help"});
    EXPECT_EQ(stressHelp.status, 0);
    // The stress help must begin with its own usage line; the output is printed if it does not.
    EXPECT_TRUE(stressHelp.out.startsWith(QStringLiteral("Usage: quimbly stress [options]\n")))
        << stressHelp.out.toStdString();
    // Only the presence of each option and its placeholder is checked, not its wording or order.
    for (const char* option :
         {"--sigma <S>", "--paths <P>", "--seed <K>", "--target <T>", "--returns <FILE>", "--json"})
        EXPECT_TRUE(stressHelp.out.contains(QLatin1String(option))) << option;
}

// The spending rules, their floor and ceiling, and other income: the model's figures in this
// process, and null for the safe withdrawal and needed amount of a rule that has none.
TEST_F(StressCommandTest, RulesAndIncomeGiveTheModelsFiguresAndNullWhereARuleHasNone) {
    using stress::SpendingRule;
    // Mirrors incomeOptions: "18000.50" parses to 18000.5, an item given without a suffix
    // corresponds to true in the last field, and one with ":fixed" to false.
    const std::vector<stress::IncomeItem> income = {{"Social security", 18000.5, 8, 40, true},
                                                    {"Roof", -25000, 5, 5, false}};
    const QStringList incomeOptions{"--income", "Social security:18000.50:8:40", "--income",
                                    "Roof:-25000:5:5:fixed"};
    // Floor and ceiling 0 stand for options not given; income says whether the case's options
    // include incomeOptions.
    const struct {
        QStringList options;
        SpendingRule rule;
        double floor, ceiling;
        bool income;
    } cases[] = {
        {incomeOptions, SpendingRule::Same, 0, 0, true},
        {{"--rule", "same"}, SpendingRule::Same, 0, 0, false},
        {{"--rule", "percent", "--floor", "30000", "--ceiling", "60000.25"},
         SpendingRule::Percent,
         30000,
         60000.25,
         false},
        {QStringList{"--rule", "guardrails", "--floor", "35000"} + incomeOptions,
         SpendingRule::Guardrails, 35000, 0, true},
        {{"--rule", "resolve", "--ceiling", "70000"}, SpendingRule::Resolve, 0, 70000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        // --paths 2000 keeps each run short; source.paths below is set to the same count so
        // process and model agree.
        QStringList arguments{"stress", "-A", "1000000", "-R",      "6",    "-I",
                              "3",      "-N", "40",      "--paths", "2000", "--json"};
        // -W is left out for resolve, since the command rejects -W with that rule; the plan below
        // uses 0 in its place.
        if (c.rule != SpendingRule::Resolve)
            arguments << "-W"
                      << "45000";
        const Outcome o = Quimbly(arguments + c.options);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, QString());
        stress::Plan plan{1000000, c.rule == SpendingRule::Resolve ? 0 : 45000.0, 6, 3, 40};
        plan.rule = c.rule;
        plan.floor = c.floor;
        plan.ceiling = c.ceiling;
        if (c.income)
            plan.income = income;
        // Apart from paths, the source keeps its defaults, which the text test shows match the
        // command's.
        stress::Source source;
        source.paths = 2000;
        const stress::Result expected = Model(plan, source, 90);
        const QJsonObject json = Json(o);
        EXPECT_EQ(json.value("success").toDouble(), expected.success);
        EXPECT_EQ(json.value("years_p10").toDouble(), expected.yearsP10);
        EXPECT_EQ(json.value("spending_p10_lowest").toDouble(), expected.spendingP10Lowest);
        EXPECT_EQ(json.value("spending_median_lowest").toDouble(), expected.spendingMedianLowest);
        EXPECT_EQ(json.value("spending_median_average").toDouble(), expected.spendingMedianAverage);
        // Only the same rule has a safe withdrawal and a needed amount; for every other rule both
        // are present in the JSON as null.
        if (c.rule == SpendingRule::Same) {
            EXPECT_EQ(json.value("safe_withdrawal").toDouble(), expected.safeWithdrawal.value());
            EXPECT_EQ(json.value("needed_amount").toDouble(), expected.neededAmount.value());
        } else {
            // The key must exist; its value must be null rather than a number.
            EXPECT_TRUE(json.contains("safe_withdrawal"));
            EXPECT_TRUE(json.value("safe_withdrawal").isNull());
            EXPECT_TRUE(json.value("needed_amount").isNull());
        }
    }
}

// Re-solving with the built-in history: R and I are the plan's assumptions, so they must be
// given; W is not used. The text says "—" for what the rule does not define.
TEST_F(StressCommandTest, ResolveWithTheHistoryTakesRAndIAndNoWithdrawal) {
    const QStringList arguments{"stress", "--history", "-A",      "1000000", "-N",
                                "30",     "--rule",    "resolve", "--floor", "30000"};
    // Without -R the command stops and names the missing option even though W is not used.
    cli_test::ExpectUsageError(arguments,
                               "-R is missing; give a number from -9.99 to 99.99 with at "
                               "most 2 decimals");
    const Outcome o = Quimbly(arguments + QStringList{"-R", "5", "-I", "2.5"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, QString());
    stress::Plan plan{1000000, 0, 5, 2.5, 30};
    plan.rule = stress::SpendingRule::Resolve;
    plan.floor = 30000;
    stress::Source source;
    // The history is set in the source, so the model replays the same years the command's
    // --history uses.
    source.history = stress::UsHistory();
    const stress::Result expected = Model(plan, source, 90);
    // The spending sentences are built in this process under United States settings so they format
    // amounts the way the command's output shows them; the previous settings are put back
    // afterwards.
    const regional::RegionalSettings previous = regional::RegionalSettings::Current();
    regional::RegionalSettings::SetCurrent(regional::RegionalSettings::UnitedStates());
    const QStringList lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[4], QStringLiteral("Safe withdrawal (lasts 30 years in 90.00% of paths): —"));
    EXPECT_EQ(lines[5],
              QStringLiteral("Needed starting amount (lasts 30 years in 90.00% of paths): —"));
    EXPECT_EQ(lines[6], QString::fromStdString(fields::LowestSpendingSentence(
                            expected.spendingP10Lowest, expected.spendingMedianLowest)));
    EXPECT_EQ(lines[7], QString::fromStdString(
                            fields::AverageSpendingSentence(expected.spendingMedianAverage)));
    EXPECT_EQ(lines[8], QStringLiteral("Worst start: %1, lasting %2 years with this spending rule")
                            .arg(expected.worstStart)
                            .arg(expected.worstYears));
    regional::RegionalSettings::SetCurrent(previous);
    // The floor keeps every year's spending at 30,000 in first-year money at least.
    EXPECT_GE(expected.spendingMedianLowest, 30000 * (1 - 1e-12));
}

TEST_F(StressCommandTest, BadRulesAndIncomeAreUsageErrorsSayingWhatIsWanted) {
    // The three accepted forms of an --income value, repeated in many of the messages.
    const QString form = QStringLiteral("NAME:AMOUNT:FIRST:LAST, NAME:AMOUNT:FIRST:LAST:fixed or "
                                        "NAME:AMOUNT:FIRST:LAST:as-paid");
    const QString amounts =
        QStringLiteral("a number from -999999999.99 to 9999999999.99 with at most 2 decimals");
    const QString years = QStringLiteral("a whole number from 1 to 40");
    // 101 --income options, one more than a plan holds; mid(Plan.size()) below strips the plan so
    // the cases can prepend it again.
    QStringList tooMany = Plan;
    for (int k = 0; k < 101; ++k)
        tooMany << "--income"
                << "Gift:10:1:1";
    const struct {
        QStringList options; // after the plan's
        QString message;
    } cases[] = {
        {{"--income", "Pension:1000:1"}, "--income \"Pension:1000:1\": give " + form},
        {{"--income", "Pension:1000:1:5:6:fixed"},
         "--income \"Pension:1000:1:5:6:fixed\": give " + form},
        {{"--income", "Pension"}, "--income \"Pension\": give " + form},
        {{"--income", "Pension:1000:1:5:yearly"},
         "--income \"Pension:1000:1:5:yearly\": \"yearly\" is neither \"fixed\" nor \"as-paid\"; "
         "give " +
             form},
        {{"--income", ":1000:1:5"}, "--income \":1000:1:5\": the name is empty"},
        {{"--income", "   :1000:1:5"}, "--income \"   :1000:1:5\": the name is empty"},
        {{"--income", QString(101, QLatin1Char('x')) + ":1000:1:5"},
         "--income \"" + QString(101, QLatin1Char('x')) +
             ":1000:1:5\": the name is longer than 100 characters"},
        {{"--income", "Pension:lots:1:5"},
         "--income \"Pension:lots:1:5\": the amount \"lots\" is not a number; give " + amounts},
        {{"--income", "Pension::1:5"},
         "--income \"Pension::1:5\": the amount \"\" is not a number; give " + amounts},
        {{"--income", "Pension:1000.125:1:5"},
         "--income \"Pension:1000.125:1:5\": the amount 1000.125 has more than 2 decimals; give " +
             amounts},
        {{"--income", "Debt:-1000000000:1:5"},
         "--income \"Debt:-1000000000:1:5\": the amount -1000000000 is out of range; give " +
             amounts},
        {{"--income", "Pension:1000:0:5"},
         "--income \"Pension:1000:0:5\": the first year 0 is out of range; give " + years},
        {{"--income", "Pension:1000:1:41"},
         "--income \"Pension:1000:1:41\": the last year 41 is out of range; give " + years},
        {{"--income", "Pension:1000:1.5:5"},
         "--income \"Pension:1000:1.5:5\": the first year 1.5 is not a whole number; give " +
             years},
        {{"--income", "Pension:1000:7:5"},
         "--income \"Pension:1000:7:5\": the first year 7 is after the last year 5"},
        {{"--income", "Raise %2 %1:1:7:5"},
         "--income \"Raise %2 %1:1:7:5\": the first year 7 is after the last year 5"},
        {{"--income", "Good:1:1:1", "--income", "Bad:1:2:1"},
         "--income \"Bad:1:2:1\": the first year 2 is after the last year 1"},
        {tooMany.mid(Plan.size()), "--income is given 101 times; a plan holds at most 100 items"},
        {{"--rule", "fixed"},
         "--rule \"fixed\" is none of the spending rules; give same, percent, guardrails, "
         "resolve, cape or ninetyfive"},
        {{"--rule", "percent", "--rule", "same"}, "--rule is given more than once"},
        {{"--rule", "resolve"}, "-W is not used with --rule resolve"},
        {{"--floor", "30000"}, "--floor is not used with --rule same"},
        {{"--rule", "same", "--ceiling", "30000"}, "--ceiling is not used with --rule same"},
        {{"--rule", "percent", "--floor", "50000", "--ceiling", "40000"},
         "--floor 50000 is above --ceiling 40000"},
        {{"--rule", "guardrails", "--floor", "1.005"},
         "--floor 1.005 has more than 2 decimals; give a number from 0.00 to 9999999999.99 with "
         "at most 2 decimals"},
        {{"--rule", "percent", "--ceiling", "-5"},
         "--ceiling -5 is out of range; give a number from 0.00 to 9999999999.99 with at most 2 "
         "decimals"},
    };
    // Each case's options are added after Plan, which supplies -A 1000000 and the other required
    // options.
    for (const auto& c : cases)
        cli_test::ExpectUsageError(Plan + c.options, c.message);
    // A case of its own, because Plan's -A 1000000 would satisfy the percent rule's need for a
    // starting amount above 0.
    cli_test::ExpectUsageError(
        {"stress", "-A", "0", "-W", "10", "-R", "5", "-I", "2", "-N", "10", "--rule", "percent"},
        "--rule percent needs -A above 0");
}

TEST_F(StressCommandTest, HelpNamesTheSpendingOptions) {
    const Outcome help = Quimbly({"stress", "--help"});
    EXPECT_EQ(help.status, 0);
    // The --income placeholder shows the two optional suffixes the parser accepts.
    for (const char* option : {"--rule <RULE>", "--floor <X>", "--ceiling <X>",
                               "--income <NAME:AMOUNT:FIRST:LAST[:fixed|:as-paid]>"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    // The top-level help must list all six rule names in the same order as the --rule error
    // message.
    EXPECT_TRUE(Quimbly({"--help"})
                    .out.contains(QStringLiteral(
                        "[--rule same|percent|guardrails|resolve|cape|ninetyfive]")));
}

// --from and --to: the figures, the windows' table and the map of a range are those of a
// returns file holding just its rows; the text and the JSON name the retirements it holds.
TEST_F(StressCommandTest, ARangeOfYearsGivesTheFiguresOfAFileOfJustThoseRows) {
    // The committed table is the source of the comparison files; an empty one would make every
    // comparison vacuous.
    const QByteArray table = testing_support::CommittedHistoryCsv();
    ASSERT_FALSE(table.isEmpty());
    WriteFile("all.csv", table);
    // Each case pairs a ranged source with the years it keeps; from and to are explicit, so --from
    // alone ends at 2022 and --to alone starts at 1871.
    const struct {
        QStringList source, range;
        int from, to;
        QStringList plan;
    } cases[] = {
        {{"--history"}, {"--from", "1926"}, 1926, 2022, {"-W", "40000", "-N", "30"}},
        {{"--history"},
         {"--to", "1960"},
         1871,
         1960,
         {"-W", "45000", "-N", "35", "--stocks", "40"}},
        {{"--returns", "all.csv"},
         {"--from", "1900", "--to", "1999"},
         1900,
         1999,
         {"-W", "40000", "-N", "30", "--rule", "guardrails", "--floor", "30000", "--income",
          "Pension:15000:10:30"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.source + c.range).join(' ').toStdString());
        // rows.csv holds what ReturnsRowsBetween gives for this case's years, read as an ordinary
        // returns file by the second run.
        WriteFile("rows.csv", testing_support::ReturnsRowsBetween(table, c.from, c.to));
        const QStringList plan = QStringList{"stress", "-A", "1000000"} + c.plan;
        // Each output form, JSON, the windows' table and the map, must be byte for byte the same
        // whether the years come from a range or from the cut file.
        for (const QStringList& output :
             {QStringList{"--json"}, QStringList{"--paths-csv", "-"}, QStringList{"--map"}}) {
            const Outcome ranged = Quimbly(plan + c.source + c.range + output);
            const Outcome rows = Quimbly(plan + QStringList{"--returns", "rows.csv"} + output);
            EXPECT_EQ(ranged.status, 0);
            EXPECT_EQ(ranged.err, QString());
            // Two empty outputs would also compare equal, so the ranged output must be non-empty.
            EXPECT_FALSE(ranged.out.isEmpty());
            EXPECT_EQ(ranged.out, rows.out);
        }
    }

    const Outcome json = Quimbly({"stress", "--history", "-A", "1000000", "-W", "40000", "-N", "30",
                                  "--from", "1926", "--to", "2000", "--json"});
    EXPECT_EQ(json.status, 0);
    // 1926 to 2000 is 75 years; 30-year windows give 75 - 30 + 1 = 46 paths, the last starting
    // 1971.
    EXPECT_EQ(Json(json).value("paths").toInt(), 2000 - 1926 + 1 - 30 + 1);
    EXPECT_EQ(Json(json).value("first_start").toInt(), 1926);
    EXPECT_EQ(Json(json).value("last_start").toInt(), 1971);
    // With only --from the range ends at 2022: 97 years give 97 - 30 + 1 = 68 windows, 1926 to
    // 1993.
    const Outcome text = Quimbly(
        {"stress", "--history", "-A", "1000000", "-W", "40000", "-N", "30", "--from", "1926"});
    EXPECT_EQ(text.status, 0);
    const QStringList lines = Lines(text.out);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("68 paths"));
    EXPECT_EQ(lines[1], QStringLiteral("68 retirements starting 1926 to 1993"));
}

TEST_F(StressCommandTest, ABadRangeOfYearsIsAUsageErrorNamingTheOption) {
    WriteFile("returns.csv", "year,return,inflation\n1990,5,2\n1991,6,3\n1992,-4,2\n"
                             "1993,12,1\n1994,3,2\n");
    // The history runs need 30 years; the file runs use returns.csv's five years, 1990 to 1994,
    // with -N 3.
    const QStringList history{"stress", "--history", "-A", "1000000", "-W", "40000", "-N", "30"};
    const QStringList file{"stress", "--returns", "returns.csv", "-A", "1000",
                           "-W",     "40",        "-N",          "3"};
    const QString historyYears = QStringLiteral("give a year from 1871 to 2022");
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {history + QStringList{"--from", "1870"},
         "--from 1870 is not a year of the history; " + historyYears},
        {history + QStringList{"--to", "2023"},
         "--to 2023 is not a year of the history; " + historyYears},
        {history + QStringList{"--from", "1926.5"},
         "--from 1926.5 is not a whole number; " + historyYears},
        {history + QStringList{"--to", "last"}, "--to \"last\" is not a number; " + historyYears},
        {history + QStringList{"--from", ""}, "--from \"\" is not a number; " + historyYears},
        {history + QStringList{"--from", "1e10"},
         "--from 1e10 is not a year of the history; " + historyYears},
        {history + QStringList{"--from", "1926", "--from", "1930"},
         "--from is given more than once"},
        {history + QStringList{"--from", "2000", "--to", "1999"}, "--from 2000 is after --to 1999"},
        {history + QStringList{"--from", "1990", "--to", "2018"},
         "The history from 1990 to 2018 has 29 years; the years must be at most 29."},
        {history + QStringList{"--from", "1994"},
         "The history from 1994 to 2022 has 29 years; the years must be at most 29."},
        {file + QStringList{"--from", "1989"},
         "--from 1989 is not a year of the returns file; give a year from 1990 to 1994"},
        {file + QStringList{"--to", "1995"},
         "--to 1995 is not a year of the returns file; give a year from 1990 to 1994"},
        {file + QStringList{"--from", "1991", "--to", "1992"},
         "The returns file from 1991 to 1992 has 2 years; 3 are needed."},
        {Plan + QStringList{"--from", "1926"}, "--from is not used with the lognormal model"},
        {Plan + QStringList{"--lognormal", "--to", "1990"}, "--to is not used with --lognormal"},
    };
    for (const auto& c : cases)
        cli_test::ExpectUsageError(c.arguments, c.message);
    // None of these failing runs may leave a plan.qplan file in the work folder.
    EXPECT_FALSE(QFile::exists("plan.qplan"));
}

TEST_F(StressCommandTest, HelpNamesTheRangeOfYears) {
    const Outcome help = Quimbly({"stress", "--help"});
    EXPECT_EQ(help.status, 0);
    // The stress help must list both range options with their placeholders.
    for (const char* option : {"--from <YEAR>", "--to <YEAR>"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    // The top-level usage shows the range options as optional, bracketed.
    EXPECT_TRUE(Quimbly({"--help"}).out.contains(QStringLiteral("[--from YEAR] [--to YEAR]")));
}

} // namespace
