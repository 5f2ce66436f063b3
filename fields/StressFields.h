#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's inputs, as the window's fields and the command line's options take them:
// one row each, with the field's picture mask, its range and the value it starts with. A
// range never reaches past what its mask can hold (a test holds the two together).
//
// Plain C++ with no Qt.

#include "stress/SpendingRules.h"
#include "stress/TableRows.h"

#include <array>
#include <cstddef>

namespace fields {

enum class StressInput : std::size_t {
    A,
    W,
    R,
    I,
    N,
    Sigma,
    Paths,
    Seed,
    Target,
    Stocks,
    Fee,
    Floor,
    Ceiling
};

struct StressField {
    StressInput input;
    const char* option;      // the command line's option, without its dashes
    const char* description; // "The starting amount": the subject of a message
    const char* mask;
    double low;
    double high;
    double initial; // the field's value before anything is typed
    bool whole;     // a whole number: the years, the paths, the seed
};

inline constexpr std::array<StressField, 13> StressFields = {{
    {StressInput::A, "A", "The starting amount", "$#,###,###,###.##", 0, 9999999999.99, 0, false},
    {StressInput::W, "W", "The withdrawal", "$#,###,###,###.##", 0, 9999999999.99, 0, false},
    {StressInput::R, "R", "The rate of return", "##.##", -9.99, 99.99, 0, false},
    {StressInput::I, "I", "The inflation rate", "##.##", -9.99, 99.99, 0, false},
    {StressInput::N, "N", "The years", "####", 1, 1000, 1, true},
    {StressInput::Sigma, "sigma", "The volatility", "##.##", 0, 99.99, 12, false},
    {StressInput::Paths, "paths", "The paths", "#,###,###", 1000, 1000000, 10000, true},
    {StressInput::Seed, "seed", "The seed", "#########", 0, 999999999, 1, true},
    {StressInput::Target, "target", "The target success", "###.##", 1, 100, 90, false},
    {StressInput::Stocks, "stocks", "The stock share", "###", 0, 100, 75, true},
    {StressInput::Fee, "fee", "The yearly fee", "#.##", 0, 9.99, 0, false},
    // In first-year money, for every spending rule but the first; 0: none.
    {StressInput::Floor, "floor", "The spending floor", "$#,###,###,###.##", 0, 9999999999.99, 0,
     false},
    {StressInput::Ceiling, "ceiling", "The spending ceiling", "$#,###,###,###.##", 0, 9999999999.99,
     0, false},
}};

constexpr const StressField& FieldOf(StressInput input) {
    return StressFields[static_cast<std::size_t>(input)];
}

// The plan's people (their ages and Gompertz's parameters) and its benefit items (Social
// Security by claiming age): the fields of the window's "People" group and income table, the
// keys a plan file keeps them under and the command line's options.
enum class LifetimeInput : std::size_t {
    Age,
    Mode,
    Dispersion,
    BenefitAmount,
    FullAge,
    ClaimAge,
    Person
};

struct LifetimeField {
    LifetimeInput input;
    const char* key;         // the plan file's key, in a person or a benefit item
    const char* option;      // the command line's option, without its dashes; nullptr: none
    const char* description; // "The age": the subject of a message
    const char* mask;
    double low;
    double high;
    double initial;
};

inline constexpr std::array<LifetimeField, 7> LifetimeFields = {{
    {LifetimeInput::Age, "age", "age", "The age", "###", 20, 110, 65},
    // Gompertz's law: the modal age at death and the dispersion, in years.
    {LifetimeInput::Mode, "mode", "mode", "The modal age at death", "###.#", 50, 120, 88},
    {LifetimeInput::Dispersion, "dispersion", "dispersion", "The dispersion", "##.#", 1, 20, 10},
    // A benefit's yearly amount at full retirement age, in first-year money.
    {LifetimeInput::BenefitAmount, "amount", nullptr, "The benefit at full retirement age",
     "$#,###,###,###.##", 0, 9999999999.99, 0},
    {LifetimeInput::FullAge, "full_retirement_age", "fra", "The full retirement age", "##", 65, 67,
     67},
    {LifetimeInput::ClaimAge, "claim_age", nullptr, "The claiming age", "##", 62, 70, 67},
    {LifetimeInput::Person, "person", nullptr, "The person", "#", 1, 2, 1},
}};

constexpr const LifetimeField& FieldOf(LifetimeInput input) {
    return LifetimeFields[static_cast<std::size_t>(input)];
}

// The strategies people compare: the CAPE-based rule's a and b, a glide path's stock share at
// the end, the block length of a resampled history and a range of a table's years. The keys a
// plan file keeps them under (plans of version 2, each left out where the plan does not use
// it) and the command line's options.
enum class StrategyInput : std::size_t { CapeA, CapeB, StocksEnd, BlockYears, From, To };

struct StrategyField {
    StrategyInput input;
    const char* key;         // the plan file's key
    const char* option;      // the command line's option, without its dashes
    const char* description; // "The block length": the subject of a message
    const char* mask;
    double low;
    double high;
    double initial;
};

inline constexpr std::array<StrategyField, 6> StrategyFields = {{
    // spend = B * (a/100 + b / CAPE): a in percent.
    {StrategyInput::CapeA, "cape_a", "cape-a", "The CAPE rule's a", "#.##", 0, 9.99,
     stress::DefaultCapeA},
    {StrategyInput::CapeB, "cape_b", "cape-b", "The CAPE rule's b", "#.##", 0, 9.99,
     stress::DefaultCapeB},
    // The stock share in year N, as the stock share itself; by default the stock share (no
    // glide).
    {StrategyInput::StocksEnd, "stocks_end", "stocks-end", "The stock share at the end", "###", 0,
     100, 75},
    {StrategyInput::BlockYears, "bootstrap", "bootstrap", "The block length", "##", 1,
     stress::MaxBlockYears, 10},
    // Years of a table; whether the table has them is known only with the table.
    {StrategyInput::From, "from", "from", "The first year", "####", 0, 9999, 0},
    {StrategyInput::To, "to", "to", "The last year", "####", 0, 9999, 0},
}};

constexpr const StrategyField& FieldOf(StrategyInput input) {
    return StrategyFields[static_cast<std::size_t>(input)];
}

} // namespace fields
