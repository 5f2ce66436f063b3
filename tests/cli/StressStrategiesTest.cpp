// SPDX-License-Identifier: GPL-3.0-or-later
// `quimbly stress` with the CAPE-based and 95 % rules, a glide path and a resampled history,
// run as a separate process: its figures against the model run in this process on the same
// inputs, the retirements the CAPE leaves, the options' usage errors, and a plan saved with
// them (and with a range of years) running as the options did.

#include "stress/ReturnsFile.h"
#include "stress/StressModel.h"
#include "stress/UsHistory.h"
#include "tests/cli/CliProcess.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using cli_test::Lines;
using cli_test::Outcome;
using cli_test::Quimbly;
using stress::SpendingRule;
using testing_support::ScopedWorkDir;

// Each test runs in its own ScopedWorkDir, so files written with WriteFile, and any files the
// command writes, stay out of the other tests.
class StressStrategiesTest : public ::testing::Test {
protected:
    ScopedWorkDir dir;

    // Creates or truncates a file in the test's work directory. A failure to open it is fatal for
    // the test.
    static void WriteFile(const QString& name, const QByteArray& text) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

// Ten years of stocks and bonds, the CAPE missing in the first.
const QByteArray CapeFile = "year,stocks,bonds,inflation,cape\n"
                            "2001,12,3,2,\n2002,-8,5,3,18\n2003,25,-2,1,22\n2004,4,4,4,15\n"
                            "2005,-30,9,6,30\n2006,18,1,0,24\n2007,7,2,2,9\n2008,-12,6,3,12\n"
                            "2009,31,-4,1,20\n2010,3,3,5,25\n";

// Parses the command's standard output as a JSON object. A parse error is recorded as a non-fatal
// failure that shows the output. The object, possibly empty, is still returned, so the checks that
// follow fail too and do not crash.
QJsonObject Json(const Outcome& o) {
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(o.out.toUtf8(), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << o.out.toStdString();
    return json;
}

// Each case pairs command-line options with a Plan and Source built directly in code. The
// command's JSON figures are compared to stress::Run's with exact equality, even for doubles. Both
// sides must therefore reach the same numbers by the same arithmetic, not just close ones.
TEST_F(StressStrategiesTest, FiguresAreTheModelsForEachRuleAndSource) {
    WriteFile("cape.csv", CapeFile);
    // The same bytes written to cape.csv are parsed in this process, so the last case's table is
    // the one the command reads from the file.
    std::istringstream capeText(CapeFile.toStdString());
    const stress::ReturnsTable capeTable = stress::ReadReturns(capeText, 1);
    struct Case {
        const char* what;
        QStringList options; // after stress -A 1000000
        stress::Plan plan;
        stress::Source source;
    };
    std::vector<Case> cases;
    // Moves each case's options, plan and source into the list, so the blocks below only set the
    // fields that differ.
    auto add = [&](const char* what, QStringList options, stress::Plan plan,
                   stress::Source source) {
        cases.push_back({what, std::move(options), std::move(plan), std::move(source)});
    };
    stress::Source history;
    history.history = stress::UsHistory();
    {
        // The first field matches -A 1000000 and the last -N 30. The second, the -W amount as the
        // next case shows, stays 0, since the command rejects -W under --rule cape. The rule, its
        // a and b, and the floor then follow the options one for one.
        stress::Plan plan{1000000, 0, 0, 0, 30};
        plan.rule = SpendingRule::Cape;
        plan.capeA = 1;
        plan.capeB = 0.8;
        plan.floor = 30000;
        add("cape with a, b and a floor",
            {"--history", "-N", "30", "--rule", "cape", "--cape-a", "1", "--cape-b", "0.8",
             "--floor", "30000"},
            plan, history);
    }
    {
        stress::Plan plan{1000000, 42000, 0, 0, 35};
        plan.rule = SpendingRule::NinetyFive;
        plan.ceiling = 60000;
        add("ninety-five with a ceiling",
            {"--history", "-W", "42000", "-N", "35", "--rule", "ninetyfive", "--ceiling", "60000"},
            plan, history);
    }
    {
        // The glide source copies the history and adds an end share. A start of 90 and an end of
        // 30 match --stocks 90 and --stocks-end 30.
        stress::Source glide = history;
        glide.stockShare = 90;
        glide.stockShareEnd = 30;
        add("a glide path",
            {"--history", "-W", "40000", "-N", "30", "--stocks", "90", "--stocks-end", "30"},
            stress::Plan{1000000, 40000, 0, 0, 30}, glide);
    }
    {
        // blockYears, paths and seed match --bootstrap 10, --paths 2000 and --seed 7. The run is
        // 40 years to give the resampling room.
        stress::Source resampled = history;
        resampled.blockYears = 10;
        resampled.paths = 2000;
        resampled.seed = 7;
        add("the history resampled",
            {"--history", "-W", "40000", "-N", "40", "--bootstrap", "10", "--paths", "2000",
             "--seed", "7"},
            stress::Plan{1000000, 40000, 0, 0, 40}, resampled);
    }
    {
        // This source starts fresh and sets no paths or seed. It therefore checks that the
        // Source's defaults are the ones the command uses when --paths and --seed are left out.
        stress::Source resampled;
        resampled.history = capeTable;
        resampled.blockYears = 3;
        resampled.stockShare = 60;
        resampled.stockShareEnd = 20;
        stress::Plan plan{1000000, 0, 0, 0, 20};
        plan.rule = SpendingRule::Cape;
        add("a file resampled under the CAPE rule, with the default paths and seed",
            {"--returns", "cape.csv", "-N", "20", "--bootstrap", "3", "--rule", "cape", "--stocks",
             "60", "--stocks-end", "20"},
            plan, resampled);
    }
    // Every case runs as "stress -A 1000000 --json" plus its own options, which is why each Plan's
    // first field is 1000000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = Quimbly(QStringList{"stress", "-A", "1000000", "--json"} + c.options);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err.toStdString(), "");
        const QJsonObject json = Json(o);
        // The target percent passed to the model is 90. No case gives the command a target, so
        // these comparisons hold only while the command's default target is also 90.
        const auto model = stress::Run(c.plan, c.source, 90);
        ASSERT_TRUE(model.has_value());
        // JSON numbers come back as doubles, so the path count is converted to double to compare.
        EXPECT_EQ(json.value("paths").toDouble(), double(model->paths));
        EXPECT_EQ(json.value("success").toDouble(), model->success);
        EXPECT_EQ(json.value("years_p10").toDouble(), model->yearsP10);
        EXPECT_EQ(json.value("years_p50").toDouble(), model->yearsP50);
        EXPECT_EQ(json.value("spending_median_lowest").toDouble(), model->spendingMedianLowest);
    }
}

// The CAPE is known from 1881: 113 retirements of 30 years, in the text and the JSON.
TEST_F(StressStrategiesTest, TheCapeRuleTakesTheRetirementsWithACape) {
    // No -W is given, as the CAPE rule requires. The first two text lines give the count of paths
    // and the range of start years, and the JSON must agree. Starts from 1881 to 1993 inclusive
    // are 1993 − 1881 + 1 = 113 retirements.
    const QStringList plan{"stress", "--history", "-A", "1000000", "-N", "30", "--rule", "cape"};
    const Outcome text = Quimbly(plan);
    EXPECT_EQ(text.status, 0);
    const QStringList lines = Lines(text.out);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("113 paths"));
    EXPECT_EQ(lines[1], QStringLiteral("113 retirements starting 1881 to 1993"));
    const QJsonObject json = Json(Quimbly(plan + QStringList{"--json"}));
    EXPECT_EQ(json.value("paths").toInt(), 113);
    EXPECT_EQ(json.value("first_start").toInt(), 1881);
    EXPECT_EQ(json.value("last_start").toInt(), 1993);
}

// Each case must fail as a usage error with exactly this message. The base lists are: a history
// plan; a lognormal plan, with -R and -I; and a plan reading plain.csv.
TEST_F(StressStrategiesTest, BadStrategyOptionsAreUsageErrorsNamingTheOption) {
    WriteFile("cape.csv", CapeFile);
    WriteFile("plain.csv", "year,return,inflation\n2001,5,2\n2002,6,3\n2003,-4,2\n");
    const QStringList history{"stress", "--history", "-A", "1000000", "-W", "40000", "-N", "30"};
    const QStringList lognormal{"stress", "-A", "1000000", "-W", "40000", "-R",
                                "6",      "-I", "3",       "-N", "30"};
    const QStringList plain{"stress", "--returns", "plain.csv", "-A", "1000",
                            "-W",     "40",        "-N",        "3"};
    // The range message shared by --cape-a and --cape-b. 10 is above 9.99, and 0.125 has three
    // decimals.
    const QString hundredths = QStringLiteral("a number from 0.00 to 9.99 with at most 2 decimals");
    // cape.csv lacks the CAPE only in 2001, so 2002 to 2010 give nine years in a row with one, and
    // -N 10 under the CAPE rule is refused. The message for a stray --cape-a shows that, without
    // --rule, the rule is named "same".
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {history + QStringList{"--rule", "cape"}, "-W is not used with --rule cape"},
        {history + QStringList{"--cape-a", "2"}, "--cape-a is not used with --rule same"},
        {history + QStringList{"--rule", "percent", "--cape-b", "1"},
         "--cape-b is not used with --rule percent"},
        {QStringList{"stress", "--history", "-A", "1000000", "-N", "30", "--rule", "cape",
                     "--cape-a", "10"},
         "--cape-a 10 is out of range; give " + hundredths},
        {QStringList{"stress", "--history", "-A", "1000000", "-N", "30", "--rule", "cape",
                     "--cape-b", "0.125"},
         "--cape-b 0.125 has more than 2 decimals; give " + hundredths},
        {QStringList{"stress", "--history", "-A", "1000000", "-N", "30", "--rule", "cape",
                     "--cape-a", "1", "--cape-a", "2"},
         "--cape-a is given more than once"},
        {QStringList{"stress", "-A", "1000000", "-R", "6", "-I", "3", "-N", "30", "--rule", "cape"},
         "--rule cape needs the CAPE of each year: --history, or a --returns file of "
         "year,stocks,bonds,inflation,cape"},
        {QStringList{"stress", "--returns", "plain.csv", "-A", "1000", "-N", "3", "--rule", "cape"},
         "--rule cape needs the CAPE of each year; the returns file has no CAPE column "
         "(year,stocks,bonds,inflation,cape)"},
        {QStringList{"stress", "--returns", "cape.csv", "-A", "1000", "-N", "10", "--rule", "cape"},
         "The returns file has at most 9 years in a row with a CAPE; 10 are needed."},
        {QStringList{"stress", "--history", "-A", "0", "-W", "40000", "-N", "30", "--rule",
                     "ninetyfive"},
         "--rule ninetyfive needs -A above 0"},
        {history + QStringList{"--stocks-end", "101"},
         "--stocks-end 101 is out of range; give a whole number from 0 to 100"},
        {history + QStringList{"--stocks-end", "half"},
         "--stocks-end \"half\" is not a number; give a whole number from 0 to 100"},
        {lognormal + QStringList{"--stocks-end", "40"},
         "--stocks-end needs a table of stocks and bonds: --history or a --returns file of "
         "year,stocks,bonds,inflation"},
        {plain + QStringList{"--stocks-end", "40"},
         "--stocks-end needs a table of stocks and bonds: --history or a --returns file of "
         "year,stocks,bonds,inflation"},
        {history + QStringList{"--stocks-end", "40", "--map"},
         "--map and --stocks-end exclude each other: each row of the map holds one stock share"},
        {lognormal + QStringList{"--bootstrap", "10"},
         "--bootstrap resamples a history: give --history or --returns (not the lognormal "
         "model)"},
        {history + QStringList{"--bootstrap", "0"},
         "--bootstrap 0 is out of range; give a whole number from 1 to 50"},
        {history + QStringList{"--bootstrap", "51"},
         "--bootstrap 51 is out of range; give a whole number from 1 to 50"},
        {history + QStringList{"--bootstrap", "2.5"},
         "--bootstrap 2.5 is not a whole number; give a whole number from 1 to 50"},
        {plain + QStringList{"--bootstrap", "4"},
         "--returns plain.csv: Line 4: the file ends with 3 years of returns; 4 are needed"},
        {history + QStringList{"--bootstrap", "10", "--sigma", "15"},
         "--sigma is not used with --history"},
        // Without --bootstrap a historical source has its own paths.
        {history + QStringList{"--paths", "2000"}, "--paths is not used with --history"},
        {plain + QStringList{"--seed", "5"}, "--seed is not used with --returns"},
        {history + QStringList{"--bootstrap", "10", "--paths", "999"},
         "--paths 999 is out of range; give a whole number from 1000 to 1000000"},
        {history + QStringList{"--bootstrap", "10", "--paths-csv", "-"},
         "--paths-csv needs the windows of a historical source, not its resampled paths "
         "(--bootstrap)"},
    };
    // SCOPED_TRACE labels each failure with the arguments joined by blanks, since the cases share
    // most of their messages' wording.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        cli_test::ExpectUsageError(c.arguments, c.message);
    }
}

// A plan saved with the strategies and a range of years holds them all, and runs as the
// options did; a resampled history is no longer limited to the history's length.
TEST_F(StressStrategiesTest, APlanSavedWithTheStrategiesRunsAsTheOptionsDid) {
    // Each run must give the same JSON three times: given directly, given while saving with
    // --save-plan, and loaded alone from the saved plan. The second run's -N 200 with --bootstrap
    // 20 shows that a resampled history is not limited to the years on record.
    WriteFile("cape.csv", CapeFile);
    const QStringList runs[] = {
        {"--history", "-A", "1000000", "-N", "30", "--from", "1900", "--to", "2010", "--rule",
         "cape", "--cape-a", "2", "--cape-b", "0.25", "--stocks", "80", "--stocks-end", "40"},
        {"--history", "-A", "1000000", "-W", "40000", "-N", "200", "--bootstrap", "20", "--paths",
         "1500", "--seed", "11", "--rule", "ninetyfive", "--floor", "25000", "--from", "1926"},
        {"--returns", "cape.csv", "-A", "1000", "-N", "5", "--rule", "cape", "--bootstrap", "2",
         "--to", "2008"},
    };
    // Pre-incremented before use, so the plans are saved1.qplan, saved2.qplan and saved3.qplan,
    // one per run.
    int number = 0;
    for (const QStringList& options : runs) {
        SCOPED_TRACE(options.join(' ').toStdString());
        const QString plan = QStringLiteral("saved%1.qplan").arg(++number);
        const Outcome direct = Quimbly(QStringList{"stress", "--json"} + options);
        EXPECT_EQ(direct.status, 0);
        EXPECT_EQ(direct.err.toStdString(), "");
        const Outcome saved =
            Quimbly(QStringList{"stress", "--json", "--save-plan", plan} + options);
        EXPECT_EQ(saved.status, 0);
        EXPECT_EQ(saved.out, direct.out);
        const Outcome again = Quimbly({"stress", "--json", "--plan", plan});
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.out, direct.out);
        QFile file(plan);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject keys = QJsonDocument::fromJson(file.readAll()).object();
        // A saved plan is checked to carry version 3.
        EXPECT_EQ(keys.value("version").toInt(), 3);
        // k stops one before the end so that each option's value at k + 1 exists. For example,
        // "--stocks-end" "40" becomes the key stocks_end and is checked against 40. The values are
        // compared as doubles, so "0.25" matches 0.25 however the file writes it.
        for (int k = 0; k + 1 < options.size(); ++k) {
            const QString option = options[k];
            if (option == "--from" || option == "--to" || option == "--bootstrap" ||
                option == "--stocks-end" || option == "--cape-a" || option == "--cape-b") {
                QString key = option.mid(2);
                key.replace('-', '_');
                EXPECT_EQ(keys.value(key).toDouble(), options[k + 1].toDouble())
                    << key.toStdString();
            }
        }
    }
}

// "stress --help" must name each strategy option with its placeholder. The top-level --help usage
// must show them in bracketed form.
TEST_F(StressStrategiesTest, HelpNamesTheStrategyOptions) {
    const Outcome help = Quimbly({"stress", "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--cape-a <A>", "--cape-b <B>", "--stocks-end <S>", "--bootstrap <L>"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    const QString usage = Quimbly({"--help"}).out;
    for (const char* words : {"[--bootstrap L]", "[--stocks-end S]", "[--cape-a A] [--cape-b B]"})
        EXPECT_TRUE(usage.contains(QLatin1String(words))) << words;
}

} // namespace
