#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's inputs, as the window's fields and the command line's options take them:
// one row each, with the field's picture mask, its range and the value it starts with. A
// range never reaches past what its mask can hold (a test holds the two together).
//
// Plain C++ with no Qt.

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

} // namespace fields
