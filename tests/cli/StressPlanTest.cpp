// SPDX-License-Identifier: GPL-3.0-or-later
// `quimbly stress --plan FILE` and `--save-plan FILE`, run as a separate process: a plan file
// runs as its inputs given as options do, an option given over a plan changes its field alone,
// a plan saved reads back as the inputs given, and bad plans and unwritable plans end with
// their statuses and messages.

#include "plan/PlanFile.h"
#include "stress/StressModel.h"
#include "stress/UsHistory.h"
#include "tests/cli/CliProcess.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>

namespace plan {
// A plan in a failed expectation: as its file would hold it.
void PrintTo(const PlanInputs& inputs, std::ostream* out) {
    *out << PlanBytes(inputs).toStdString();
}
} // namespace plan

namespace {

using cli_test::Outcome;
using cli_test::Quimbly;
using testing_support::ScopedWorkDir;

// Runs each test in its own working directory, so the relative file names the tests write and pass
// to quimbly resolve there; the write-failure test expects that directory to hold only its own
// three entries at the end.
class StressPlanTest : public ::testing::Test {
protected:
    // Alive for the whole test, so the directory it gives stays in place while quimbly runs on the
    // files written into it; dir.file gives a path inside it for mounting.
    ScopedWorkDir dir;

    // An ASSERT inside a helper returns from the helper alone, so a file that cannot be opened
    // fails the test but lets the calling test go on to its next step.
    static void WriteFile(const QString& name, const QByteArray& text) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(text);
    }

    // Uses EXPECT rather than ASSERT because the function returns a value; when the open fails,
    // readAll gives empty bytes and the comparison that follows fails as well.
    static QByteArray Contents(const QString& name) {
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    // Runs quimbly and expects success with nothing on standard error.
    static std::string Figures(const QStringList& arguments) {
        // Puts the whole command line on every failure raised below, so a failed comparison
        // between two runs tells which run it came from.
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome o = Quimbly(arguments);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err.toStdString(), "");
        // Without this check, two runs that both print nothing would compare equal and hide a
        // failure in the comparisons that call this helper.
        EXPECT_FALSE(o.out.isEmpty());
        // Returned as std::string so that EXPECT_EQ on two runs prints both outputs readably when
        // they differ.
        return o.out.toStdString();
    }
};

// Twelve years of stocks, bonds and inflation: enough for a few windows of five years.
const QByteArray StocksAndBonds = "year,stocks,bonds,inflation\n"
                                  "2001,-11.9,5.4,1.6\n2002,-22.1,15.1,2.4\n2003,28.7,0.4,1.9\n"
                                  "2004,10.9,4.5,3.3\n2005,4.9,2.9,3.4\n2006,15.8,2,2.5\n"
                                  "2007,5.5,10.2,4.1\n2008,-37,20.1,0.1\n2009,26.5,-11.1,2.7\n"
                                  "2010,15.1,8.5,1.5\n2011,2.1,16,3\n2012,16,3,1.7\n";

// Each case is written as a plan file and run with --plan, then compared with a run of the same
// inputs given as options, in both text and JSON form.
TEST_F(StressPlanTest, APlanRunsAsItsInputsGivenAsOptions) {
    // The plans live in a subfolder while the test runs from its parent, so a plan's
    // "returns_file": "returns.csv" has to be found beside the plan, whereas the option form names
    // it "plans/returns.csv".
    ASSERT_TRUE(QDir().mkpath("plans"));
    WriteFile("plans/returns.csv", StocksAndBonds);
    // Each case pairs a plan with the options that are meant to give the same inputs; the first
    // case also carries a non-ASCII income name and a fractional ceiling.
    const struct {
        const char* what;
        QByteArray plan;
        QStringList options; // the same inputs
    } cases[] = {
        {"lognormal, guardrails with bounds, income and an expense",
         R"({"format": "quimbly-plan", "version": 1, "A": 1000000, "W": 45000, "R": 6, "I": 3,
             "N": 30, "source": "lognormal", "sigma": 14.5, "paths": 2000, "seed": 7,
             "target": 85, "fee": 0.25, "rule": "guardrails", "floor": 30000,
             "ceiling": 80000.5, "income": [
               {"name": "Rente für Käthe", "amount": 18000, "first_year": 8,
                "last_year": 30},
               {"name": "Roof", "amount": -25000, "first_year": 5, "last_year": 5,
                "rises_with_prices": false}]})",
         {"-A",        "1000000",
          "-W",        "45000",
          "-R",        "6",
          "-I",        "3",
          "-N",        "30",
          "--sigma",   "14.5",
          "--paths",   "2000",
          "--seed",    "7",
          "--target",  "85",
          "--fee",     "0.25",
          "--rule",    "guardrails",
          "--floor",   "30000",
          "--ceiling", "80000.5",
          "--income",  "Rente für Käthe:18000:8:30",
          "--income",  "Roof:-25000:5:5:fixed"}},
        {"the history, a stock share and the percent rule",
         R"({"format": "quimbly-plan", "version": 1, "A": 750000, "W": 33000, "N": 35,
             "source": "history", "stocks": 40, "fee": 0.5, "rule": "percent"})",
         {"--history", "-A", "750000", "-W", "33000", "-N", "35", "--stocks", "40", "--fee", "0.5",
          "--rule", "percent"}},
        {"re-solving with the history, R and I",
         R"({"format": "quimbly-plan", "version": 1, "A": 900000, "R": 5, "I": 2.5, "N": 30,
             "source": "history", "rule": "resolve", "floor": 25000})",
         {"--history", "-A", "900000", "-R", "5", "-I", "2.5", "-N", "30", "--rule", "resolve",
          "--floor", "25000"}},
        // The plan's returns file beside it, named from the plan's folder.
        {"a returns file named from the plan's folder",
         R"({"format": "quimbly-plan", "version": 1, "A": 100000, "W": 6000, "N": 5,
             "source": "file", "returns_file": "returns.csv", "stocks": 30})",
         {"--returns", "plans/returns.csv", "-A", "100000", "-W", "6000", "-N", "5", "--stocks",
          "30"}},
        // What a plan leaves out is the window's starting value, as for an option left out.
        {"a plan of a few fields",
         R"({"format": "quimbly-plan", "version": 1, "A": 500000, "W": 30000, "R": 5, "I": 2,
             "N": 25})",
         {"-A", "500000", "-W", "30000", "-R", "5", "-I", "2", "-N", "25"}},
    };
    // Gives each case its own file name, plan1.qplan, plan2.qplan and so on, so a failure names a
    // file that still holds that case's plan.
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString plan = QStringLiteral("plans/plan%1.qplan").arg(++number);
        WriteFile(plan, c.plan);
        // The first form adds --json and the second adds nothing, so the plan and the options have
        // to agree in the text output as well as in the JSON.
        for (const QStringList& form : {QStringList{"--json"}, QStringList{}})
            EXPECT_EQ(Figures(QStringList{"stress", "--plan", plan} + form),
                      Figures(QStringList{"stress"} + c.options + form));
    }
}

// Every field of a plan reaches the model: the figures of the plan's file against the model run
// in this process on the inputs written out by hand.
TEST_F(StressPlanTest, EveryFieldOfAPlanReachesTheModel) {
    // The five values are given in the order A, W, R, I, N, as the first plan below lists them.
    // The plan's "stocks": 40 has no counterpart here, so the lognormal run is expected to ignore
    // a stock share.
    stress::Plan lognormal{1000000, 42000, 5.5, 2.5, 28};
    lognormal.rule = stress::SpendingRule::Percent;
    lognormal.floor = 30000;
    lognormal.ceiling = 70000;
    // The plan's income item leaves out rises_with_prices, and this item has it true, so true is
    // the value a missing flag is expected to take.
    lognormal.income = {{"Pension", 15000, 10, 28, true}};
    stress::Source model;
    model.sigma = 13;
    model.paths = 1500;
    model.seed = 11;
    model.feePercent = 0.3;
    stress::Plan history{900000, 38000, 0, 0, 32};
    history.income = {{"Roof", -20000, 5, 5, false}, {"Annuity", 6000, 1, 32, false}};
    stress::Source past;
    // A history run takes its returns from this table; the plan says only "source": "history" and
    // is expected to reach the same table.
    past.history = stress::UsHistory();
    past.stockShare = 55;
    past.feePercent = 0.4;
    const struct {
        QByteArray plan;
        stress::Plan inputs;
        stress::Source source;
        double target;
    } cases[] = {
        {R"({"format": "quimbly-plan", "version": 1, "A": 1000000, "W": 42000, "R": 5.5,
             "I": 2.5, "N": 28, "sigma": 13, "paths": 1500, "seed": 11, "target": 80,
             "stocks": 40, "fee": 0.3, "rule": "percent", "floor": 30000, "ceiling": 70000,
             "income": [{"name": "Pension", "amount": 15000, "first_year": 10,
                         "last_year": 28}]})",
         lognormal, model, 80},
        {R"({"format": "quimbly-plan", "version": 1, "A": 900000, "W": 38000, "R": 7, "I": 1,
             "N": 32, "source": "history", "sigma": 30, "stocks": 55, "fee": 0.4,
             "target": 85, "income": [
               {"name": "Roof", "amount": -20000, "first_year": 5, "last_year": 5,
                "rises_with_prices": false},
               {"name": "Annuity", "amount": 6000, "first_year": 1, "last_year": 32,
                "rises_with_prices": false}]})",
         history, past, 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan.toStdString());
        WriteFile("plan.qplan", c.plan);
        // Runs the model in this process on the inputs written out by hand. An empty optional
        // means the model itself failed, and then nothing below could be compared.
        const std::optional<stress::Result> expected = stress::Run(c.inputs, c.source, c.target);
        ASSERT_TRUE(expected);
        const QJsonObject json =
            QJsonDocument::fromJson(
                QByteArray::fromStdString(Figures({"stress", "--plan", "plan.qplan", "--json"})))
                .object();
        // The doubles are compared exactly, so the JSON that the process prints has to carry each
        // figure without rounding.
        EXPECT_EQ(json.value("paths").toDouble(), double(expected->paths));
        EXPECT_EQ(json.value("success").toDouble(), expected->success);
        EXPECT_EQ(json.value("years_p10").toDouble(), expected->yearsP10);
        EXPECT_EQ(json.value("years_p50").toDouble(), expected->yearsP50);
        EXPECT_EQ(json.value("years_p90").toDouble(), expected->yearsP90);
        // A missing field and an empty optional both become -1, so a result without a safe
        // withdrawal matches a JSON without that field. The same holds for needed_amount on the
        // next comparison.
        EXPECT_EQ(json.value("safe_withdrawal").toDouble(-1),
                  expected->safeWithdrawal.value_or(-1));
        EXPECT_EQ(json.value("needed_amount").toDouble(-1), expected->neededAmount.value_or(-1));
        EXPECT_EQ(json.value("spending_p10_lowest").toDouble(), expected->spendingP10Lowest);
        EXPECT_EQ(json.value("spending_median_lowest").toDouble(), expected->spendingMedianLowest);
        EXPECT_EQ(json.value("spending_median_average").toDouble(),
                  expected->spendingMedianAverage);
        EXPECT_EQ(json.value("worst_start").toDouble(), expected->worstStart);
    }
}

// The options of a plan; an override is the same list with one option's value changed.
const QStringList BaseOptions{"-A",        "1000000",
                              "-W",        "45000",
                              "-R",        "6",
                              "-I",        "3",
                              "-N",        "30",
                              "--sigma",   "14",
                              "--paths",   "2000",
                              "--seed",    "7",
                              "--target",  "85",
                              "--fee",     "0.25",
                              "--rule",    "guardrails",
                              "--floor",   "30000",
                              "--ceiling", "80000",
                              "--income",  "Pension:18000:8:30",
                              "--income",  "Roof:-25000:5:5:fixed"};
// Holds the same inputs as BaseOptions, plus "stocks": 60. The lognormal model does not use that
// share, so the two agree; the --history override below depends on the plan keeping it.
const QByteArray BasePlan = R"({"format": "quimbly-plan", "version": 1, "A": 1000000,
    "W": 45000, "R": 6, "I": 3, "N": 30, "source": "lognormal", "sigma": 14, "paths": 2000,
    "seed": 7, "target": 85, "stocks": 60, "fee": 0.25, "rule": "guardrails", "floor": 30000,
    "ceiling": 80000, "income": [
      {"name": "Pension", "amount": 18000, "first_year": 8, "last_year": 30},
      {"name": "Roof", "amount": -25000, "first_year": 5, "last_year": 5,
       "rises_with_prices": false}]})";

// `options` without the options named (and their values; every --income).
QStringList Without(QStringList options, const QStringList& names) {
    // Steps in pairs, which assumes every option in the list takes exactly one value. After a
    // removal k stays put, so repeated names all go: {"-W","1","--income","a","--income","b"}
    // without {"--income"} leaves {"-W","1"}.
    for (qsizetype k = 0; k < options.size();)
        if (names.contains(options[k]))
            options.remove(k, 2);
        else
            k += 2;
    return options;
}

// Each case gives one option after the plan and expects the same figures as the base options with
// only that option changed.
TEST_F(StressPlanTest, AnOptionOverAPlanChangesThatFieldAlone) {
    WriteFile("base.qplan", BasePlan);
    const std::string base = Figures({"stress", "--plan", "base.qplan", "--json"});
    // Checks first that the plan and the option list give the same run, because every case below
    // compares against options built from BaseOptions.
    ASSERT_EQ(base, Figures(QStringList{"stress", "--json"} + BaseOptions));
    const struct {
        // Given after --plan on the command line, so each value here has to take the place of the
        // plan's field.
        QStringList over;     // given after --plan
        QStringList expected; // the same inputs as options alone
    } cases[] = {
        {{"-W", "50000"}, Without(BaseOptions, {"-W"}) + QStringList{"-W", "50000"}},
        {{"--fee", "0.5"}, Without(BaseOptions, {"--fee"}) + QStringList{"--fee", "0.5"}},
        {{"-N", "40"}, Without(BaseOptions, {"-N"}) + QStringList{"-N", "40"}},
        {{"--seed", "8"}, Without(BaseOptions, {"--seed"}) + QStringList{"--seed", "8"}},
        {{"--rule", "percent"},
         Without(BaseOptions, {"--rule"}) + QStringList{"--rule", "percent"}},
        // The plan keeps its floor and ceiling; the first rule takes neither.
        {{"--rule", "same"},
         Without(BaseOptions, {"--rule", "--floor", "--ceiling"}) + QStringList{"--rule", "same"}},
        // --income replaces the plan's whole list.
        {{"--income", "Gift:5000:1:1"},
         Without(BaseOptions, {"--income"}) + QStringList{"--income", "Gift:5000:1:1"}},
        // The history with the plan's stock share, which the lognormal model did not use.
        {{"--history"},
         Without(BaseOptions, {"--sigma", "--paths", "--seed"}) +
             QStringList{"--history", "--stocks", "60"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.over.join(' ').toStdString());
        const std::string over =
            Figures(QStringList{"stress", "--plan", "base.qplan", "--json"} + c.over);
        // The figures with the option given over the plan must equal the figures from the options
        // alone.
        EXPECT_EQ(over, Figures(QStringList{"stress", "--json"} + c.expected));
        // Guards against an override that changes nothing: if the field were dropped silently, the
        // figures would still equal the base figures and the first comparison could pass on its
        // own.
        EXPECT_NE(over, base);
    }
    // And back from a plan's history to the lognormal model.
    WriteFile("history.qplan", R"({"format": "quimbly-plan", "version": 1, "A": 1000000,
        "W": 40000, "R": 6, "I": 3, "N": 30, "source": "history", "paths": 1500})");
    EXPECT_EQ(Figures({"stress", "--plan", "history.qplan", "--lognormal", "--json"}),
              Figures({"stress", "-A", "1000000", "-W", "40000", "-R", "6", "-I", "3", "-N", "30",
                       "--paths", "1500", "--json"}));
}

TEST_F(StressPlanTest, APlanSavedReadsBackAsTheInputsGiven) {
    WriteFile("returns.csv", StocksAndBonds);
    // ReadPlan is expected to give the returns file as this absolute path, even though the option
    // names it relative and the plan is kept in another folder.
    const QString returns = QDir::current().absoluteFilePath("returns.csv");
    // Mixes Latin and CJK characters, so the name has to survive the trip from a command-line
    // argument through the saved file and back to a UTF-8 std::string.
    const QString name = QStringLiteral("Rente für Käthe – 年金");
    plan::PlanInputs lognormal;
    lognormal.A = 1234567.89;
    lognormal.W = 45678.9;
    lognormal.R = 6.25;
    lognormal.I = -1.5;
    lognormal.N = 30;
    lognormal.sigma = 15.5;
    lognormal.paths = 1000;
    lognormal.seed = 987654321;
    lognormal.targetPercent = 87.5;
    lognormal.feePercent = 0.25;
    lognormal.rule = plan::SpendingRule::Guardrails;
    lognormal.floor = 30000.01;
    lognormal.ceiling = 99999.99;
    // The option gives "18000.50", so the saved amount is compared as the number 18000.5 and not
    // as the text that was typed.
    lognormal.income = {{name.toStdString(), 18000.5, 8, 30, true},
                        {"New roof", -25000, 5, 5, false}};
    plan::PlanInputs fromFile;
    fromFile.A = 100000;
    fromFile.N = 5;
    fromFile.source = plan::SourceKind::File;
    // fromFile leaves W unset because the resolve rule takes no -W, as the usage-error test below
    // shows.
    fromFile.returnsFile = returns.toStdString(); // wherever the plan is kept
    fromFile.stockShare = 30;
    fromFile.rule = plan::SpendingRule::Resolve;
    fromFile.R = 4;
    fromFile.I = 2;
    const struct {
        QStringList options;
        plan::PlanInputs expected;
    } cases[] = {
        {{"-A",        "1234567.89",
          "-W",        "45678.9",
          "-R",        "6.25",
          "-I",        "-1.5",
          "-N",        "30",
          "--sigma",   "15.5",
          "--paths",   "1000",
          "--seed",    "987654321",
          "--target",  "87.5",
          "--fee",     "0.25",
          "--rule",    "guardrails",
          "--floor",   "30000.01",
          "--ceiling", "99999.99",
          "--income",  name + ":18000.50:8:30",
          "--income",  "New roof:-25000:5:5:fixed"},
         lognormal},
        {{"--returns", "returns.csv", "-A", "100000", "-N", "5", "-R", "4", "-I", "2", "--stocks",
          "30", "--rule", "resolve"},
         fromFile},
    };
    ASSERT_TRUE(QDir().mkpath("kept"));
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        // The first case is saved as kept/plan1.qplan, which the override steps after the loop
        // read back.
        const QString plan = QStringLiteral("kept/plan%1.qplan").arg(++number);
        // Written with the figures printed as ever.
        const std::string figures = Figures(QStringList{"stress", "--json"} + c.options);
        // Saving a plan must not change what the run prints.
        EXPECT_EQ(Figures(QStringList{"stress", "--json", "--save-plan", plan} + c.options),
                  figures);
        // Compares whole PlanInputs values; on failure the PrintTo defined at the top shows each
        // side as its file would hold it.
        EXPECT_EQ(plan::ReadPlan(plan), c.expected);
        EXPECT_EQ(Figures({"stress", "--plan", plan, "--json"}), figures);
        // On standard output the plan alone, as the file holds it.
        EXPECT_EQ(Figures({"stress", "--plan", plan, "--save-plan", "-"}),
                  Contents(plan).toStdString());
    }
    // The plan with an option over it, saved: that field changed, the others kept.
    plan::PlanInputs changed = lognormal;
    // The plan read back with -W 50000 given over it is expected to differ from the first case in
    // W alone.
    changed.W = 50000;
    // The output is discarded; the call is kept for the status and standard-error checks that
    // Figures makes.
    Figures({"stress", "--plan", "kept/plan1.qplan", "-W", "50000", "--save-plan", "over.qplan"});
    EXPECT_EQ(plan::ReadPlan("over.qplan"), changed);
    // Saved over the plan it was read from.
    Figures(
        {"stress", "--plan", "kept/plan1.qplan", "-W", "50000", "--save-plan", "kept/plan1.qplan"});
    EXPECT_EQ(plan::ReadPlan("kept/plan1.qplan"), changed);
}

// Each bad plan is written first; the cases then name the file, and in some cases the field, that
// the message must report.
TEST_F(StressPlanTest, BadPlansAreUsageErrorsNamingTheFileAndTheField) {
    WriteFile("text.qplan", "retire at 60\n");
    WriteFile("newer.qplan", R"({"format": "quimbly-plan", "version": 4, "A": 1000})");
    WriteFile("fee.qplan", R"({"format": "quimbly-plan", "version": 1, "fee": 12})");
    WriteFile("type.qplan", R"({"format": "quimbly-plan", "version": 1, "N": "thirty"})");
    WriteFile("key.qplan", R"({"format": "quimbly-plan", "version": 1, "stock": 60})");
    // The returns file named here does not exist, so reading this plan must fail on the returns
    // file and not on the plan itself.
    WriteFile("moved.qplan", R"({"format": "quimbly-plan", "version": 1, "A": 1000, "W": 50,
        "N": 5, "source": "file", "returns_file": "/nowhere/returns.csv"})");
    WriteFile("history.qplan", R"({"format": "quimbly-plan", "version": 1, "A": 1000, "W": 50,
        "N": 30, "source": "history", "rule": "resolve", "income": [
          {"name": "Pension", "amount": 100, "first_year": 20, "last_year": 30}]})");
    WriteFile("returns.csv", StocksAndBonds);
    WriteFile("file.qplan", R"({"format": "quimbly-plan", "version": 1, "A": 1000, "W": 50,
        "N": 5, "source": "file", "returns_file": "returns.csv"})");
    // A table of three columns without a header, so it has no stocks and bonds to split by share,
    // which the --stocks case depends on.
    WriteFile("one.csv", "2001,5,2\n2002,-3,1\n2003,7,2\n");
    WriteFile("one.qplan", R"({"format": "quimbly-plan", "version": 1, "A": 1000, "W": 50,
        "N": 2, "source": "file", "returns_file": "one.csv"})");
    WriteFile("bounds.qplan", R"({"format": "quimbly-plan", "version": 1, "A": 1000, "W": 50,
        "N": 5, "rule": "guardrails", "floor": 50000, "ceiling": 40000})");
    // Holds a floor above its ceiling under the rule "same", which uses neither. The file itself
    // reads, and only switching to a rule that uses them brings the error.
    WriteFile("unused.qplan", R"({"format": "quimbly-plan", "version": 1, "A": 1000, "W": 50,
        "N": 5, "rule": "same", "floor": 50000, "ceiling": 40000})");
    // Gives "fee" twice; the message must name the duplicate and not just take one of the two
    // values.
    WriteFile("twice.qplan", R"({"format": "quimbly-plan", "version": 1, "fee": 0.25, "A": 1000,
        "W": 50, "N": 5, "fee": 5})");
    // A folder named like a plan, for the case where --plan is given a directory.
    ASSERT_TRUE(QDir().mkpath("folder.qplan"));
    // Shared by the fee case so that the message for the plan file ends with exactly this range
    // text.
    const QString fee =
        R"("fee" 12 is out of range; give a number from 0.00 to 9.99 with at most 2 decimals)";
    const struct {
        QStringList arguments; // after "stress"
        QString message;       // after "quimbly: "
    } cases[] = {
        {{"--plan", "text.qplan"},
         R"(Cannot read plan file "text.qplan": it is not a plan file (not JSON: illegal value near byte 1))"},
        {{"--plan", "newer.qplan"},
         R"(Cannot read plan file "newer.qplan": it is a plan of version 4; this Quimbly reads plans of versions 1 to 3 (a newer Quimbly wrote it))"},
        {{"--plan", "fee.qplan"}, R"(Cannot read plan file "fee.qplan": )" + fee},
        {{"--plan", "type.qplan"},
         R"(Cannot read plan file "type.qplan": "N" is a string, not a number)"},
        {{"--plan", "key.qplan"},
         R"(Cannot read plan file "key.qplan": "stock" is not a field of a plan)"},
        {{"--plan", "none.qplan"},
         R"(Cannot read plan file "none.qplan": No such file or directory)"},
        {{"--plan", "folder.qplan"},
         R"(Cannot read plan file "folder.qplan": it is a folder, not a file)"},
        {{"--plan", ""}, "--plan needs a file name"},
        {{"--plan", "fee.qplan", "--plan", "text.qplan"}, "--plan is given more than once"},
        // The command line has no other source to fall back on.
        {{"--plan", "moved.qplan"},
         R"(Cannot read returns file "/nowhere/returns.csv", named by plan file "moved.qplan": No such file or directory)"},
        // What an option may not go with, whether the plan or the option brings the other.
        {{"--plan", "history.qplan", "--sigma", "10"},
         R"(--sigma is not used with the plan's source "history")"},
        {{"--plan", "file.qplan", "--paths", "2000"},
         R"(--paths is not used with the plan's source "file")"},
        {{"--plan", "history.qplan", "-W", "40"},
         R"(-W is not used with the plan's rule "resolve")"},
        {{"--plan", "file.qplan", "--floor", "40"},
         R"(--floor is not used with the plan's rule "same")"},
        {{"--plan", "history.qplan", "--ceiling", "10", "--floor", "20"},
         "--floor 20 is above --ceiling 10"},
        {{"--plan", "bounds.qplan"},
         R"(Cannot read plan file "bounds.qplan": "floor" 50000 is above "ceiling" 40000)"},
        {{"--plan", "unused.qplan", "--rule", "percent"},
         "the plan's floor 50000 is above the plan's ceiling 40000"},
        {{"--plan", "twice.qplan"},
         R"(Cannot read plan file "twice.qplan": "fee" is given twice; a field may be given once)"},
        {{"--plan", "file.qplan", "--history", "--lognormal"},
         "--history and --lognormal exclude each other"},
        {{"--plan", "history.qplan", "-N", "25"},
         R"(the plan's income item 1 "Pension" runs to year 30, past -N 25; give --income to replace the plan's items)"},
        {{"--plan", "one.qplan", "--stocks", "50"},
         "--stocks needs a table of stocks and bonds: --history or a --returns file of "
         "year,stocks,bonds,inflation"},
        // What the command reads it does not write over.
        {{"--plan", "file.qplan", "--save-plan", "returns.csv"},
         R"(--save-plan "returns.csv" would replace the returns file)"},
        {{"--plan", "file.qplan", "--paths-csv", "file.qplan"},
         R"(--paths-csv "file.qplan" would replace the plan file)"},
        {{"--plan", "file.qplan", "--paths-csv", "-", "--save-plan", "-"},
         R"(--paths-csv and --save-plan name the same file "-")"},
        {{"--plan", "file.qplan", "--save-plan", "-", "--json"},
         "--json and a file on standard output (-) exclude each other"},
        {{"--plan", "file.qplan", "--save-plan", ""}, "--save-plan needs a file name"},
    };
    // Each case runs with "stress" put in front of its arguments, and its message is what must
    // follow "quimbly: ".
    for (const auto& c : cases)
        cli_test::ExpectUsageError(QStringList{"stress"} + c.arguments, c.message);
    // The case that names returns.csv for --save-plan must have left the returns file exactly as
    // it was written.
    EXPECT_EQ(Contents("returns.csv"), StocksAndBonds);
}

// Each case tries to write a plan to somewhere that cannot take it and expects status 3, one
// message line, no standard output and no file left behind.
TEST_F(StressPlanTest, APlanThatCannotBeWrittenIsStatus3AndLeavesNothing) {
    // Permissions do not stop the superuser; a read-only file system stops everyone.
    const bool root = ::geteuid() == 0;
    ASSERT_TRUE(QDir().mkpath("locked"));
    std::optional<testing_support::SmallFileSystem> fs;
    if (root) {
        // The mount is held in fs; the expected message for the locked case becomes "Read-only
        // file system" instead of "Permission denied".
        fs.emplace(dir.file("locked"), "ro,size=16k");
        ASSERT_TRUE(fs->Mounted()) << "mounting a small tmpfs failed";
    } else {
        // Leaves the owner read and search rights but no write, so a file cannot be created
        // inside.
        QFile::setPermissions("locked", QFile::ReadOwner | QFile::ExeOwner);
    }
    ASSERT_TRUE(QDir().mkpath("folder.qplan"));
    // Its contents are checked at the end: the case that pairs it with a --paths-csv into a folder
    // must not replace it.
    WriteFile("earlier.qplan", "earlier");
    const QStringList inputs{"stress", "--history", "-A", "1000000", "-W", "40000", "-N", "30"};
    const struct {
        QStringList outputs;
        QString message; // after "quimbly: "
    } cases[] = {
        {{"--save-plan", "folder.qplan"}, R"(Cannot write file "folder.qplan": Is a directory)"},
        {{"--save-plan", "locked/plan.qplan"},
         QStringLiteral(R"(Cannot write file "locked/plan.qplan": %1)")
             .arg(root ? "Read-only file system" : "Permission denied")},
        {{"--save-plan", "missing/plan.qplan"},
         R"(Cannot write file "missing/plan.qplan": No such file or directory)"},
        // With the windows' table, all or none: the plan that could be written is not.
        {{"--save-plan", "earlier.qplan", "--paths-csv", "folder.qplan"},
         R"(Cannot write file "folder.qplan": Is a directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outputs.join(' ').toStdString());
        const Outcome o = Quimbly(inputs + c.outputs);
        // Status 3 is what a failed write must give, as distinct from the usage errors above and
        // the status 1 of a failed run below.
        EXPECT_EQ(o.status, 3);
        EXPECT_EQ(o.err, "quimbly: " + c.message + "\n");
        EXPECT_EQ(o.out, QString());
    }
    EXPECT_EQ(Contents("earlier.qplan"), "earlier");
    EXPECT_EQ(QDir("locked").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_EQ(QDir("folder.qplan").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{});
    // Only the three entries the test made may remain, so no temporary or partial file was left in
    // the working directory either.
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"earlier.qplan", "folder.qplan", "locked"}));
    // Gives the owner write permission back, which the non-root branch took away.
    if (!root)
        QFile::setPermissions("locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A run that fails writes no plan either: its figures would be the engine's overflow.
    QByteArray rows = "year,return,inflation\n";
    // A return of 1000 percent multiplies the amount by 11 each year: 11^300 is about 10^312,
    // above the largest double, about 1.8·10^308, so the run has to overflow.
    for (int year = 1; year <= 300; ++year)
        rows += QByteArray::number(year) + ",1000,0\n";
    WriteFile("growth.csv", rows);
    // W is 0, so nothing slows the growth; the plan named for saving is expected not to appear,
    // because the run fails before any figures exist.
    const Outcome failed = Quimbly({"stress", "-A", "1000000", "-W", "0", "-N", "300", "--returns",
                                    "growth.csv", "--save-plan", "growth.qplan"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, QStringLiteral("quimbly: Floating point overflow.\n"));
    EXPECT_FALSE(QFileInfo::exists("growth.qplan"));
}

// Reads the help of the stress command and the general help, and checks that the plan options are
// named in both.
TEST(StressPlanHelp, HelpNamesThePlanAndMapOptions) {
    const Outcome help = Quimbly({"stress", "--help"});
    EXPECT_EQ(help.status, 0);
    // Checks each option only as a substring, so the options may appear in any order and place
    // within the stress help.
    for (const char* option : {"--plan <FILE>", "--save-plan <FILE>", "--map", "--lognormal"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    const Outcome all = Quimbly({"--help"});
    // Matched with its leading newline and indentation, so this usage line has to stand on a line
    // of its own laid out exactly so.
    EXPECT_TRUE(all.out.contains(
        QStringLiteral("\n       quimbly stress --plan FILE [any option above, in place of the "
                       "plan's]\n")))
        << all.out.toStdString();
    // Checks the continuation lines of the stress usage, including their wrapping and indentation,
    // as one exact piece of text.
    EXPECT_TRUE(all.out.contains(
        QStringLiteral("\n                      [--save-plan FILE] [--report-pdf FILE] "
                       "[--paper Letter|Legal|A4|A5]\n                      [--map] [--json]\n")));
}

} // namespace
