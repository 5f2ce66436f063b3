// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a plan file. It is built here rather than by QJsonDocument, which sorts the keys
// alphabetically: a person reads the file top to bottom, in the window's order, and every
// number in plain decimals.
#include "plan/PlanFields.h"
#include "plan/PlanFile.h"
#include "plan/PlanNames.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace plan {

namespace {

// A JSON number: plain decimal notation with the fewest digits that read back as the same
// double, whatever the locale. JSON has no infinity: a value that is not finite (which no
// plan holds) is written as null, which the reader refuses.
std::string JsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    // The longest a double takes in plain notation: 309 digits and a sign, or 0. and 1074.
    char buffer[1100];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// A JSON string: UTF-8 as it is, with quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(c));
                json += escape;
            } else {
                json += c;
            }
        }
    }
    return json + "\"";
}

// The members of one object, each on its own line at one indent.
class ObjectText {
public:
    explicit ObjectText(int depth) : indent_(static_cast<std::size_t>(depth) * 4, ' ') {}

    void Add(const char* key, const std::string& json) {
        text_ += (text_.empty() ? "{\n" : ",\n") + indent_ + "    " + JsonString(key) + ": " + json;
    }
    std::string Closed() const { return (text_.empty() ? "{" : text_ + "\n" + indent_) + "}"; }

private:
    std::string indent_;
    std::string text_;
};

double NumberOf(const PlanInputs& inputs, std::string_view key) {
    for (const NumberField& field : PlanNumbers)
        if (key == field.limits.key)
            return field.get(inputs);
    return NAN;
}

std::string Word(const char* name) {
    return name ? JsonString(name) : "null";
}

// A list of objects at one indent, each made by `text`.
template <typename Item, typename Text>
std::string ListText(const std::vector<Item>& items, Text text) {
    std::string list = "[";
    for (std::size_t k = 0; k < items.size(); ++k)
        list += (k == 0 ? "\n        " : ",\n        ") + text(items[k]);
    return list + (items.empty() ? "]" : "\n    ]");
}

// Version 2's person.
std::string PersonText(const Person& person) {
    ObjectText object(2);
    object.Add("age", std::to_string(person.age));
    object.Add("mode", JsonNumber(person.mode));
    object.Add("dispersion", JsonNumber(person.dispersion));
    return object.Closed();
}

// Version 2's benefit item.
std::string BenefitText(const IncomeItem& item) {
    ObjectText object(2);
    object.Add("name", JsonString(item.name));
    object.Add("kind", JsonString(BenefitKindWord));
    object.Add("amount", JsonNumber(item.amount));
    object.Add("full_retirement_age", std::to_string(item.benefit->fullAge));
    object.Add("claim_age", std::to_string(item.benefit->claimAge));
    object.Add("person", std::to_string(item.benefit->person));
    return object.Closed();
}

// An income item; version 3 says of every ordinary item whether its amount is as paid.
std::string ItemText(const IncomeItem& item, int version) {
    if (item.benefit)
        return BenefitText(item);
    ObjectText object(2);
    object.Add("name", JsonString(item.name));
    object.Add("amount", JsonNumber(item.amount));
    object.Add("first_year", std::to_string(item.firstYear));
    object.Add("last_year", std::to_string(item.lastYear));
    object.Add("rises_with_prices", item.risesWithPrices ? "true" : "false");
    if (version >= 3)
        object.Add("amount_as_paid", item.amountAsPaid ? "true" : "false");
    return object.Closed();
}

} // namespace

QByteArray PlanBytes(const PlanInputs& inputs) {
    ObjectText plan(0);
    const auto number = [&](const char* key) { plan.Add(key, JsonNumber(NumberOf(inputs, key))); };
    plan.Add("format", JsonString(PlanFormatName));
    const int version = PlanVersionOf(inputs);
    plan.Add("version", std::to_string(version));
    for (const char* key : {"A", "W", "R", "I", "N"})
        number(key);
    plan.Add("source", Word(NameOf(SourceNames, inputs.source)));
    for (const char* key : {"sigma", "paths", "seed"})
        number(key);
    // The strategies' numbers only where the plan has them: a plan without them is written as
    // it always was.
    const auto strategy = [&](const char* key) {
        for (const StrategyNumber& field : StrategyNumbers)
            if (std::string_view(key) == field.limits.key)
                if (const std::optional<double> value = field.get(inputs))
                    plan.Add(key, JsonNumber(*value));
    };
    plan.Add("returns_file", JsonString(inputs.returnsFile));
    for (const char* key : {"from", "to", "bootstrap"})
        strategy(key);
    number("stocks");
    strategy("stocks_end");
    for (const char* key : {"fee", "target"})
        number(key);
    plan.Add("rule", Word(NameOf(RuleNames, inputs.rule)));
    for (const char* key : {"cape_a", "cape_b"})
        strategy(key);
    for (const char* key : {"floor", "ceiling"})
        number(key);

    if (version >= 2)
        plan.Add("people", ListText(inputs.people, PersonText));
    plan.Add("income", ListText(inputs.income, [version](const IncomeItem& item) {
                 return ItemText(item, version);
             }));
    return QByteArray::fromStdString(plan.Closed() + "\n");
}

} // namespace plan
