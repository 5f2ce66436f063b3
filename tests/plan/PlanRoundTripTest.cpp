// SPDX-License-Identifier: GPL-3.0-or-later
// A plan saved and opened again gives the same inputs, every field, with each source and each
// rule; the file is the JSON a person and another program read as the same figures.

#include "plan/PlanFile.h"
#include "plan/PlanNames.h"
#include "plan/Utf8Text.h"
#include "tests/common/TestSupport.h"
#include "tests/plan/PlanSamples.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using plan::PlanInputs;
using plan::SourceKind;
using plan::SpendingRule;
using plan_tests::FullPlan;
using plan_tests::Plan;

namespace {

QByteArray Contents(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(PlanRoundTrip, EverySourceAndRuleComesBackWhole) {
    testing_support::ScopedWorkDir dir;
    int variant = 0;
    for (const auto& [source, sourceName] : plan::SourceNames)
        for (const auto& [rule, ruleName] : plan::RuleNames) {
            SCOPED_TRACE(std::string(sourceName) + " " + ruleName);
            const PlanInputs inputs = FullPlan(source, rule, variant++);
            const QString name = dir.file(QStringLiteral("%1-%2.qplan").arg(sourceName, ruleName));
            plan::WritePlan(name, inputs);
            const PlanInputs read = plan::ReadPlan(name);
            EXPECT_TRUE(read == inputs) << Contents(name).toStdString();
            EXPECT_TRUE(plan::ParsePlan(plan::PlanBytes(inputs), name) == inputs);
        }
}

// Another JSON reader finds every field under its key with its value: the file says what the
// plan holds, not merely something this program reads back.
TEST(PlanRoundTrip, AnotherReaderFindsEveryFieldUnderItsKey) {
    const PlanInputs p = FullPlan(SourceKind::File, SpendingRule::Guardrails, 3);
    QJsonParseError error{};
    const QJsonObject o = QJsonDocument::fromJson(plan::PlanBytes(p), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(o.value("format").toString(), "quimbly-plan");
    EXPECT_EQ(o.value("version").toDouble(), 1);
    const std::pair<const char*, double> numbers[] = {
        {"A", p.A},
        {"W", p.W},
        {"R", p.R},
        {"I", p.I},
        {"N", p.N},
        {"sigma", p.sigma},
        {"paths", double(p.paths)},
        {"seed", double(p.seed)},
        {"stocks", p.stockShare},
        {"fee", p.feePercent},
        {"target", p.targetPercent},
        {"floor", p.floor},
        {"ceiling", p.ceiling},
    };
    for (const auto& [key, value] : numbers) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(o.value(key).isDouble());
        EXPECT_EQ(o.value(key).toDouble(), value);
    }
    EXPECT_EQ(o.value("source").toString(), "file");
    EXPECT_EQ(o.value("rule").toString(), "guardrails");
    EXPECT_EQ(o.value("returns_file").toString().toStdString(), p.returnsFile);
    const QJsonArray income = o.value("income").toArray();
    ASSERT_EQ(income.size(), 3);
    for (qsizetype k = 0; k < income.size(); ++k) {
        SCOPED_TRACE(k);
        const QJsonObject item = income.at(k).toObject();
        const plan::IncomeItem& expected = p.income[static_cast<std::size_t>(k)];
        EXPECT_EQ(item.value("name").toString().toStdString(), expected.name);
        EXPECT_EQ(item.value("amount").toDouble(), expected.amount);
        EXPECT_EQ(item.value("first_year").toDouble(), expected.firstYear);
        EXPECT_EQ(item.value("last_year").toDouble(), expected.lastYear);
        EXPECT_EQ(item.value("rises_with_prices").toBool(), expected.risesWithPrices);
        EXPECT_EQ(item.size(), 5);
    }
    EXPECT_EQ(o.size(), 19);
}

// The file's text as a person sees it: keys in the window's order, four-space indents, plain
// decimals, one newline at the end.
TEST(PlanRoundTrip, TheTextIsIndentedInTheWindowsOrder) {
    PlanInputs p;
    p.A = 1000000;
    p.W = 40000;
    p.R = 6;
    p.I = 3;
    p.N = 30;
    p.source = SourceKind::History;
    p.stockShare = 60;
    p.feePercent = 0.25;
    p.rule = SpendingRule::Guardrails;
    p.floor = 30000;
    p.income = {{"Pension", 18000, 8, 30, true}};
    const char* expected = R"({
    "format": "quimbly-plan",
    "version": 1,
    "A": 1000000,
    "W": 40000,
    "R": 6,
    "I": 3,
    "N": 30,
    "source": "history",
    "sigma": 12,
    "paths": 10000,
    "seed": 1,
    "returns_file": "",
    "stocks": 60,
    "fee": 0.25,
    "target": 90,
    "rule": "guardrails",
    "floor": 30000,
    "ceiling": 0,
    "income": [
        {
            "name": "Pension",
            "amount": 18000,
            "first_year": 8,
            "last_year": 30,
            "rises_with_prices": true
        }
    ]
}
)";
    EXPECT_EQ(plan::PlanBytes(p).toStdString(), expected);
    EXPECT_TRUE(plan::PlanBytes(PlanInputs{}).contains("\"income\": []\n}\n"));
}

// The significant digits of a plain decimal ("0.0000001" has 1, "9999999999.99" has 12).
int SignificantDigits(std::string text) {
    std::string digits;
    for (const char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 1;
    const auto last = digits.find_last_not_of('0');
    return static_cast<int>(last - first + 1);
}

// The fewest significant digits that read back as `value`, by trying every count.
int FewestDigits(double value) {
    for (int p = 1; p <= 17; ++p) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*e", p - 1, value);
        if (std::strtod(text, nullptr) == value)
            return p;
    }
    return 17;
}

TEST(PlanRoundTrip, NumbersAreTheShortestPlainDecimalThatReadsBack) {
    const double values[] = {0.1,   1e-7, 9999999999.99, 0.1 + 0.2, 1.0 / 3,
                             -9.99, 1e22, 5e-324,        123456.78, 1000000};
    for (const double value : values) {
        SCOPED_TRACE(value);
        PlanInputs p;
        p.R = value; // not a plan's value for most of them: the text is not checked
        const std::string text = plan::PlanBytes(p).toStdString();
        const auto start = text.find("\"R\": ") + 5;
        const std::string number = text.substr(start, text.find(',', start) - start);
        EXPECT_EQ(number.find_first_not_of("-0123456789."), std::string::npos) << number;
        EXPECT_EQ(std::strtod(number.c_str(), nullptr), value) << number;
        EXPECT_EQ(SignificantDigits(number), FewestDigits(value)) << number;
        // Qt's reader takes the text as the same double.
        EXPECT_EQ(QJsonDocument::fromJson(plan::PlanBytes(p)).object().value("R").toDouble(),
                  value);
    }
    const auto withR = [](double r) {
        PlanInputs p;
        p.R = r;
        return plan::PlanBytes(p);
    };
    EXPECT_TRUE(withR(9999999999.99).contains("\"R\": 9999999999.99,"));
    EXPECT_TRUE(withR(0.1).contains("\"R\": 0.1,"));
    EXPECT_TRUE(withR(1e-7).contains("\"R\": 0.0000001,"));
}

TEST(PlanRoundTrip, TheLocaleNeverChangesTheNumbers) {
    const PlanInputs p = FullPlan(SourceKind::Lognormal, SpendingRule::Percent, 0);
    const QByteArray before = plan::PlanBytes(p);
    // A locale whose decimal separator is a comma (scripts/setup makes it).
    const std::string kept = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const std::string point = std::localeconv()->decimal_point;
    const QByteArray during = plan::PlanBytes(p);
    const PlanInputs read = plan::ParsePlan(during, "locale.qplan");
    std::setlocale(LC_ALL, kept.c_str());
    EXPECT_EQ(point, ",");
    EXPECT_EQ(during, before);
    EXPECT_TRUE(read == p);
}

// A script writes only what it changes; the rest is the window's defaults.
TEST(PlanRoundTrip, AFieldLeftOutTakesItsDefault) {
    const PlanInputs read = plan::ParsePlan(Plan(R"(, "W": 40000, "N": 10, "rule": "percent",
                "income": [{"name": "Roof", "amount": -25000, "first_year": 5, "last_year": 5}]})"),
                                            "small.qplan");
    PlanInputs expected;
    expected.W = 40000;
    expected.N = 10;
    expected.rule = SpendingRule::Percent;
    expected.income = {{"Roof", -25000, 5, 5, true}};
    EXPECT_TRUE(read == expected) << plan::PlanBytes(read).toStdString();
    EXPECT_TRUE(plan::ParsePlan(Plan("}"), "empty.qplan") == PlanInputs{});
}

TEST(PlanRoundTrip, TheLongestNameAndTheMostItemsAreTaken) {
    PlanInputs p;
    p.N = 1000;
    std::string name;
    for (std::size_t k = 0; k < plan::MaxIncomeNameLength; ++k)
        name += "ä";
    for (std::size_t k = 0; k < plan::MaxIncomeItems; ++k)
        p.income.push_back({name, -999999999.99, 1, 1000, k % 2 == 0});
    EXPECT_TRUE(plan::ParsePlan(plan::PlanBytes(p), "most.qplan") == p);
}

TEST(PlanRoundTrip, AByteOrderMarkBeforeThePlanIsPassedOver) {
    const PlanInputs read = plan::ParsePlan("\xEF\xBB\xBF" + Plan(R"(, "A": 5})"), "bom.qplan");
    EXPECT_EQ(read.A, 5);
}

// U+FEFF (a zero-width no-break space, pasted in with a name) at the start of a string is what
// Qt's UTF-8 decoding takes for a byte order mark and drops; in a plan it is kept, written as it
// is or as its escape, and shown in the window as it was read.
TEST(PlanRoundTrip, AZeroWidthNoBreakSpaceStartingAStringIsKept) {
    const std::string mark = "\xEF\xBB\xBF";
    for (const std::string& written : {mark, std::string("\\uFEFF"), mark + mark}) {
        SCOPED_TRACE(written);
        const std::string rest = R"(, "source": "file", "returns_file": ")" + written +
                                 R"(r.csv", "income": [{"name": ")" + written +
                                 R"(Roof", "amount": 1, "first_year": 1, "last_year": 1}]})";
        const PlanInputs read = plan::ParsePlan("\xEF\xBB\xBF" + Plan(rest.c_str()), "m.qplan");
        const std::string marks = written == mark + mark ? mark + mark : mark;
        EXPECT_EQ(read.returnsFile, marks + "r.csv");
        ASSERT_EQ(read.income.size(), 1u);
        EXPECT_EQ(read.income[0].name, marks + "Roof");
        EXPECT_TRUE(plan::ParsePlan(plan::PlanBytes(read), "m.qplan") == read);
        EXPECT_EQ(plan::Utf8Text(read.income[0].name).toStdString(), read.income[0].name);
    }
}

// A fault's place is counted in the file's own bytes, whatever marks come before it; outside a
// string a mark is no JSON.
TEST(PlanRoundTrip, AFaultAfterAMarkIsPlacedInTheFilesBytes) {
    const auto fault = [](const std::string& bytes) {
        try {
            plan::ParsePlan(QByteArray::fromStdString(bytes), "m.qplan");
        } catch (const plan::PlanError& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    const auto near = [](std::size_t byte) { return "near byte " + std::to_string(byte) + ")"; };
    const std::string plain = fault(R"({"returns_file": "r.csv" x})");
    const std::size_t at = plain.find("near byte ");
    ASSERT_NE(at, std::string::npos) << plain;
    const std::size_t offset = std::stoul(plain.substr(at + 10));
    EXPECT_GE(offset, 24u) << plain;
    EXPECT_NE(fault("{\"returns_file\": \"\xEF\xBB\xBFr.csv\" x}").find(near(offset + 3)),
              std::string::npos);
    EXPECT_NE(
        fault("{\"returns_file\": \"\xEF\xBB\xBF\xEF\xBB\xBFr.csv\" x}").find(near(offset + 6)),
        std::string::npos);
    EXPECT_NE(fault("{\xEF\xBB\xBF}").find(near(1)), std::string::npos);
}

TEST(PlanRoundTrip, ARelativeReturnsFileIsTakenFromThePlansFolder) {
    testing_support::ScopedWorkDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file("plans")));
    const QByteArray bytes = Plan(R"(, "source": "file", "returns_file": "../data/r.csv"})");
    const QString name = dir.file("plans/p.qplan");
    WriteBytes(name, bytes);
    EXPECT_EQ(plan::ReadPlan(name).returnsFile, dir.file("data/r.csv").toStdString());
    EXPECT_EQ(plan::ParsePlan(bytes, name).returnsFile, "../data/r.csv");
    // An absolute path is kept as written.
    WriteBytes(name, Plan(R"(, "source": "file", "returns_file": "/srv/r.csv"})"));
    EXPECT_EQ(plan::ReadPlan(name).returnsFile, "/srv/r.csv");
}

} // namespace
