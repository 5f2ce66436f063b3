#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Lifetimes: will the money last as long as someone lives, not only N years?
//
// One or two people, each of whole age x_i at the start of year 1, die by Gompertz's law of
// mortality with the modal age at death m_i and the dispersion b_i (years): the force of
// mortality at age y is (1/b) exp((y - m)/b), so person i is still alive t years on with the
// chance
//     S_i(t) = exp(exp((x_i - m_i)/b_i) * (1 - exp(t/b_i))).
// Someone is alive at the start of year k (k - 1 years on) with the chance
//     S(k) = S_1(k - 1)                                   for one person,
//     S(k) = 1 - (1 - S_1(k - 1)) * (1 - S_2(k - 1))      for two, whose lives are independent.
//
// A path that fails in year f (its first a_f below zero) ran out while someone was alive with
// the chance S(f); a path that lasted y < N years failed in year f = y + 1. Of P paths (or
// windows), the chance that the money lasts as long as someone lives is
//     1 - (1/P) * sum over the failing paths of S(f)
//       = 1 - (1/P) * sum(y = 0 .. N - 1) n_y * S(y + 1),
// n_y the number of paths that lasted y years: a function of the plan's people and the counts
// the run has anyway, so it costs the paths nothing. The chance that someone is still alive
// after the plan's N years is S(N + 1).
//
// Every step is worked out in extended precision; each figure is stored once.

#include <cstdint>
#include <span>
#include <vector>

namespace stress {

struct Person {
    int age = 65;             // whole years at the start of year 1
    double mode = 88.0;       // the modal age at death m, years
    double dispersion = 10.0; // b, years
    bool operator==(const Person&) const = default;
};

// The most people a plan holds.
inline constexpr std::size_t MaxPeople = 2;

// Throws std::invalid_argument for more than MaxPeople people, or a modal age or dispersion
// that is not a finite number (the dispersion above zero).
void CheckPeople(std::span<const Person> people);

// S_i(t): the chance that `person` is alive t years on.
double Survival(const Person& person, double t);

// S(k): the chance that at least one of `people` (one or two) is alive at the start of year k.
double SomeoneAlive(std::span<const Person> people, int k);

struct LifetimeFigures {
    double lasting = 0;    // the chance that the money lasts as long as someone lives
    double aliveAfter = 0; // the chance that someone is alive after the plan's N years
    bool operator==(const LifetimeFigures&) const = default;
};

// The figures for `people` (one or two) from the counts of paths by the years they lasted:
// `yearCounts[y]` paths lasted y years, y = 0 .. N (those at N lasted the plan). At least one
// path. Throws std::invalid_argument as CheckPeople does, and for no people or no paths.
LifetimeFigures Lifetimes(std::span<const Person> people, std::span<const std::int64_t> yearCounts);

} // namespace stress
