#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of a plan file and what each may hold: one list that the reader checks a file
// against and the writer checks inputs against, so every plan written can be read again.
//
// Plain C++ with no Qt.

#include "fields/StressFields.h"
#include "plan/PlanInputs.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plan {

// A number of a plan: its key, and the mask and bounds of the field that takes it.
struct NumberLimits {
    const char* key;
    const char* mask;
    double low;
    double high;
};

// A number of the plan itself, with where it lives in the inputs. `set` takes only a value
// that NumberFault passed.
struct NumberField {
    NumberLimits limits;
    double (*get)(const PlanInputs&);
    void (*set)(PlanInputs&, double);
};

// In the order the reader checks them: N before the income items' years.
extern const std::array<NumberField, 13> PlanNumbers;

// An income item's amount: like A, or below zero for an expense, as far as its mask goes.
inline constexpr NumberLimits IncomeAmountLimits{"amount", "$#,###,###,###.##", -999999999.99,
                                                 9999999999.99};
// The reasons below show a number as `written` when it is given (the text a plan file has
// for it, which the double read from it may not be), else as NumberText(value).

// An income item's year (`key` is "first_year" or "last_year"): empty when it is a whole
// number from 1 to the plan's N, else the reason.
std::string YearFault(const char* key, double year, int N, std::string_view written = {});

// Empty when the field takes `value`; else the reason, e.g. "\"fee\" 12 is out of range;
// give a number from 0.00 to 9.99 with at most 2 decimals".
std::string NumberFault(const NumberLimits& limits, double value, std::string_view written = {});

// Empty unless the plan's rule takes a floor and a ceiling and both are set with the floor
// above the ceiling: "\"floor\" 50000 is above \"ceiling\" 40000".
std::string BoundsFault(const PlanInputs& inputs, std::string_view floorWritten = {},
                        std::string_view ceilingWritten = {});

// A number as a message shows it: `written` when given, cut short after a few dozen
// characters, else NumberText(value).
std::string ShownNumber(double value, std::string_view written);

// An income item's name (UTF-8): empty when it may be one, else the reason, subject first
// ("\"name\" is empty").
std::string NameFault(std::string_view name);

// The returns file's path for the plan's source: empty when fine, else the reason.
std::string PathFault(std::string_view path, SourceKind source);

// "income item 3: ", before a reason about the item at `index` (from 0).
std::string ItemContext(std::size_t index);

// The plan's people and benefit items (version 2): a number of a person or a benefit item
// (fields::LifetimeFields), under its key.
NumberLimits LimitsOf(fields::LifetimeInput input);

// What the plan's people could not be: more than stress::MaxPeople, or a number of one outside
// its field ("person 2: \"age\" 15 is out of range; give ..."); empty when nothing.
std::string PeopleFault(const std::vector<Person>& people);

// What a benefit item could not be, subject first as NameFault's (its name, its numbers, a
// person the plan does not have among its `people`); empty when nothing.
std::string BenefitFault(const IncomeItem& item, std::size_t people);

// "person 2: ", before a reason about the person at `index` (from 0).
std::string PersonContext(std::size_t index);

// Version 2's numbers of the strategies (fields::StrategyFields): the CAPE-based rule's a and
// b, written with that rule or when not at their defaults; the stock share at the end, the
// range of years and the block length, written when the plan has them. `get` gives nothing for
// a number the plan file leaves out; `set` takes only a value that NumberFault passed.
struct StrategyNumber {
    NumberLimits limits;
    std::optional<double> (*get)(const PlanInputs&);
    void (*set)(PlanInputs&, double);
};
extern const std::array<StrategyNumber, 6> StrategyNumbers;
NumberLimits LimitsOf(fields::StrategyInput input);

// What the plan's strategies could not be beyond their numbers' ranges: a first year after
// the last, a block length with the lognormal model (it resamples a historical source); empty
// when nothing.
std::string StrategyFault(const PlanInputs& inputs);

// The version a plan file of `inputs` is written as: 3 with a rule beyond the first four or
// one of the strategies' numbers; else 2 with people or benefit items; else 1, so a plan that
// uses none of them reads back byte for byte as it always did (and in a Quimbly that knows
// only version 1).
int PlanVersionOf(const PlanInputs& inputs);

// A number as a message shows it: the fewest digits that read back as the value.
std::string NumberText(double value);

} // namespace plan
