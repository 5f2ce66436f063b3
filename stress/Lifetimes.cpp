// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/Lifetimes.h"

#include "calc/Extended.h"

#include <cmath>
#include <stdexcept>

namespace stress {

namespace {

Extended SurvivalExtended(const Person& person, Extended t) {
    const Extended b = person.dispersion;
    // 1 - exp(t/b) as -expm1(t/b): exact for the first years, where it is near 0.
    return std::exp(std::exp((Extended(person.age) - person.mode) / b) * -std::expm1(t / b));
}

Extended SomeoneAliveExtended(std::span<const Person> people, int k) {
    const Extended t = k - 1;
    const Extended first = SurvivalExtended(people[0], t);
    if (people.size() == 1)
        return first;
    return 1 - (1 - first) * (1 - SurvivalExtended(people[1], t));
}

} // namespace

void CheckPeople(std::span<const Person> people) {
    if (people.size() > MaxPeople)
        throw std::invalid_argument("a plan has at most two people");
    for (const Person& person : people)
        if (!std::isfinite(person.mode) || !std::isfinite(person.dispersion) ||
            !(person.dispersion > 0))
            throw std::invalid_argument(
                "a person's modal age and dispersion must be numbers, the dispersion above 0");
}

double Survival(const Person& person, double t) {
    return static_cast<double>(SurvivalExtended(person, t));
}

double SomeoneAlive(std::span<const Person> people, int k) {
    CheckPeople(people);
    if (people.empty())
        throw std::invalid_argument("no one to be alive");
    return static_cast<double>(SomeoneAliveExtended(people, k));
}

LifetimeFigures Lifetimes(std::span<const Person> people,
                          std::span<const std::int64_t> yearCounts) {
    CheckPeople(people);
    if (people.empty())
        throw std::invalid_argument("no one to be alive");
    const int N = static_cast<int>(yearCounts.size()) - 1;
    std::int64_t paths = 0;
    for (const std::int64_t count : yearCounts)
        paths += count;
    if (N < 1 || paths < 1)
        throw std::invalid_argument("there must be at least one path of at least one year");
    // The chance, summed over the failing paths, that someone was alive when the money ran out.
    Extended ranOutAlive = 0;
    for (int y = 0; y < N; ++y)
        if (const std::int64_t count = yearCounts[static_cast<std::size_t>(y)]; count > 0)
            ranOutAlive += Extended(count) * SomeoneAliveExtended(people, y + 1);
    LifetimeFigures figures;
    figures.lasting = static_cast<double>(1 - ranOutAlive / Extended(paths));
    figures.aliveAfter = static_cast<double>(SomeoneAliveExtended(people, N + 1));
    return figures;
}

} // namespace stress
