#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A plan: every input of the Stress Test window, as a plan file keeps it (PlanFile.h). A plan
// made with no arguments holds what the window's fields hold before anything is typed.
//
// Plain C++ with no Qt: the window and the command line both fill one in.

#include "fields/StressFields.h"
#include "stress/IncomeSchedule.h"
#include "stress/Lifetimes.h"
#include "stress/SpendingRules.h"
#include "stress/YearRange.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plan {

// Where the growth factors come from.
enum class SourceKind {
    Lognormal, // the lognormal model: sigma, paths, seed
    History,   // the built-in U.S. history
    File,      // a returns file: returnsFile
};

// How each year's spending is set, and money that arrives (or, with a negative amount, leaves)
// in some years of the plan: the stress model's own (stress/SpendingRules.h,
// stress/IncomeSchedule.h), so a plan goes to the model as it is.
using SpendingRule = stress::SpendingRule;
using IncomeItem = stress::IncomeItem;
// The people whose lives the money should last (none, one or two), and whose benefit items are
// paid when: the model's own (stress/Lifetimes.h, stress/Benefits.h).
using Person = stress::Person;
using Benefit = stress::Benefit;

// What a plan may hold beyond the fields' own ranges (fields/StressFields.h).
inline constexpr std::size_t MaxIncomeItems = 100;
inline constexpr std::size_t MaxIncomeNameLength = 100; // characters (code points)

struct PlanInputs {
    // The plan: amounts, and rates in percent per year.
    double A = fields::FieldOf(fields::StressInput::A).initial;
    double W = fields::FieldOf(fields::StressInput::W).initial;
    double R = fields::FieldOf(fields::StressInput::R).initial;
    double I = fields::FieldOf(fields::StressInput::I).initial;
    int N = static_cast<int>(fields::FieldOf(fields::StressInput::N).initial);

    SourceKind source = SourceKind::Lognormal;
    // The lognormal model's; kept whichever source is chosen, as the window keeps its fields.
    double sigma = fields::FieldOf(fields::StressInput::Sigma).initial; // percent
    std::int64_t paths =
        static_cast<std::int64_t>(fields::FieldOf(fields::StressInput::Paths).initial);
    std::uint64_t seed =
        static_cast<std::uint64_t>(fields::FieldOf(fields::StressInput::Seed).initial);
    // The returns file's path (UTF-8), for SourceKind::File; may be empty for the others.
    std::string returnsFile;
    // A historical source's range of years (stress/YearRange.h), each a year of its table;
    // none given: every year. Kept, unused, with the lognormal model.
    stress::YearRange years;
    // A historical source resampled in blocks of this many years (the block bootstrap, with
    // the plan's paths and seed); none: its windows.
    std::optional<int> bootstrap;

    double stockShare = fields::FieldOf(fields::StressInput::Stocks).initial;    // percent
    double feePercent = fields::FieldOf(fields::StressInput::Fee).initial;       // a year
    double targetPercent = fields::FieldOf(fields::StressInput::Target).initial; // success
    // A glide path: the stock share in year N; none: the stock share all along.
    std::optional<double> stockShareEnd;

    SpendingRule rule = SpendingRule::Same;
    // The CAPE-based rule's a (percent) and b; kept whatever the rule.
    double capeA = fields::FieldOf(fields::StrategyInput::CapeA).initial;
    double capeB = fields::FieldOf(fields::StrategyInput::CapeB).initial;
    // In first-year money, for every rule but the first; 0: none.
    double floor = 0;
    double ceiling = 0;

    std::vector<Person> people;
    std::vector<IncomeItem> income;

    bool operator==(const PlanInputs&) const = default;
};

} // namespace plan
