// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/Lifetimes.h"

#include "calc/Extended.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace stress {

namespace {

// One person's survival, with exp((x - m)/b) worked out once.
struct Gompertz {
    // For age 65, mode 88 and dispersion 10, this is exp(-2.3), about 0.100.
    Extended scale; // exp((x - m)/b)
    Extended b;

    explicit Gompertz(const Person& person)
        : scale(std::exp((Extended(person.age) - person.mode) / person.dispersion)),
          b(person.dispersion) {}

    // S(t); 1 - exp(t/b) as -expm1(t/b): exact for the first years, where it is near 0.
    Extended At(Extended t) const { return std::exp(scale * -std::expm1(t / b)); }
};

// S(k) for one or two people.
class SomeoneAliveAt {
public:
    explicit SomeoneAliveAt(std::span<const Person> people) {
        for (const Person& person : people)
            lives_.emplace_back(person);
    }

    Extended operator()(int k) const {
        // Year k is k - 1 years on, so year 1 gives t = 0 and a survival chance of exactly 1.
        const Extended t = k - 1;
        const Extended first = lives_[0].At(t);
        if (lives_.size() == 1)
            return first;
        // No one is alive only when both have died, and the lives are independent, so their
        // chances of death multiply.
        return 1 - (1 - first) * (1 - lives_[1].At(t));
    }

private:
    std::vector<Gompertz> lives_;
};

} // namespace

void CheckPeople(std::span<const Person> people) {
    // Only the number of people and each person's modal age and dispersion are checked; an empty
    // list passes here, and callers that need someone reject it themselves.
    if (people.size() > MaxPeople)
        throw std::invalid_argument("a plan has at most two people");
    for (const Person& person : people)
        if (!std::isfinite(person.mode) || !std::isfinite(person.dispersion) ||
            !(person.dispersion > 0))
            throw std::invalid_argument(
                "a person's modal age and dispersion must be numbers, the dispersion above 0");
}

double Survival(const Person& person, double t) {
    return static_cast<double>(Gompertz(person).At(t));
}

double SomeoneAlive(std::span<const Person> people, int k) {
    CheckPeople(people);
    if (people.empty())
        throw std::invalid_argument("no one to be alive");
    return static_cast<double>(SomeoneAliveAt(people)(k));
}

LifetimeFigures Lifetimes(std::span<const Person> people,
                          std::span<const std::int64_t> yearCounts) {
    CheckPeople(people);
    if (people.empty())
        throw std::invalid_argument("no one to be alive");
    // yearCounts holds N + 1 counts, the last for paths that lasted all N years; a single count
    // gives N = 0, which is rejected below.
    const int N = static_cast<int>(yearCounts.size()) - 1;
    std::int64_t paths = 0;
    for (const std::int64_t count : yearCounts)
        paths += count;
    if (N < 1 || paths < 1)
        throw std::invalid_argument("there must be at least one path of at least one year");
    const SomeoneAliveAt alive(people);
    // The chance, summed over the failing paths, that someone was alive when the money ran out.
    Extended ranOutAlive = 0;
    // Only y < N counts, because paths at N never ran out; a path that lasted y years failed in
    // year y + 1 and is weighted by S(y + 1).
    for (int y = 0; y < N; ++y)
        if (const std::int64_t count = yearCounts[static_cast<std::size_t>(y)]; count > 0)
            ranOutAlive += Extended(count) * alive(y + 1);
    LifetimeFigures figures;
    // For example, 1000 paths with 10 failing where S = 0.5 give ranOutAlive = 5 and lasting =
    // 0.995.
    figures.lasting = static_cast<double>(1 - ranOutAlive / Extended(paths));
    // Someone who is alive after year N is alive at the start of year N + 1.
    figures.aliveAfter = static_cast<double>(alive(N + 1));
    return figures;
}

} // namespace stress
