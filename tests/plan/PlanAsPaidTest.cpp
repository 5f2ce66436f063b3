// SPDX-License-Identifier: GPL-3.0-or-later
// Plan files of version 3: an income item whose amount is what is paid in its first year comes
// back whole with every source and rule; only a plan with such an item is version 3 (every
// other plan keeps its bytes); an older version naming the field is refused by name.

#include "plan/PlanFile.h"
#include "plan/PlanNames.h"
#include "plan/PlanRun.h"
#include "tests/plan/PlanSamples.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>

using plan::PlanInputs;
using plan_tests::FullPlan;
using plan_tests::ParseError;

namespace {

PlanInputs WithAsPaid(PlanInputs p) {
    p.income.push_back({"Pension", 20000, 5, std::max(5, p.N), true});
    p.income.back().amountAsPaid = true;
    return p;
}

TEST(PlanAsPaid, AnItemAsPaidComesBackWholeWithEverySourceAndRule) {
    int variant = 0;
    for (const auto& [source, sourceName] : plan::SourceNames)
        for (const auto& [rule, ruleName] : plan::RuleNames) {
            SCOPED_TRACE(std::string(sourceName) + " " + ruleName);
            const PlanInputs inputs = WithAsPaid(FullPlan(source, rule, variant++));
            ASSERT_GE(inputs.N, 5);
            const QByteArray bytes = plan::PlanBytes(inputs);
            EXPECT_TRUE(bytes.contains("\n    \"version\": 3,\n")) << bytes.toStdString();
            const PlanInputs read = plan::ParsePlan(bytes, "asPaid.qplan");
            EXPECT_TRUE(read == inputs) << bytes.toStdString();
            EXPECT_TRUE(read.income.back().amountAsPaid);
            EXPECT_EQ(plan::PlanBytes(read), bytes);
        }
}

// Only an item as paid makes a plan version 3; every ordinary item of it then says which it is,
// and a plan without one keeps the bytes it had.
TEST(PlanAsPaid, OnlyAPlanWithAnItemAsPaidIsVersion3) {
    const PlanInputs plain = FullPlan(plan::SourceKind::History, plan::SpendingRule::Same, 1);
    ASSERT_FALSE(plain.income.empty());
    const QByteArray plainBytes = plan::PlanBytes(plain);
    EXPECT_TRUE(plainBytes.contains("\n    \"version\": 1,\n"));
    EXPECT_FALSE(plainBytes.contains("amount_as_paid"));

    const PlanInputs asPaid = WithAsPaid(plain);
    const QJsonObject o = QJsonDocument::fromJson(plan::PlanBytes(asPaid)).object();
    EXPECT_EQ(o.value("version").toInt(), 3);
    const QJsonArray items = o.value("income").toArray();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(asPaid.income.size()));
    for (qsizetype k = 0; k < items.size(); ++k)
        EXPECT_EQ(items[k].toObject().value("amount_as_paid").toBool(),
                  k == items.size() - 1) // the one as paid
            << k;
    EXPECT_EQ(items.last().toObject().keys().size(), 6);

    // Taken out again: the plan's old bytes.
    PlanInputs back = asPaid;
    back.income.pop_back();
    EXPECT_EQ(plan::PlanBytes(back), plainBytes);
    // Left out of an item of version 3, it is first-year money.
    const QByteArray written = R"({"format": "quimbly-plan", "version": 3, "N": 30, "income": [
        {"name": "Pension", "amount": 20000, "first_year": 5, "last_year": 30}]})";
    EXPECT_FALSE(plan::ParsePlan(written, "v3.qplan").income.at(0).amountAsPaid);
}

TEST(PlanAsPaid, AnOlderVersionNamingTheFieldIsRefusedByName) {
    for (const char* version : {"1", "2"}) {
        SCOPED_TRACE(version);
        const QByteArray bytes = QByteArray(R"({"format": "quimbly-plan", "version": )") + version +
                                 R"(, "N": 30, "income": [{"name": "Pension", "amount": 20000,
            "first_year": 5, "last_year": 30, "amount_as_paid": true}]})";
        EXPECT_EQ(ParseError(bytes),
                  std::string("Cannot read plan file \"bad.qplan\": income item 1: "
                              "\"amount_as_paid\" is not a field of an income item of a plan of "
                              "version ") +
                      version + "; plans of version 3 hold it");
    }
    EXPECT_EQ(ParseError(R"({"format": "quimbly-plan", "version": 3, "N": 30, "income": [
        {"name": "P", "amount": 1, "first_year": 5, "last_year": 30, "amount_as_paid": 1}]})"),
              "Cannot read plan file \"bad.qplan\": income item 1: \"amount_as_paid\" is a "
              "number, not a boolean");
}

// The plan goes to the model with the item as it is.
TEST(PlanAsPaid, TheItemGoesToTheModelAsPaid) {
    const PlanInputs inputs =
        WithAsPaid(FullPlan(plan::SourceKind::Lognormal, plan::SpendingRule::Same, 0));
    const plan::RunInputs run = plan::ToRun(inputs);
    ASSERT_FALSE(run.plan.income.empty());
    EXPECT_TRUE(run.plan.income.back().amountAsPaid);
    EXPECT_EQ(run.plan.income.back().amount, 20000);
}

} // namespace
