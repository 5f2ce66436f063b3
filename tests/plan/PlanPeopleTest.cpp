// SPDX-License-Identifier: GPL-3.0-or-later
// Plan files of version 2: the people and the benefit items come back whole, the text is what a
// person reads, a plan without them is still written as version 1 byte for byte, and a fault
// in a person or a benefit item is refused with a message naming the field.

#include "plan/PlanFields.h"
#include "plan/PlanFile.h"
#include "plan/PlanNames.h"
#include "plan/PlanRun.h"
#include "tests/common/TestSupport.h"
#include "tests/plan/PlanSamples.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plan::PlanInputs;
using plan_tests::FullPlan;
using plan_tests::ParseError;
using plan_tests::Plan;

namespace {

// Builds an income item that is a benefit. `benefit` takes the full retirement age, the claim age
// and the person's number, counted from 1. Every other field keeps IncomeItem's default. The tests
// compare what the reader gives back with items made here, so a benefit read from a file must
// carry the same defaults in those other fields.
plan::IncomeItem BenefitItem(const char* name, double amount, int fullAge, int claimAge,
                             int person) {
    plan::IncomeItem item;
    item.name = name;
    item.amount = amount;
    // The three values go in by position, so their order must match Benefit's members. In
    // BenefitItem("SS", 1, 67, 75, 1), 67 is the full retirement age and 75 the claim age;
    // swapping the two arguments would still compile.
    item.benefit = plan::Benefit{fullAge, claimAge, person};
    return item;
}

// A full plan with people, and benefits between its other items.
PlanInputs WithPeople(PlanInputs p, std::size_t people) {
    // Each person is {age, mode, dispersion}, the order TheTextOfVersion2 shows them written in.
    // Both sit inside the ranges the reader takes: age 20 to 110, mode 50.0 to 120.0, dispersion
    // 1.0 to 20.0, with at most one decimal.
    p.people = {{64, 86.5, 9.5}, {59, 93.1, 11.2}};
    // Keeps the first `people` of the two; with 1, only the 64-year-old remains. Callers here pass
    // 1 or 2.
    p.people.resize(people);
    // Goes in after the first of FullPlan's items, so plain and benefit items are mixed and their
    // order must survive the round trip. FullPlan must give at least one item, or begin() + 1 is
    // past the end. The en dash, the ä and the half dollar test non-ASCII text and cents in a
    // benefit.
    p.income.insert(p.income.begin() + 1,
                    BenefitItem("Social Security – Käthe", 24000.5, 66, 62, 1));
    // This benefit names person 2, so it is added only when there is a second person; with one
    // person the reader would refuse it as not one of the plan's people. Its escaped quotes test
    // JSON escaping, and its zero amount, full age 65 and claim age 70 each sit on an edge the
    // reader allows.
    if (people > 1)
        p.income.push_back(BenefitItem("Spousal \"benefit\"", 0, 65, 70, 2));
    return p;
}

// Opens a version 2 plan and leaves the object open. `rest` gives the other fields and the closing
// brace, so Plan2("}") is a version 2 plan holding nothing else.
QByteArray Plan2(const char* rest) {
    return QByteArray(R"({"format": "quimbly-plan", "version": 2)") + rest;
}

// Writes and reads back every source with every rule, each with one and then two people. `variant`
// grows by one per plan, so each plan gets a different FullPlan variant and its own file. The name
// is made after the increment, so the files run from 1.qplan on.
TEST(PlanPeople, PeopleAndBenefitsComeBackWholeWithEverySourceAndRule) {
    testing_support::ScopedWorkDir dir;
    int variant = 0;
    for (const auto& [source, sourceName] : plan::SourceNames)
        for (const auto& [rule, ruleName] : plan::RuleNames)
            for (std::size_t people : {1u, 2u}) {
                SCOPED_TRACE(std::string(sourceName) + " " + ruleName + " " +
                             std::to_string(people));
                const PlanInputs inputs = WithPeople(FullPlan(source, rule, variant++), people);
                const QString name = dir.file(QStringLiteral("%1.qplan").arg(variant));
                plan::WritePlan(name, inputs);
                const PlanInputs read = plan::ReadPlan(name);
                // On a mismatch, the message shows the text that the inputs write.
                EXPECT_TRUE(read == inputs) << plan::PlanBytes(inputs).toStdString();
                // The read plan writes the very bytes the inputs wrote, so nothing read back
                // differs in how it would be saved, down to a number's digits.
                EXPECT_EQ(plan::PlanBytes(read), plan::PlanBytes(inputs));
            }
}

// The model runs the plan's people and benefits as the plan holds them.
TEST(PlanPeople, ThePeopleAndBenefitsGoToTheModel) {
    const PlanInputs inputs =
        WithPeople(FullPlan(plan::SourceKind::History, plan::SpendingRule::Same, 0), 2);
    // ToRun turns the saved inputs into what the model runs. People and income, benefits included,
    // must pass through unchanged and in the same order.
    const plan::RunInputs run = plan::ToRun(inputs);
    EXPECT_TRUE(run.plan.people == inputs.people);
    EXPECT_TRUE(run.plan.income == inputs.income);
}

// The version is the oldest that holds the plan: a plan without people or benefits keeps the
// bytes it always had (and opens in a Quimbly that knows only version 1).
TEST(PlanPeople, OnlyAPlanWithPeopleOrBenefitsIsVersion2) {
    // This is variant 1 of FullPlan before any people are added. The checks below need it to hold
    // no person and no benefit item.
    const PlanInputs plain = FullPlan(plan::SourceKind::History, plan::SpendingRule::Same, 1);
    const QByteArray plainBytes = plan::PlanBytes(plain);
    // The newline and the four-space indent pin the match to the top-level key, the way the writer
    // sets it out.
    EXPECT_TRUE(plainBytes.contains("\n    \"version\": 1,\n"));
    EXPECT_FALSE(plainBytes.contains("people"));
    // Parsing these bytes and writing them again gives the same bytes back.
    EXPECT_EQ(plan::PlanBytes(plan::ParsePlan(plainBytes, "plain.qplan")), plainBytes);

    PlanInputs people = plain;
    // One person with no benefit is already enough to make the plan version 2.
    people.people = {{65, 88, 10}};
    EXPECT_TRUE(plan::PlanBytes(people).contains("\n    \"version\": 2,\n"));
    // People without benefits, and (in the writer's text, unchecked) a benefit without people.
    EXPECT_TRUE(plan::ParsePlan(plan::PlanBytes(people), "p.qplan") == people);
    // This is a benefit item with no people. PlanBytes still writes it as version 2 text, though
    // PlanFault refuses such a plan (see the "a benefit of no one" case below), so it is not read
    // back here.
    PlanInputs benefit = plain;
    benefit.income = {BenefitItem("SS", 1000, 67, 67, 1)};
    EXPECT_TRUE(plan::PlanBytes(benefit).contains("\n    \"version\": 2,\n"));
    // A version 2 plan whose people were all taken out is version 1 again.
    people.people.clear();
    // With its people cleared, the plan writes byte for byte the version 1 text of `plain`: the
    // version follows what the plan holds, not where it came from.
    EXPECT_EQ(plan::PlanBytes(people), plainBytes);
}

// Only A, W, N, the people and the income are set. The other lines of the expected text are
// PlanInputs' defaults, for example sigma 12, paths 10000, seed 1, stocks 75 and target 90.
TEST(PlanPeople, TheTextOfVersion2) {
    PlanInputs p;
    p.A = 1000000;
    p.W = 40000;
    p.N = 30;
    p.people = {{65, 88, 10}, {63, 91.5, 9}};
    // First a plain item in the order {name, amount, first_year, last_year, rises_with_prices},
    // then a benefit for person 2. In the text the plain item carries no "kind", while the benefit
    // has "kind": "benefit" and no years.
    p.income = {{"Pension", 18000, 8, 30, true}, BenefitItem("Social Security", 24000, 67, 70, 2)};
    // "people" is written after "ceiling" and before "income", and the whole text ends with a
    // newline after the closing brace.
    const char* expected = R"({
    "format": "quimbly-plan",
    "version": 2,
    "A": 1000000,
    "W": 40000,
    "R": 0,
    "I": 0,
    "N": 30,
    "source": "lognormal",
    "sigma": 12,
    "paths": 10000,
    "seed": 1,
    "returns_file": "",
    "stocks": 75,
    "fee": 0,
    "target": 90,
    "rule": "same",
    "floor": 0,
    "ceiling": 0,
    "people": [
        {
            "age": 65,
            "mode": 88,
            "dispersion": 10
        },
        {
            "age": 63,
            "mode": 91.5,
            "dispersion": 9
        }
    ],
    "income": [
        {
            "name": "Pension",
            "amount": 18000,
            "first_year": 8,
            "last_year": 30,
            "rises_with_prices": true
        },
        {
            "name": "Social Security",
            "kind": "benefit",
            "amount": 24000,
            "full_retirement_age": 67,
            "claim_age": 70,
            "person": 2
        }
    ]
}
)";
    EXPECT_EQ(plan::PlanBytes(p).toStdString(), expected);
    // Another reader finds the people and the benefit under their keys.
    const QJsonObject o = QJsonDocument::fromJson(plan::PlanBytes(p)).object();
    // 91.5 is exact as a double, so == can compare it.
    EXPECT_EQ(o.value("people").toArray().at(1).toObject().value("mode").toDouble(), 91.5);
    EXPECT_EQ(o.value("income").toArray().at(1).toObject().value("claim_age").toDouble(), 70);
}

// What a person writes by hand: the defaults of what is left out.
TEST(PlanPeople, LeftOutFieldsTakeTheirDefaults) {
    // Tests the defaults of a hand-written plan. A person given only an age gets mode 88 and
    // dispersion 10. A benefit without full_retirement_age or person gets 67 and person 1. An
    // explicit "kind": "income" reads as a plain item, whose rises_with_prices is true when left
    // out.
    const PlanInputs read =
        plan::ParsePlan(Plan2(R"(, "N": 30, "people": [{"age": 70}, {"age": 66, "dispersion": 8.5}],
                  "income": [{"name": "SS", "kind": "benefit", "amount": 20000, "claim_age": 68},
                             {"name": "Job", "kind": "income", "amount": 5000, "first_year": 1,
                              "last_year": 2}]})"),
                        "hand.qplan");
    // ASSERT rather than EXPECT, so the indexing below never runs on a shorter vector.
    ASSERT_EQ(read.people.size(), 2u);
    EXPECT_TRUE(read.people[0] == (plan::Person{70, 88, 10}));
    EXPECT_TRUE(read.people[1] == (plan::Person{66, 88, 8.5}));
    ASSERT_EQ(read.income.size(), 2u);
    EXPECT_TRUE(read.income[0] == BenefitItem("SS", 20000, 67, 68, 1));
    EXPECT_TRUE(read.income[1] == (plan::IncomeItem{"Job", 5000, 1, 2, true}));
    // Version 2 without any of its fields is a plan like version 1's.
    EXPECT_TRUE(plan::ParsePlan(Plan2("}"), "empty.qplan") == PlanInputs{});
}

// Each case is parsed and must fail with the table's reason, after the prefix that names
// bad.qplan.
TEST(PlanPeople, EachFaultInAPersonOrABenefitNamesTheField) {
    const std::string ages = "a whole number from 20 to 110";
    // Makes a version 2 plan with one person aged 65 and one benefit item named SS, and places
    // `fields` before the item's closing brace. The std::string temporary lasts to the end of the
    // full expression, and Plan2 builds its QByteArray within that expression.
    const auto benefit = [](const char* fields) {
        return Plan2((std::string(R"(, "people": [{"age": 65}], "income": [{"name": "SS", )") +
                      R"("kind": "benefit", )" + fields + "}]}")
                         .c_str());
    };
    // The "person 2 of one" and "no people" cases differ only in the count the message gives, 1
    // against none. "no people" also shows that a benefit without "person" names person 1. The
    // range cases sit one step past each edge: age 19 and 111, claim age 61 and 71, mode 49.9,
    // dispersion 20.1.
    const struct {
        const char* what;
        QByteArray bytes;
        std::string reason;
    } cases[] = {
        {"people in version 1", Plan(R"(, "people": [{"age": 65}]})"),
         R"("people" is not a field of a plan of version 1; plans of version 2 hold it)"},
        {"a kind in version 1",
         Plan(R"(, "income": [{"name": "a", "kind": "income", "amount": 1, "first_year": 1, )"
              R"("last_year": 1}]})"),
         R"(income item 1: "kind" is not a field of an income item of a plan of version 1; plans of version 2 hold it)"},
        {"people an object", Plan2(R"(, "people": {"age": 65}})"),
         R"("people" is an object, not an array)"},
        {"three people", Plan2(R"(, "people": [{"age": 65}, {"age": 64}, {"age": 30}]})"),
         R"("people" has 3 people; a plan holds at most 2)"},
        {"person a number", Plan2(R"(, "people": [65]})"),
         "person 1: it is a number, not an object"},
        {"age missing", Plan2(R"(, "people": [{"mode": 90}]})"), R"(person 1: "age" is missing)"},
        {"age too young", Plan2(R"(, "people": [{"age": 65}, {"age": 19}]})"),
         R"(person 2: "age" 19 is out of range; give )" + ages},
        {"age too old", Plan2(R"(, "people": [{"age": 111}]})"),
         R"(person 1: "age" 111 is out of range; give )" + ages},
        {"age not whole", Plan2(R"(, "people": [{"age": 65.5}]})"),
         R"(person 1: "age" 65.5 is not a whole number; give )" + ages},
        {"age a string", Plan2(R"(, "people": [{"age": "65"}]})"),
         R"(person 1: "age" is a string, not a number)"},
        {"mode too low", Plan2(R"(, "people": [{"age": 65, "mode": 49.9}]})"),
         R"(person 1: "mode" 49.9 is out of range; give a number from 50.0 to 120.0 with at most 1 decimal)"},
        {"mode two decimals", Plan2(R"(, "people": [{"age": 65, "mode": 88.25}]})"),
         R"(person 1: "mode" 88.25 has more than 1 decimal; give a number from 50.0 to 120.0 with at most 1 decimal)"},
        {"dispersion too high", Plan2(R"(, "people": [{"age": 65, "dispersion": 20.1}]})"),
         R"(person 1: "dispersion" 20.1 is out of range; give a number from 1.0 to 20.0 with at most 1 decimal)"},
        {"person key unknown", Plan2(R"(, "people": [{"age": 65, "sex": "f"}]})"),
         R"(person 1: "sex" is not a field of a person)"},
        {"kind unknown", Plan2(R"(, "income": [{"name": "a", "kind": "pension", "amount": 1}]})"),
         R"(income item 1: "kind" "pension" is none of "income", "benefit")"},
        {"claim age missing", benefit(R"("amount": 1000)"),
         R"(income item 1: "claim_age" is missing)"},
        {"claim age 61", benefit(R"("amount": 1000, "claim_age": 61)"),
         R"(income item 1: "claim_age" 61 is out of range; give a whole number from 62 to 70)"},
        {"claim age 71", benefit(R"("amount": 1000, "claim_age": 71)"),
         R"(income item 1: "claim_age" 71 is out of range; give a whole number from 62 to 70)"},
        {"full age 68", benefit(R"("amount": 1000, "claim_age": 70, "full_retirement_age": 68)"),
         R"(income item 1: "full_retirement_age" 68 is out of range; give a whole number from 65 to 67)"},
        {"amount below zero", benefit(R"("amount": -1, "claim_age": 70)"),
         R"(income item 1: "amount" -1 is out of range; give a number from 0.00 to 9999999999.99 with at most 2 decimals)"},
        {"amount missing", benefit(R"("claim_age": 70)"), R"(income item 1: "amount" is missing)"},
        {"person 3", benefit(R"("amount": 1000, "claim_age": 70, "person": 3)"),
         R"(income item 1: "person" 3 is out of range; give a whole number from 1 to 2)"},
        {"person 2 of one", benefit(R"("amount": 1000, "claim_age": 70, "person": 2)"),
         R"(income item 1: "person" 2 is not one of the plan's people; it has 1)"},
        {"no people",
         Plan2(R"(, "income": [{"name": "SS", "kind": "benefit", "amount": 1, "claim_age": 70}]})"),
         R"(income item 1: "person" 1 is not one of the plan's people; it has none)"},
        {"a benefit's years", benefit(R"("amount": 1000, "claim_age": 70, "first_year": 1)"),
         R"(income item 1: "first_year" is not a field of a benefit item)"},
        {"a benefit's name",
         Plan2(R"(, "people": [{"age": 65}], "income": [{"name": "", "kind": "benefit", )"
               R"("amount": 1000, "claim_age": 70}]})"),
         R"(income item 1: "name" is empty)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseError(c.bytes), "Cannot read plan file \"bad.qplan\": " + c.reason);
    }
}

// The writer refuses what the reader would: every plan written opens again.
TEST(PlanPeople, InputsAPlanCannotHoldAreNotWritten) {
    // One ScopedWorkDir serves every case, and every case writes to the same name. A file left by
    // one case would therefore fail the existence check of every later case.
    testing_support::ScopedWorkDir dir;
    PlanInputs p;
    p.N = 30;
    p.people = {{65, 88, 10}};
    const struct {
        const char* what;
        std::vector<plan::Person> people;
        std::vector<plan::IncomeItem> income;
        std::string reason;
    } cases[] = {
        {"three people",
         {{65, 88, 10}, {60, 88, 10}, {60, 88, 10}},
         {},
         R"("people" has 3 people; a plan holds at most 2)"},
        {"a young person",
         {{65, 88, 10}, {12, 88, 10}},
         {},
         R"(person 2: "age" 12 is out of range; give a whole number from 20 to 110)"},
        {"a benefit of no one",
         {},
         {BenefitItem("SS", 1, 67, 67, 1)},
         R"(income item 1: "person" 1 is not one of the plan's people; it has none)"},
        {"claimed at 75",
         {{65, 88, 10}},
         {BenefitItem("SS", 1, 67, 75, 1)},
         R"(income item 1: "claim_age" 75 is out of range; give a whole number from 62 to 70)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces both people and income whole, so nothing carries over from the case
        // before.
        p.people = c.people;
        p.income = c.income;
        // PlanFault gives the bare reason, in the same words the reader uses for the same fault
        // but without the "Cannot read plan file" prefix.
        EXPECT_EQ(plan::PlanFault(p), c.reason);
        const QString name = dir.file("refused.qplan");
        // A refused write throws PlanError and leaves no file at the name, so no plan that could
        // not be read back is ever written.
        EXPECT_THROW(plan::WritePlan(name, p), plan::PlanError);
        EXPECT_FALSE(QFile::exists(name));
    }
}

} // namespace
