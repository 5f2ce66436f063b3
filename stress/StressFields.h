#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's inputs, as the window's fields and the command line's options take them:
// one row each, with the field's picture mask, its range and the value it starts with.

#include <array>
#include <cstddef>

namespace stress {

enum class StressInput : std::size_t { A, W, R, I, N, Sigma, Paths, Seed, Target };

struct StressField {
    StressInput input;
    const char* name;        // the window's field
    const char* option;      // the command line's option, without its dashes
    const char* description; // "The starting amount": the subject of a message
    const char* mask;
    double low;
    double high;
    double initial; // the field's value before anything is typed
    bool whole;     // a whole number: the years, the paths, the seed
};

inline constexpr std::array<StressField, 9> StressFields = {{
    {StressInput::A, "edtA", "A", "The starting amount", "$#,###,###,###.##", 0, 999999999999.99, 0,
     false},
    {StressInput::W, "edtW", "W", "The withdrawal", "$#,###,###,###.##", 0, 999999999999.99, 0,
     false},
    {StressInput::R, "edtR", "R", "The rate of return", "##.##", -99.99, 99.99, 0, false},
    {StressInput::I, "edtI", "I", "The inflation rate", "##.##", -99.99, 99.99, 0, false},
    {StressInput::N, "edtN", "N", "The years", "####", 1, 1000, 1, true},
    {StressInput::Sigma, "edtSigma", "sigma", "The volatility", "##.##", 0, 99.99, 12, false},
    {StressInput::Paths, "edtPaths", "paths", "The paths", "#,###,###", 1000, 1000000, 10000, true},
    {StressInput::Seed, "edtSeed", "seed", "The seed", "#########", 0, 999999999, 1, true},
    {StressInput::Target, "edtTarget", "target", "The target success", "##.##", 1, 99.99, 90,
     false},
}};

constexpr const StressField& FieldOf(StressInput input) {
    return StressFields[static_cast<std::size_t>(input)];
}

} // namespace stress
