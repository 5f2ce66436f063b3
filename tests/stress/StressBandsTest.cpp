// SPDX-License-Identifier: GPL-3.0-or-later
// Every figure of small runs against the paths stepped here one at a time, in the plainest way:
// each year's balances sorted and the k-th smallest taken, k = ceil(p/100 * n); the years each
// path lasts counted as its balances go. Only the normal numbers and the lognormal factor come
// from the model's code (their own tests pin them).

#include "stress/PathStream.h"
#include "stress/StressModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace stress;

namespace {

// A step of the schedule: worked out in extended precision, stored as a double, and an amount
// closer to zero than a tenth of a cent taken as zero.
double Stored(long double x) {
    const auto d = static_cast<double>(x);
    return std::fabs(d) < 0.001 ? 0.0 : d;
}

// 1 + percent/100 in extended precision, stored.
double Factor(double percent) {
    return static_cast<double>(static_cast<long double>(percent) / 100 + 1);
}

// Every path's balance at the end of each year (balances[k][j], year k from 1) and the years
// it lasts.
struct Paths {
    std::vector<std::vector<double>> balances;
    std::vector<int> years;

    Paths(int N, std::size_t n)
        : balances(static_cast<std::size_t>(N) + 1, std::vector<double>(n)), years(n, 0) {}

    // Year k of path j: the withdrawal w taken, the rest grown by g. A path that could not
    // take a year's withdrawal has run out: from that year on it counts as 0 in the bands.
    void Step(int k, std::size_t j, double& balance, double w, double g) {
        const double after = Stored(static_cast<long double>(balance) - w);
        if (after >= 0 && years[j] == k - 1)
            years[j] = k;
        balance = Stored(static_cast<long double>(after) * g);
        balances[static_cast<std::size_t>(k)][j] = years[j] == k ? balance : 0.0;
    }
};

Paths LognormalPaths(const Plan& plan, double sigma, std::uint64_t seed, std::size_t n) {
    const double r = Factor(plan.R);
    const double i = Factor(plan.I);
    const Lognormal model(r, sigma);
    Paths paths(plan.N, n);
    for (std::size_t j = 0; j < n; ++j) {
        double balance = plan.A;
        double w = plan.W;
        for (int k = 1; k <= plan.N; ++k) {
            const double g = sigma == 0 ? r : model.Factor(PathNormal(seed, j, std::uint64_t(k)));
            paths.Step(k, j, balance, w, g);
            w = static_cast<double>(static_cast<long double>(w) * i);
        }
    }
    return paths;
}

Paths HistoricalPaths(const Plan& plan, const ReturnsTable& table) {
    const std::size_t n = table.years.size() - static_cast<std::size_t>(plan.N) + 1;
    Paths paths(plan.N, n);
    for (std::size_t j = 0; j < n; ++j) {
        double balance = plan.A;
        double w = plan.W;
        for (int k = 1; k <= plan.N; ++k) {
            const ReturnsYear& row = table.years[j + static_cast<std::size_t>(k - 1)];
            paths.Step(k, j, balance, w, Factor(row.returnPercent));
            w = static_cast<double>(static_cast<long double>(w) * Factor(row.inflationPercent));
        }
    }
    return paths;
}

// The k-th smallest of the values, k = ceil(percent/100 * n), for a whole percent.
template <typename T> T Percentile(std::vector<T> values, int percent) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const std::size_t k = (static_cast<std::size_t>(percent) * n + 99) / 100;
    return values[std::max<std::size_t>(k, 1) - 1];
}

void ExpectFigures(const Result& result, const Paths& paths, int N) {
    const std::size_t n = paths.years.size();
    ASSERT_EQ(result.paths, static_cast<std::int64_t>(n));
    ASSERT_EQ(result.balances.size(), static_cast<std::size_t>(N) + 1);
    for (int k = 1; k <= N; ++k) {
        const std::vector<double>& year = paths.balances[static_cast<std::size_t>(k)];
        const BalanceBand expected{Percentile(year, 10), Percentile(year, 25), Percentile(year, 50),
                                   Percentile(year, 75), Percentile(year, 90)};
        EXPECT_EQ(result.balances[static_cast<std::size_t>(k)], expected) << "year " << k;
    }
    const auto lasting = std::count(paths.years.begin(), paths.years.end(), N);
    EXPECT_EQ(result.lasting, lasting);
    // The share run out by the end of each year: the paths that lasted fewer years.
    ASSERT_EQ(result.runOut.size(), static_cast<std::size_t>(N) + 1);
    for (int k = 0; k <= N; ++k) {
        const auto out = std::count_if(paths.years.begin(), paths.years.end(),
                                       [k](int lasted) { return lasted < k; });
        EXPECT_EQ(result.runOut[static_cast<std::size_t>(k)],
                  static_cast<double>(out) / static_cast<double>(n))
            << "year " << k;
    }
    EXPECT_EQ(result.yearsP10, Percentile(paths.years, 10));
    EXPECT_EQ(result.yearsP50, Percentile(paths.years, 50));
    EXPECT_EQ(result.yearsP90, Percentile(paths.years, 90));
}

Result RunOrFail(const Plan& plan, const Source& source, int threads) {
    RunControl control;
    control.threads = threads;
    const auto result = stress::Run(plan, source, 90, control);
    EXPECT_TRUE(result.has_value());
    return result.value_or(Result{});
}

struct LognormalCase {
    Plan plan;
    double sigma;
    std::uint64_t seed;
    std::int64_t paths;
};

TEST(StressBands, LognormalRunsAreTheSortedPathsRanks) {
    const LognormalCase cases[] = {
        {{1000000, 55000, 5, 2.5, 25}, 15, 3, 2500}, // many run out: lower bands at zero
        {{1000000, 40000, 6, 3, 12}, 20, 1, 1000},
        {{250000.55, 9000.25, 4, 3, 9}, 35, 999999999, 3001},
        {{100000, 10000, 5, 3, 11}, 0, 1, 1000}, // every path the schedule: all ranks equal
    };
    for (const LognormalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", sigma " << c.sigma);
        Source source;
        source.sigma = c.sigma;
        source.seed = c.seed;
        source.paths = c.paths;
        const Paths paths = LognormalPaths(c.plan, c.sigma, c.seed, std::size_t(c.paths));
        for (int threads : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            ExpectFigures(RunOrFail(c.plan, source, threads), paths, c.plan.N);
        }
    }
}

// 80 years of returns from -35 % to 45 % with inflation from -2 % to 12 %, in hundredths.
ReturnsTable Returns() {
    ReturnsTable table;
    for (std::uint32_t y = 0; y < 80; ++y) {
        const std::uint32_t h = (y + 1) * 2654435761u; // scattered by Knuth's multiplier
        table.years.push_back({1900 + int(y), double(int(h >> 8) % 8001 - 3500) / 100,
                               double(int(h >> 21) % 1401 - 200) / 100});
    }
    return table;
}

TEST(StressBands, HistoricalRunsAreTheSortedWindowsRanks) {
    Source source;
    source.history = Returns();
    for (const Plan& plan : {Plan{1000000, 45000, 0, 0, 20}, Plan{500000, 52000, 0, 0, 15},
                             Plan{1000, 0, 0, 0, 80}, Plan{100000, 7000.01, 0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "W " << plan.W << ", N " << plan.N);
        ExpectFigures(RunOrFail(plan, source, 2), HistoricalPaths(plan, *source.history), plan.N);
    }
}

} // namespace
