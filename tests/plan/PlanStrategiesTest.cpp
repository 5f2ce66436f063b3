// SPDX-License-Identifier: GPL-3.0-or-later
// Plan files with the strategies people compare: the CAPE-based rule's a and b, the 95 % rule,
// a glide path's end share, a range of years and a resampled history come back whole in plans
// of version 3; a plan without them is written as it always was; a bad value or a field that
// versions 1 and 2 do not know is refused naming the file and the field; and the plan's values go
// to the model.

#include "plan/PlanFields.h"
#include "plan/PlanFile.h"
#include "plan/PlanNames.h"
#include "plan/PlanRun.h"
#include "tests/common/TestSupport.h"
#include "tests/plan/PlanSamples.h"

#include <gtest/gtest.h>

#include <string>

using plan::PlanInputs;
using plan::SourceKind;
using plan::SpendingRule;
using plan_tests::FullPlan;

namespace {

std::string ParseError(const QByteArray& bytes) {
    try {
        plan::ParsePlan(bytes, "bad.qplan");
    } catch (const plan::PlanError& e) {
        return e.what();
    }
    return {};
}

// A full plan using every strategy its source allows.
PlanInputs WithStrategies(SourceKind source, SpendingRule rule, int variant) {
    PlanInputs p = FullPlan(source, rule, variant);
    p.capeA = 1.25 + variant * 0.01;
    p.capeB = 0.75;
    p.stockShareEnd = 30 + variant % 50;
    p.years = {1900 + variant, 2010};
    if (source != SourceKind::Lognormal)
        p.bootstrap = 1 + variant % 50;
    return p;
}

TEST(PlanStrategies, EveryStrategyComesBackWholeWithEverySourceAndRule) {
    testing_support::ScopedWorkDir dir;
    int variant = 0;
    for (const auto& [source, sourceName] : plan::SourceNames)
        for (const auto& [rule, ruleName] : plan::RuleNames)
            for (bool strategies : {false, true}) {
                SCOPED_TRACE(std::string(sourceName) + " " + ruleName);
                const PlanInputs inputs = strategies ? WithStrategies(source, rule, variant)
                                                     : FullPlan(source, rule, variant);
                ++variant;
                const QString name = dir.file(QStringLiteral("%1.qplan").arg(variant));
                plan::WritePlan(name, inputs);
                const PlanInputs read = plan::ReadPlan(name);
                EXPECT_TRUE(read == inputs) << plan::PlanBytes(inputs).toStdString();
                EXPECT_EQ(plan::PlanBytes(read), plan::PlanBytes(inputs));
                // Only the new rules and the strategies need version 3.
                const bool newer = strategies || !plan::RuleOfVersion1(rule);
                EXPECT_EQ(plan::PlanVersionOf(inputs), newer ? 3 : 1);
            }
}

// Each field where a person reads it: the range and the resampling after the returns file,
// the end share after the stock share, a and b after the rule; a plan using none of them has
// none of their keys, and a and b are written with the CAPE-based rule even at their defaults.
TEST(PlanStrategies, TheTextOfTheStrategies) {
    PlanInputs p;
    p.A = 1000000;
    p.W = 40000;
    p.N = 30;
    p.source = SourceKind::History;
    p.years = {1926, 2000};
    p.bootstrap = 12;
    p.stockShare = 90;
    p.stockShareEnd = 40;
    p.rule = SpendingRule::Cape;
    p.floor = 30000;
    const char* expected = R"({
    "format": "quimbly-plan",
    "version": 3,
    "A": 1000000,
    "W": 40000,
    "R": 0,
    "I": 0,
    "N": 30,
    "source": "history",
    "sigma": 12,
    "paths": 10000,
    "seed": 1,
    "returns_file": "",
    "from": 1926,
    "to": 2000,
    "bootstrap": 12,
    "stocks": 90,
    "stocks_end": 40,
    "fee": 0,
    "target": 90,
    "rule": "cape",
    "cape_a": 1.5,
    "cape_b": 0.5,
    "floor": 30000,
    "ceiling": 0,
    "people": [],
    "income": []
}
)";
    EXPECT_EQ(plan::PlanBytes(p).toStdString(), expected);

    // The 95 % rule alone: version 3, and nothing else new.
    PlanInputs ninetyFive;
    ninetyFive.rule = SpendingRule::NinetyFive;
    const std::string text = plan::PlanBytes(ninetyFive).toStdString();
    EXPECT_NE(text.find("\"version\": 3,"), std::string::npos);
    EXPECT_NE(text.find("\"rule\": \"ninetyfive\","), std::string::npos);
    for (const char* key : {"from", "to", "bootstrap", "stocks_end", "cape_a", "cape_b"})
        EXPECT_EQ(text.find(std::string("\"") + key + "\""), std::string::npos) << key;
    // Taking the strategies out again gives the bytes of version 1 back.
    PlanInputs undone = p;
    undone.years = {};
    undone.bootstrap.reset();
    undone.stockShareEnd.reset();
    undone.rule = SpendingRule::Percent;
    PlanInputs plain;
    plain.A = 1000000;
    plain.W = 40000;
    plain.N = 30;
    plain.source = SourceKind::History;
    plain.stockShare = 90;
    plain.rule = SpendingRule::Percent;
    plain.floor = 30000;
    EXPECT_EQ(plan::PlanBytes(undone), plan::PlanBytes(plain));
    EXPECT_NE(plan::PlanBytes(undone).indexOf("\"version\": 1,"), -1);
    // A range with only one end keeps only that end.
    plain.years = {std::nullopt, 1999};
    EXPECT_TRUE(plan::ParsePlan(plan::PlanBytes(plain), "p.qplan") == plain);
    EXPECT_EQ(plan::PlanBytes(plain).indexOf("\"from\""), -1);
}

QByteArray Plan3(const char* rest) {
    return QByteArray(R"({"format": "quimbly-plan", "version": 3)") + rest;
}

TEST(PlanStrategies, EachFaultNamesTheFileAndTheField) {
    const struct {
        const char* what;
        QByteArray bytes;
        std::string reason;
    } cases[] = {
        {"cape_a below", Plan3(R"(, "rule": "cape", "cape_a": -0.5})"),
         R"("cape_a" -0.5 is out of range; give a number from 0.00 to 9.99 with at most 2 decimals)"},
        {"cape_b above", Plan3(R"(, "cape_b": 10})"),
         R"("cape_b" 10 is out of range; give a number from 0.00 to 9.99 with at most 2 decimals)"},
        {"cape_b three decimals, as written", Plan3(R"(, "cape_b": 0.125E0})"),
         R"("cape_b" 0.125E0 has more than 2 decimals; give a number from 0.00 to 9.99 with at most 2 decimals)"},
        {"cape_a a string", Plan3(R"(, "cape_a": "1.5"})"),
         R"("cape_a" is a string, not a number)"},
        {"stocks_end above", Plan3(R"(, "stocks_end": 101})"),
         R"("stocks_end" 101 is out of range; give a whole number from 0 to 100)"},
        {"stocks_end not whole", Plan3(R"(, "stocks_end": 33.3})"),
         R"("stocks_end" 33.3 is not a whole number; give a whole number from 0 to 100)"},
        {"bootstrap zero", Plan3(R"(, "source": "history", "bootstrap": 0})"),
         R"("bootstrap" 0 is out of range; give a whole number from 1 to 50)"},
        {"bootstrap 51", Plan3(R"(, "source": "file", "bootstrap": 51})"),
         R"("bootstrap" 51 is out of range; give a whole number from 1 to 50)"},
        {"bootstrap with the lognormal model", Plan3(R"(, "bootstrap": 10})"),
         R"("bootstrap" resamples a historical source; the source "lognormal" has none)"},
        {"from not whole", Plan3(R"(, "from": 1926.5})"),
         R"("from" 1926.5 is not a whole number; give a whole number from 0 to 9999)"},
        {"to below zero", Plan3(R"(, "to": -1})"),
         R"("to" -1 is out of range; give a whole number from 0 to 9999)"},
        {"from after to", Plan3(R"(, "from": 2000, "to": 1999})"),
         R"("from" 2000 is after "to" 1999)"},
        {"bootstrap twice", Plan3(R"(, "source": "history", "bootstrap": 5, "bootstrap": 6})"),
         R"("bootstrap" is given twice; a field may be given once)"},
        // Version 1 knows none of them.
        {"version 1 with an end share", plan_tests::Plan(R"(, "stocks_end": 50})"),
         R"("stocks_end" is not a field of a plan of version 1; plans of version 3 hold it)"},
        {"version 1 with a range", plan_tests::Plan(R"(, "from": 1926})"),
         R"("from" is not a field of a plan of version 1; plans of version 3 hold it)"},
        {"version 1 with the 95 % rule", plan_tests::Plan(R"(, "rule": "ninetyfive"})"),
         R"("rule" "ninetyfive" is not a rule of a plan of version 1; plans of version 3 hold it)"},
        // Nor does version 2, which an earlier Quimbly wrote with people and benefits.
        {"version 2 with a bootstrap",
         QByteArray(R"({"format": "quimbly-plan", "version": 2, "source": "history", "bootstrap": 5})"),
         R"("bootstrap" is not a field of a plan of version 2; plans of version 3 hold it)"},
        {"version 2 with the CAPE rule",
         QByteArray(R"({"format": "quimbly-plan", "version": 2, "rule": "cape"})"),
         R"("rule" "cape" is not a rule of a plan of version 2; plans of version 3 hold it)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseError(c.bytes), "Cannot read plan file \"bad.qplan\": " + c.reason);
    }
    // Their edges are taken.
    const PlanInputs edges = plan::ParsePlan(
        Plan3(R"(, "source": "file", "returns_file": "r.csv", "bootstrap": 50, "from": 0,)"
              R"( "to": 9999, "stocks_end": 0, "cape_a": 9.99, "cape_b": 0})"),
        "edges.qplan");
    EXPECT_EQ(edges.bootstrap, 50);
    EXPECT_EQ(edges.years.from, 0);
    EXPECT_EQ(edges.years.to, 9999);
    EXPECT_EQ(edges.stockShareEnd, 0.0);
    EXPECT_EQ(edges.capeA, 9.99);
    EXPECT_EQ(edges.capeB, 0.0);
}

// The model gets what the plan holds: a and b, the end share, the blocks with the plan's
// paths and seed, the rows of the range; the lognormal model none of the table's.
TEST(PlanStrategies, TheStrategiesGoToTheModel) {
    PlanInputs p = WithStrategies(SourceKind::History, SpendingRule::Cape, 3);
    p.years = {1930, 1999};
    p.N = 25;
    const plan::RunInputs run = plan::ToRun(p);
    EXPECT_EQ(run.plan.rule, SpendingRule::Cape);
    EXPECT_EQ(run.plan.capeA, p.capeA);
    EXPECT_EQ(run.plan.capeB, p.capeB);
    EXPECT_EQ(run.source.stockShareEnd, p.stockShareEnd);
    EXPECT_EQ(run.source.blockYears, p.bootstrap);
    EXPECT_EQ(run.source.paths, p.paths);
    EXPECT_EQ(run.source.seed, p.seed);
    ASSERT_TRUE(run.source.history.has_value());
    EXPECT_EQ(run.source.history->years.front().year, 1930);
    EXPECT_EQ(run.source.history->years.back().year, 1999);

    PlanInputs lognormal = WithStrategies(SourceKind::Lognormal, SpendingRule::NinetyFive, 3);
    const plan::RunInputs model = plan::ToRun(lognormal);
    EXPECT_FALSE(model.source.history.has_value());
    EXPECT_FALSE(model.source.blockYears.has_value());
    EXPECT_EQ(model.plan.rule, SpendingRule::NinetyFive);
}

} // namespace
