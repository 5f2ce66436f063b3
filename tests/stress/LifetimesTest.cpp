// SPDX-License-Identifier: GPL-3.0-or-later
// Lifetimes: the chance of being alive by Gompertz's law against a year-by-year product of
// survivals worked out from the force of mortality by numerical integration; one and two
// people; the lifetime chance of a hand-worked history of three windows and of a lognormal run
// against its own run-out shares; and a plan with people giving every other figure to the bit.

#include "stress/Lifetimes.h"
#include "stress/ReturnsFile.h"
#include "stress/StressModel.h"
#include "stress/SuccessMap.h"
#include "stress/UsHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using stress::Person;
using stress::Plan;
using stress::Result;
using stress::Source;

// The chances of living from age x to x + t, t = 0 .. years, from the force of mortality
// mu(y) = exp((y - m) / b) / b: each year's survival exp(-integral of mu over the year), the
// integral by Simpson's rule on 2000 steps, multiplied year by year.
std::vector<long double> BruteSurvival(const Person& p, int years) {
    const auto mu = [&](long double y) {
        return std::exp((y - p.mode) / p.dispersion) / p.dispersion;
    };
    constexpr int Steps = 2000;
    std::vector<long double> alive{1};
    for (int year = 0; year < years; ++year) {
        const long double from = p.age + year;
        const long double h = 1.0L / Steps;
        long double sum = mu(from) + mu(from + 1);
        for (int s = 1; s < Steps; ++s)
            sum += (s % 2 ? 4 : 2) * mu(from + s * h);
        alive.push_back(alive.back() * std::exp(-sum * h / 3));
    }
    return alive;
}

TEST(Lifetimes, SurvivalIsTheProductOfEachYearsSurvivalFromTheForceOfMortality) {
    const Person people[] = {
        {65, 88, 10}, {20, 50, 1},   {110, 120, 20}, {45, 86.3, 9.5},
        {90, 50, 3},  {63, 91.5, 9}, {20, 120, 20},  {80, 88, 10},
    };
    for (const Person& p : people) {
        SCOPED_TRACE(::testing::Message() << p.age << " " << p.mode << " " << p.dispersion);
        EXPECT_EQ(stress::Survival(p, 0), 1.0);
        const std::vector<long double> survival = BruteSurvival(p, 60);
        for (int t = 1; t <= 60; ++t) {
            const long double brute = survival[static_cast<std::size_t>(t)];
            const double s = stress::Survival(p, t);
            // Relative where the chance is not vanishingly small.
            EXPECT_NEAR(s, static_cast<double>(brute), 1e-10 * static_cast<double>(brute)) << t;
            EXPECT_LE(s, stress::Survival(p, t - 1)) << t;
        }
    }
}

// The window's note beside the defaults: at 65 with m 88 and b 10, the chances of reaching
// 85, 90, 95 and 100 are 53 %, 33 %, 15 % and 4.0 %.
TEST(Lifetimes, TheDefaultsImplyTheChancesTheWindowShows) {
    const Person p{65, 88, 10};
    EXPECT_EQ(std::lround(stress::Survival(p, 20) * 100), 53);
    EXPECT_EQ(std::lround(stress::Survival(p, 25) * 100), 33);
    EXPECT_EQ(std::lround(stress::Survival(p, 30) * 100), 15);
    EXPECT_EQ(std::lround(stress::Survival(p, 35) * 1000), 40);
}

TEST(Lifetimes, SomeoneIsAliveUnlessBothHaveDied) {
    const Person one{65, 88, 10};
    const Person two{63, 91.5, 9};
    const std::vector<long double> survival1 = BruteSurvival(one, 50);
    const std::vector<long double> survival2 = BruteSurvival(two, 50);
    for (int k = 1; k <= 50; ++k) {
        SCOPED_TRACE(k);
        const double s1 = static_cast<double>(survival1[static_cast<std::size_t>(k - 1)]);
        const double s2 = static_cast<double>(survival2[static_cast<std::size_t>(k - 1)]);
        const std::vector<Person> single = {one};
        const std::vector<Person> couple = {one, two};
        const std::vector<Person> swapped = {two, one};
        EXPECT_NEAR(stress::SomeoneAlive(single, k), s1, 1e-11 * s1);
        const double either = 1 - (1 - s1) * (1 - s2);
        EXPECT_NEAR(stress::SomeoneAlive(couple, k), either, 1e-11 * either);
        EXPECT_EQ(stress::SomeoneAlive(couple, k), stress::SomeoneAlive(swapped, k));
        // Two lives last at least as long as either of them.
        EXPECT_GE(stress::SomeoneAlive(couple, k), stress::SomeoneAlive(single, k));
    }
    EXPECT_EQ(stress::SomeoneAlive(std::vector<Person>{one, two}, 1), 1.0);
}

// Years 2001 to 2005 with returns -50, 0, 0, 150 and 0 % and no inflation; 1000, 400 a year
// for 3 years: the window from 2001 has 300 left for year 2 and fails there; that from 2002
// has 200 for year 3 and fails there; that from 2003 grows 200 to 500 and lasts. So the money
// lasts a lifetime with the chance 1 - (S(2) + S(3)) / 3, and someone is alive after year 3
// with the chance S(4). For 65 (m 88, b 10): S(2) = 0.98951108176939054068, S(3) =
// 0.97804696900778501086, S(4) = 0.96553160866996044737; with a second person of 63 (m 91.5,
// b 9), S(2) = 0.99994817991043243811, S(3) = 0.99977097179342299038, S(4) =
// 0.99943008551697084249 (40 digits, by hand with mpmath).
TEST(Lifetimes, AHandWorkedHistoryOfThreeWindows) {
    std::istringstream text("year,return,inflation\n2001,-50,0\n2002,0,0\n2003,0,0\n"
                            "2004,150,0\n2005,0,0\n");
    Source source;
    source.history = stress::ReadReturns(text, 3);
    Plan plan{1000, 400, 0, 0, 3};
    const struct {
        std::vector<Person> people;
        double lifetime;
        double alive;
    } cases[] = {
        {{{65, 88, 10}}, 0.34414731640760814949, 0.96553160866996044737},
        {{{65, 88, 10}, {63, 91.5, 9}}, 0.3334269494320481905, 0.99943008551697084249},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.people.size());
        plan.people = c.people;
        const std::optional<Result> result = stress::Run(plan, source, 90);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->windows.size(), 3u);
        EXPECT_EQ(result->windows[0].yearsLasted, 1);
        EXPECT_EQ(result->windows[1].yearsLasted, 2);
        EXPECT_EQ(result->windows[2].yearsLasted, 3);
        EXPECT_NEAR(*result->lifetimeSuccess, c.lifetime, 1e-15);
        EXPECT_NEAR(*result->aliveAfterN, c.alive, 1e-15);
    }
}

// A lognormal run: the share of paths that run out in year k is runOut[k] - runOut[k - 1], so
// the lifetime chance is 1 - sum(k) (runOut[k] - runOut[k - 1]) S(k), S from the brute force.
TEST(Lifetimes, ALognormalRunWeighsEachYearsRunOutShareByTheChanceOfBeingAlive) {
    Source source;
    source.paths = 20000;
    source.seed = 7;
    Plan plan{1000000, 36000, 6, 3, 40};
    plan.people = {{60, 87, 9.5}, {57, 90, 8}};
    const std::optional<Result> result = stress::Run(plan, source, 90);
    ASSERT_TRUE(result);
    const std::vector<long double> survival1 = BruteSurvival(plan.people[0], 40);
    const std::vector<long double> survival2 = BruteSurvival(plan.people[1], 40);
    long double lost = 0;
    for (int k = 1; k <= plan.N; ++k) {
        const long double s1 = survival1[static_cast<std::size_t>(k - 1)];
        const long double s2 = survival2[static_cast<std::size_t>(k - 1)];
        lost += (result->runOut[static_cast<std::size_t>(k)] -
                 result->runOut[static_cast<std::size_t>(k - 1)]) *
                (1 - (1 - s1) * (1 - s2));
    }
    ASSERT_GT(result->success, 0.5);
    ASSERT_LT(result->success, 0.95);
    EXPECT_NEAR(*result->lifetimeSuccess, static_cast<double>(1 - lost), 1e-10);
    // Lasting a lifetime is likelier than lasting 40 years: some lives end before the money.
    EXPECT_GT(*result->lifetimeSuccess, result->success);
    const long double after = 1 - (1 - survival1[40]) * (1 - survival2[40]);
    EXPECT_NEAR(*result->aliveAfterN, static_cast<double>(after), 1e-11);
}

// The lifetime figures only read the years each path lasted: every other figure is the same to
// the bit with and without people, for every source and rule, and the map's shares too.
TEST(Lifetimes, PeopleChangeNoOtherFigure) {
    Source lognormal;
    lognormal.paths = 5000;
    lognormal.feePercent = 0.2;
    Source history;
    history.history = stress::UsHistory();
    history.stockShare = 60;
    Plan guarded{1000000, 45000, 5, 2.5, 30};
    guarded.rule = stress::SpendingRule::Guardrails;
    guarded.floor = 30000;
    guarded.income = {{"Pension", 12000, 5, 30, true}, {"Roof", -20000, 3, 3, false}};
    const struct {
        Plan plan;
        Source source;
    } cases[] = {
        {{1000000, 45000, 6, 3, 30}, lognormal},
        {guarded, lognormal},
        {{1000000, 52000, 0, 0, 30}, history},
        {guarded, history},
    };
    for (const auto& c : cases) {
        const std::optional<Result> plain = stress::Run(c.plan, c.source, 90);
        ASSERT_TRUE(plain);
        EXPECT_FALSE(plain->lifetimeSuccess);
        EXPECT_FALSE(plain->aliveAfterN);
        Plan withPeople = c.plan;
        withPeople.people = {{67, 88, 10}, {62, 92, 8.5}};
        std::optional<Result> lives = stress::Run(withPeople, c.source, 90);
        ASSERT_TRUE(lives);
        EXPECT_TRUE(lives->lifetimeSuccess && lives->aliveAfterN);
        lives->lifetimeSuccess.reset();
        lives->aliveAfterN.reset();
        EXPECT_TRUE(*lives == *plain);
    }
    Plan mapped{1000000, 0, 0, 0, 30};
    const std::optional<stress::SuccessMap> plainMap = stress::MapSuccess(mapped, history, 90);
    mapped.people = {{65, 88, 10}};
    const std::optional<stress::SuccessMap> livesMap = stress::MapSuccess(mapped, history, 90);
    ASSERT_TRUE(plainMap && livesMap);
    EXPECT_TRUE(plainMap->lifetime.empty());
    EXPECT_EQ(livesMap->success, plainMap->success);
    // Each cell's lifetime chance is at least its share that lasts N years.
    ASSERT_EQ(livesMap->lifetime.size(), livesMap->success.size());
    for (std::size_t row = 0; row < livesMap->success.size(); ++row)
        for (std::size_t column = 0; column < livesMap->success[row].size(); ++column)
            EXPECT_GE(livesMap->lifetime[row][column], livesMap->success[row][column]);
}

TEST(Lifetimes, PeopleTheModelCannotTakeAreRefused) {
    Plan plan{1000000, 40000, 5, 3, 30};
    Source source;
    source.paths = 1000;
    const std::vector<std::vector<Person>> refused = {
        {{65, 88, 10}, {63, 90, 10}, {40, 90, 10}},
        {{65, 88, 0}},
        {{65, NAN, 10}},
        {{65, 88, INFINITY}},
    };
    for (const auto& people : refused) {
        plan.people = people;
        EXPECT_THROW(stress::Run(plan, source, 90), std::invalid_argument);
    }
    EXPECT_THROW(stress::Lifetimes({}, std::vector<std::int64_t>{1, 2}), std::invalid_argument);
    const std::vector<Person> one = {{65, 88, 10}};
    EXPECT_THROW(stress::Lifetimes(one, std::vector<std::int64_t>{0, 0}), std::invalid_argument);
}

} // namespace
