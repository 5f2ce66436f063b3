// SPDX-License-Identifier: GPL-3.0-or-later
// `quimbly stress --age ...`: the lifetime figures and Social Security benefits against the
// model run in this process on the same plan, the two sentences of the text form, plans that
// keep the people and benefits, the map's lifetime chances, and the usage errors of bad ages
// and benefit items.

#include "plan/PlanFile.h"
#include "stress/StressModel.h"
#include "stress/SuccessMap.h"
#include "stress/UsHistory.h"
#include "tests/cli/CliProcess.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using cli_test::Lines;
using cli_test::Outcome;
using cli_test::Quimbly;

// Runs `quimbly stress` as a child process through Quimbly and checks its output against the
// in-process model on the same inputs. The checks cover the lifetime figures in the JSON and the
// two lifetime lines in the text form. They also check that plan files written by --save-plan and
// read back by --plan keep the people and Social Security items, that the map gives a lifetime
// chance for each cell, and that bad ages and benefit items are rejected as usage errors. Tests
// that read a plan back, or write one by hand, do so in their own fixture's directory, and later
// commands in the same test use it.
class StressLifetimeTest : public ::testing::Test {
protected:
    // gtest builds a fresh fixture for every test, so each test gets its own instance of this
    // member; couple.qplan and one.qplan live only for the test that writes them.
    testing_support::ScopedWorkDir dir;
};

QJsonObject Json(const Outcome& o) {
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    QJsonParseError error{};
    const QJsonObject json = QJsonDocument::fromJson(o.out.toUtf8(), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << o.out.toStdString();
    return json;
}

// Builds the benefit item the CLI is expected to make from --social-security: the amount is the
// yearly sum at full retirement age, and person is 1 or 2. The names passed in by the tests are
// the ones the CLI uses for each person.
stress::IncomeItem Benefit(const char* name, double amount, int fullAge, int claimAge, int person) {
    stress::IncomeItem item;
    item.name = name;
    item.amount = amount;
    item.benefit = stress::Benefit{fullAge, claimAge, person};
    return item;
}

// A 1,000,000, W 45,000, R 6, I 3 and N 35 over 2,000 paths. These are the first five fields of
// the matching stress::Plan in the cases below.
const QStringList Lognormal{"stress", "-A", "1000000", "-W", "45000",   "-R",  "6",
                            "-I",     "3",  "-N",      "35", "--paths", "2000"};
// No -R or -I, so the matching Plans below hold 0 for those two fields.
const QStringList History{"stress", "--history", "-A", "1000000", "-W", "48000", "-N", "30"};

// Every figure, the two new ones included, is the model's for the same plan.
TEST_F(StressLifetimeTest, TheFiguresAreTheModelsForThePeopleAndBenefitsGiven) {
    // The exact equality below depends on these matching what the CLI builds. The lognormal source
    // sets only the 2,000 paths of --paths, and the history source sets only the US history of
    // --history.
    stress::Source lognormal;
    lognormal.paths = 2000;
    stress::Source history;
    history.history = stress::UsHistory();
    // Each person is {age, mode, dispersion}. A bare --age 62 becomes {62, 88, 10}, so 88 and 10
    // are the defaults. In the third case, "24000:70" is person 1 claiming at 70 and
    // "15000.50:62:2" is person 2 claiming at 62, both with --fra 66.
    const struct {
        QStringList arguments;
        stress::Plan plan;
        const stress::Source& source;
    } cases[] = {
        {Lognormal + QStringList{"--age", "62"},
         {1000000, 45000, 6, 3, 35, {}, 0, 0, {}, {{62, 88, 10}}},
         lognormal},
        {Lognormal + QStringList{"--age", "62", "--mode", "91.5", "--dispersion", "8.5", "--age2",
                                 "58", "--mode2", "94", "--dispersion2", "9"},
         {1000000, 45000, 6, 3, 35, {}, 0, 0, {}, {{62, 91.5, 8.5}, {58, 94, 9}}},
         lognormal},
        {History + QStringList{"--age", "64", "--age2", "66", "--social-security", "24000:70",
                               "--social-security", "15000.50:62:2", "--fra", "66"},
         {1000000,
          48000,
          0,
          0,
          30,
          {},
          0,
          0,
          {Benefit("Social Security", 24000, 66, 70, 1),
           Benefit("Social Security (person 2)", 15000.5, 66, 62, 2)},
          {{64, 88, 10}, {66, 88, 10}}},
         history},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const QJsonObject json = Json(Quimbly(c.arguments + QStringList{"--json"}));
        // The model is run in this process on the same plan and source, with the same third
        // argument as the map's check further down.
        const std::optional<stress::Result> model = stress::Run(c.plan, c.source, 90);
        ASSERT_TRUE(model);
        // The optional figures are dereferenced because ages are given in every case. Comparing
        // doubles with EXPECT_EQ requires the JSON to carry each value at full precision.
        EXPECT_EQ(json.value("lifetime_success").toDouble(-1), *model->lifetimeSuccess);
        EXPECT_EQ(json.value("alive_after_n").toDouble(-1), *model->aliveAfterN);
        EXPECT_EQ(json.value("success").toDouble(-1), model->success);
        EXPECT_EQ(json.value("safe_withdrawal").toDouble(-1), *model->safeWithdrawal);
        EXPECT_EQ(json.value("needed_amount").toDouble(-1), *model->neededAmount);
        EXPECT_EQ(json.value("spending_median_average").toDouble(-1), model->spendingMedianAverage);
    }
    // Without ages, the two figures are null.
    const QJsonObject none = Json(Quimbly(Lognormal + QStringList{"--json"}));
    // A missing key would read as undefined, not null, so these checks require the keys to be
    // present with a null value.
    EXPECT_TRUE(none.value("lifetime_success").isNull());
    EXPECT_TRUE(none.value("alive_after_n").isNull());
}

TEST_F(StressLifetimeTest, TheTextAddsTheTwoSentencesAfterTheChanceOfLastingNYears) {
    const Outcome plain = Quimbly(Lognormal);
    const Outcome one = Quimbly(Lognormal + QStringList{"--age", "65"});
    const Outcome two = Quimbly(Lognormal + QStringList{"--age", "65", "--age2", "63"});
    const QStringList plainLines = Lines(plain.out);
    for (const Outcome* o : {&one, &two}) {
        EXPECT_EQ(o->status, 0);
        EXPECT_EQ(o->err, QString());
        QStringList lines = Lines(o->out);
        // The plain run's output is lines[0] onward, and lines[1] is the N-year chance. The two
        // lifetime sentences must come straight after it, at lines[2] and lines[3].
        ASSERT_EQ(lines.size(), plainLines.size() + 2);
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Chance the money lasts 35 years: ")));
        // Runs the same options again with --json to get the exact shares the text rounds. This is
        // the same run as `o`, picked by which pointer the loop is on.
        const QJsonObject json = Json(Quimbly(
            Lognormal +
            (o == &one ? QStringList{"--age", "65"} : QStringList{"--age", "65", "--age2", "63"}) +
            QStringList{"--json"}));
        // Formats a share as a percentage with two decimals, for example 0.91234 gives "91.23".
        const auto percent = [](double share) { return QString::number(share * 100, 'f', 2); };
        EXPECT_EQ(lines[2], (o == &one ? QStringLiteral("Chance the money lasts as long as you "
                                                        "live: ")
                                       : QStringLiteral("Chance the money lasts as long as "
                                                        "either of you lives: ")) +
                                percent(json.value("lifetime_success").toDouble()) + '%');
        EXPECT_EQ(lines[3], (o == &one ? QStringLiteral("Chance of living past year 35: ")
                                       : QStringLiteral("Chance either of you lives past year "
                                                        "35: ")) +
                                percent(json.value("alive_after_n").toDouble()) + '%');
        // The other lines are the run's without ages.
        lines.remove(2, 2);
        // With the two sentences removed, the rest must match the run without ages line for line.
        // Giving ages must not change any other figure.
        EXPECT_EQ(lines, plainLines);
    }
}

// What --save-plan writes --plan reads: the people and benefits run again as given, and the
// options over a plan replace its fields of them.
TEST_F(StressLifetimeTest, PlansKeepThePeopleAndBenefits) {
    const QStringList people{"--age",  "64", "--dispersion",      "9.5",
                             "--age2", "61", "--social-security", "30000:68:2",
                             "--fra",  "67"};
    // Saves the plan while printing JSON. The later runs from the plan must reproduce exactly this
    // output.
    const Outcome saved = Quimbly(
        History + people +
        QStringList{"--income", "Pension:10000:1:30", "--json", "--save-plan", "couple.qplan"});
    EXPECT_EQ(saved.status, 0) << saved.err.toStdString();
    const plan::PlanInputs read = plan::ReadPlan(QStringLiteral("couple.qplan"));
    ASSERT_EQ(read.people.size(), 2u);
    // Only the dispersion was given for person 1, so the mode stays at its default of 88. Person 2
    // keeps both defaults.
    EXPECT_TRUE(read.people[0] == (stress::Person{64, 88, 9.5}));
    EXPECT_TRUE(read.people[1] == (stress::Person{61, 88, 10}));
    // Two items, the pension and the benefit. The benefit is stored second, and --fra 67 is
    // written into it as its full retirement age.
    ASSERT_EQ(read.income.size(), 2u);
    EXPECT_TRUE(read.income[1] == Benefit("Social Security (person 2)", 30000, 67, 68, 2));
    EXPECT_EQ(Quimbly({"stress", "--plan", "couple.qplan", "--json"}).out, saved.out);

    // Each override on top of the saved plan must give the same output as the combined options
    // typed in full. It must also differ from the saved run, which shows the override took effect.
    const struct {
        QStringList over; // options over the plan
        QStringList same; // the same plan given whole
    } cases[] = {
        // --income replaces the plan's other items and keeps its benefits.
        {{"--income", "Job:5000:1:3"}, History + people + QStringList{"--income", "Job:5000:1:3"}},
        // --social-security replaces its benefits and keeps its other items.
        {{"--social-security", "12000:62"},
         History + QStringList{"--age", "64", "--dispersion", "9.5", "--age2", "61",
                               "--social-security", "12000:62", "--income", "Pension:10000:1:30"}},
        // --fra sets the plan's benefits' full retirement age; --age and --mode2 a person's.
        {{"--fra", "65", "--age", "70", "--mode2", "90"},
         History + QStringList{"--age", "70", "--dispersion", "9.5", "--age2", "61", "--mode2",
                               "90", "--social-security", "30000:68:2", "--fra", "65", "--income",
                               "Pension:10000:1:30"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.over.join(' ').toStdString());
        // The plan comes first and the overrides after it; the overrides replace the plan's
        // matching fields.
        const Outcome over =
            Quimbly(QStringList{"stress", "--plan", "couple.qplan", "--json"} + c.over);
        EXPECT_EQ(over.status, 0) << over.err.toStdString();
        EXPECT_EQ(over.out, Quimbly(c.same + QStringList{"--json"}).out);
        EXPECT_NE(over.out, saved.out);
    }
    // A plan without people or benefits is still written as version 1.
    EXPECT_EQ(Quimbly(History + QStringList{"--save-plan", "-"}).out.count("\"version\": 1,"), 1);
}

// The map's cells with people: each cell's lifetime chance beside its share, the model's.
TEST_F(StressLifetimeTest, TheMapGivesEachCellsLifetimeChance) {
    const QStringList map{"stress", "--history", "-A", "1000000", "-N",
                          "30",     "--stocks",  "70", "--map"};
    const QJsonObject json = Json(Quimbly(map + QStringList{"--age", "65", "--json"}));
    stress::Plan plan{1000000, 0, 0, 0, 30};
    plan.people = {{65, 88, 10}};
    stress::Source source;
    source.history = stress::UsHistory();
    source.stockShare = 70;
    const std::optional<stress::SuccessMap> model = stress::MapSuccess(plan, source, 90);
    ASSERT_TRUE(model);
    const QJsonArray lifetime = json.value("lifetime_success").toArray();
    // The array must have as many rows as the model's grid, and every cell must match it exactly.
    ASSERT_EQ(lifetime.size(), static_cast<qsizetype>(model->lifetime.size()));
    for (std::size_t row = 0; row < model->lifetime.size(); ++row)
        for (std::size_t column = 0; column < model->lifetime[row].size(); ++column)
            EXPECT_EQ(lifetime[static_cast<qsizetype>(row)]
                          .toArray()[static_cast<qsizetype>(column)]
                          .toDouble(-1),
                      model->lifetime[row][column]);
    // Without ages the map leaves the key out entirely, unlike the plain run, which writes null.
    EXPECT_FALSE(Json(Quimbly(map + QStringList{"--json"})).contains("lifetime_success"));

    // The text: the shares' table, then the lifetime chances' table in the same form.
    const QStringList lines = Lines(Quimbly(map + QStringList{"--age", "65", "--age2", "60"}).out);
    // Each: its title, the rates, 11 rows and the note of the plan's row.
    ASSERT_EQ(lines.size(), 29);
    // With stocks 70 on a grid step there are 11 rows. The first table is its title at 0, rates at
    // 1, rows at 2 to 12 and the note at 13. A blank line at 14 comes before the second table,
    // which runs from 15 to 28, giving 29 lines in all.
    EXPECT_EQ(lines[13], QStringLiteral("* the plan's own stock share"));
    EXPECT_EQ(lines[14], QString());
    EXPECT_EQ(lines[15], QStringLiteral("Chance in percent that the money lasts as long as either "
                                        "of you lives, by first-year withdrawal (percent of A) "
                                        "and stock share:"));
    // The second table uses the same columns, so its header line is the same as the first table's.
    EXPECT_EQ(lines[16], lines[1]);
    EXPECT_EQ(lines[28], lines[13]);
}

TEST_F(StressLifetimeTest, BadAgesAndItemsAreUsageErrorsNamingTheOption) {
    const QString ages = QStringLiteral("a whole number from 20 to 110");
    const QString claim = QStringLiteral("a whole number from 62 to 70");
    // The message is everything after the program's "quimbly: " prefix. Each case checks one rule:
    // ranges, whole numbers, how many decimals, a repeated option, an option that needs --age or
    // --age2, the benefit's fields, and a person out of range.
    const struct {
        QStringList options;
        QString message; // after "quimbly: "
    } cases[] = {
        {{"--age", "19"}, "--age 19 is out of range; give " + ages},
        {{"--age", "111"}, "--age 111 is out of range; give " + ages},
        {{"--age", "65.5"}, "--age 65.5 is not a whole number; give " + ages},
        {{"--age", "old"}, "--age \"old\" is not a number; give " + ages},
        {{"--age", "65", "--age2", "15"}, "--age2 15 is out of range; give " + ages},
        {{"--age", "65", "--mode", "121"},
         "--mode 121 is out of range; give a number from 50.0 to 120.0 with at most 1 decimal"},
        {{"--age", "65", "--mode", "88.25"},
         "--mode 88.25 has more than 1 decimal; give a number from 50.0 to 120.0 with at most 1 "
         "decimal"},
        {{"--age", "65", "--dispersion", "0.5"},
         "--dispersion 0.5 is out of range; give a number from 1.0 to 20.0 with at most 1 "
         "decimal"},
        {{"--age", "65", "--age2", "60", "--dispersion2", "21"},
         "--dispersion2 21 is out of range; give a number from 1.0 to 20.0 with at most 1 "
         "decimal"},
        {{"--age", "65", "--age", "66"}, "--age is given more than once"},
        {{"--age2", "60"}, "--age2 needs --age"},
        {{"--mode", "90"}, "--mode needs --age"},
        {{"--dispersion", "9"}, "--dispersion needs --age"},
        {{"--age", "65", "--mode2", "90"}, "--mode2 needs --age2"},
        {{"--age", "65", "--dispersion2", "9"}, "--dispersion2 needs --age2"},
        {{"--social-security", "20000:67"}, "--social-security needs --age"},
        {{"--age", "65", "--social-security", "20000:67:2"},
         "--social-security \"20000:67:2\": a benefit of person 2 needs --age2"},
        {{"--age", "65", "--fra", "67"},
         "--fra needs --social-security (or a plan with a benefit "
         "item)"},
        {{"--age", "65", "--social-security", "20000:67", "--fra", "68"},
         "--fra 68 is out of range; give a whole number from 65 to 67"},
        {{"--age", "65", "--social-security", "20000"},
         "--social-security \"20000\": give AMOUNT:CLAIM_AGE or AMOUNT:CLAIM_AGE:2"},
        {{"--age", "65", "--social-security", "20000:67:2:1"},
         "--social-security \"20000:67:2:1\": give AMOUNT:CLAIM_AGE or AMOUNT:CLAIM_AGE:2"},
        {{"--age", "65", "--social-security", "20000:61"},
         "--social-security \"20000:61\": the claiming age 61 is out of range; give " + claim},
        {{"--age", "65", "--social-security", "20000:71"},
         "--social-security \"20000:71\": the claiming age 71 is out of range; give " + claim},
        {{"--age", "65", "--social-security", "20000:66.5"},
         "--social-security \"20000:66.5\": the claiming age 66.5 is not a whole number; give " +
             claim},
        {{"--age", "65", "--social-security", "-1:67"},
         "--social-security \"-1:67\": the amount at full retirement age -1 is out of range; "
         "give a number from 0.00 to 9999999999.99 with at most 2 decimals"},
        {{"--age", "65", "--social-security", "lots:67"},
         "--social-security \"lots:67\": the amount at full retirement age \"lots\" is not a "
         "number; give a number from 0.00 to 9999999999.99 with at most 2 decimals"},
        {{"--age", "65", "--social-security", "20000:67:3"},
         "--social-security \"20000:67:3\": the person 3 is out of range; give a whole number "
         "from 1 to 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        // Every case is added to the lognormal options, so everything else about the command line
        // is valid.
        cli_test::ExpectUsageError(Lognormal + c.options, c.message);
    }
    // Over a plan of one person, the second person's options still need --age2.
    QFile plan(QStringLiteral("one.qplan"));
    // Writes a version-2 plan by hand whose people list has a single 65-year-old, with no --age
    // given on the command line.
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.write(R"({"format": "quimbly-plan", "version": 2, "A": 1000000, "W": 40000, "N": 30,
                   "people": [{"age": 65}]})");
    plan.close();
    // The plan's one person doesn't count as --age2, so options for a second person are still
    // refused.
    cli_test::ExpectUsageError({"stress", "--plan", "one.qplan", "--mode2", "90"},
                               "--mode2 needs --age2");
    // The plan's person stands in for --age, so --mode and a benefit for person 1 are accepted
    // over it.
    EXPECT_EQ(
        Quimbly({"stress", "--plan", "one.qplan", "--mode", "90", "--social-security", "20000:67"})
            .status,
        0);
}

TEST_F(StressLifetimeTest, HelpNamesThePeoplesOptions) {
    const Outcome help = Quimbly({"stress", "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--age <X>", "--age2 <X>", "--mode <M>", "--dispersion <B>", "--mode2 <M>",
          "--dispersion2 <B>", "--fra <Y>", "--social-security <AMOUNT:CLAIM_AGE[:2]>"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    // The top-level help's synopsis must show --age2 nested inside the --age bracket, since --age2
    // needs --age.
    EXPECT_TRUE(Quimbly({"--help"}).out.contains(QStringLiteral("[--age X [--age2 X]")));
}

} // namespace
