#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The words a plan file (and the command line) uses for the sources and the spending rules.
//
// Plain C++ with no Qt.

#include "plan/PlanInputs.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace plan {

inline constexpr std::array<std::pair<SourceKind, const char*>, 3> SourceNames = {{
    {SourceKind::Lognormal, "lognormal"},
    {SourceKind::History, "history"},
    {SourceKind::File, "file"},
}};

inline constexpr std::array<std::pair<SpendingRule, const char*>, 6> RuleNames = {{
    {SpendingRule::Same, "same"},
    {SpendingRule::Percent, "percent"},
    {SpendingRule::Guardrails, "guardrails"},
    {SpendingRule::Resolve, "resolve"},
    {SpendingRule::Cape, "cape"},
    {SpendingRule::NinetyFive, "ninetyfive"},
}};
// The rules that plans of version 1 know: those before the CAPE-based rule.
constexpr bool RuleOfVersion1(SpendingRule rule) {
    return rule < SpendingRule::Cape;
}

// An income item's "kind" (plans of version 2): an ordinary item, the default, or a benefit.
inline constexpr const char* IncomeKindWord = "income";
inline constexpr const char* BenefitKindWord = "benefit";

// The word for a value; nullptr for a value that is none of the enumeration's.
template <typename Kind, std::size_t Count>
constexpr const char* NameOf(const std::array<std::pair<Kind, const char*>, Count>& names,
                             Kind kind) {
    for (const auto& [value, name] : names)
        if (value == kind)
            return name;
    return nullptr;
}

// The value a word names, spelt exactly (lower case).
template <typename Kind, std::size_t Count>
constexpr std::optional<Kind> Named(const std::array<std::pair<Kind, const char*>, Count>& names,
                                    std::string_view word) {
    for (const auto& [value, name] : names)
        if (word == name)
            return value;
    return std::nullopt;
}

} // namespace plan
