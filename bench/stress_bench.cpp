// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's model as the planner runs it: 100,000 lognormal paths of 40 years with the
// window's figures and chart data on one thread and on two (when another program keeps the
// processors busy, two should be little slower than one); the guardrails with two income items;
// the whole built-in history under each spending rule and with a glide path; the history
// resampled in blocks, 100,000 paths of 40 years; the map over the whole history; and the
// map under the rules that follow the balance, with and without each cell's spending figure.
// bench/stress_numpy.py times the first in numpy, as a yardstick.

#include "stress/Lifetimes.h"
#include "stress/StressModel.h"
#include "stress/SuccessMap.h"
#include "stress/UsHistory.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const stress::Plan Plan{1000000, 45000, 6, 3, 40};

// 100,000 paths of 40 years, volatility 12 %: every figure, the bands as paid and in
// first-year money and the spending view, as the Stress Test window shows them.
void BM_StressLognormal(benchmark::State& state) {
    stress::Source source;
    source.sigma = 12;
    source.paths = 100000;
    stress::RunControl control;
    control.threads = static_cast<int>(state.range(0));
    control.wants = stress::Wants::Everything();
    for (auto _ : state) {
        auto result = stress::Run(Plan, source, 90, control);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * source.paths * Plan.N);
}
BENCHMARK(BM_StressLognormal)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A spending rule that follows the markets with other income: every path spends its own way.
// The same 100,000 paths under the guardrails, with a floor, a pension from year 10 and a
// one-off expense in year 5, on two threads, with everything the window shows.
void BM_StressGuardrailsIncome(benchmark::State& state) {
    stress::Plan plan = Plan;
    plan.rule = stress::SpendingRule::Guardrails;
    plan.floor = 35000;
    plan.income = {{"Pension", 20000, 10, 40, true}, {"Roof", -30000, 5, 5, false}};
    stress::Source source;
    source.sigma = 12;
    source.paths = 100000;
    stress::RunControl control;
    control.threads = static_cast<int>(state.range(0));
    control.wants = stress::Wants::Everything();
    for (auto _ : state) {
        auto result = stress::Run(plan, source, 90, control);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * source.paths * plan.N);
}
BENCHMARK(BM_StressGuardrailsIncome)
    ->ArgNames({"threads"})
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole built-in history (123 windows of 30 years) with a stock/bond mix and a fee under
// each spending rule, with a floor and a ceiling for the rules that take them: the figures, the
// chart's bands and lines and the table of windows, as the window gets them.
void BM_StressHistoryRule(benchmark::State& state) {
    stress::Source source;
    source.history = stress::UsHistory();
    source.stockShare = 60;
    source.feePercent = 0.25;
    stress::Plan plan{1000000, 40000, 5, 2.5, 30};
    plan.rule = static_cast<stress::SpendingRule>(state.range(0));
    if (plan.rule != stress::SpendingRule::Same) {
        plan.floor = 30000;
        plan.ceiling = 60000;
    }
    stress::RunControl control;
    control.wants = stress::Wants::Everything();
    std::int64_t paths = 0;
    for (auto _ : state) {
        auto result = stress::Run(plan, source, 90, control);
        paths = result ? result->paths : 0;
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * paths * 30);
}
// Rules 0 to 5: same, percent, guardrails, resolve, cape (the 113 windows with a CAPE) and
// ninetyfive.
BENCHMARK(BM_StressHistoryRule)
    ->ArgNames({"rule"})
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The whole history gliding from 90 % to 30 % in stocks: each year's growth worked out from
// its share rather than taken from the table's.
void BM_StressHistoryGlide(benchmark::State& state) {
    stress::Source source;
    source.history = stress::UsHistory();
    source.stockShare = 90;
    source.stockShareEnd = 30;
    source.feePercent = 0.25;
    const stress::Plan plan{1000000, 40000, 5, 2.5, 30};
    stress::RunControl control;
    control.wants = stress::Wants::Everything();
    for (auto _ : state) {
        auto result = stress::Run(plan, source, 90, control);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * 123 * 30);
}
BENCHMARK(BM_StressHistoryGlide)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The history resampled in blocks of 10 years: 100,000 paths of 40 years with everything the
// window shows, on one thread and on two.
void BM_StressResampled(benchmark::State& state) {
    stress::Source source;
    source.history = stress::UsHistory();
    source.blockYears = 10;
    source.paths = 100000;
    stress::RunControl control;
    control.threads = static_cast<int>(state.range(0));
    control.wants = stress::Wants::Everything();
    for (auto _ : state) {
        auto result = stress::Run(Plan, source, 90, control);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * source.paths * Plan.N);
}
BENCHMARK(BM_StressResampled)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The lifetime figures' cost: the same runs with no one and with two people (the chance that
// the money lasts as long as either lives, from the years each path lasted). 100,000 lognormal
// paths of 40 years on every processor, and the whole built-in history as above.
std::vector<stress::Person> People(std::int64_t count) {
    std::vector<stress::Person> people = {{65, 88, 10}, {63, 91.5, 9}};
    people.resize(static_cast<std::size_t>(count));
    return people;
}

void BM_LifetimeLognormal(benchmark::State& state) {
    stress::Plan plan = Plan;
    plan.people = People(state.range(0));
    stress::Source source;
    source.paths = 100000;
    for (auto _ : state) {
        auto result = stress::Run(plan, source, 90);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * source.paths * plan.N);
}
BENCHMARK(BM_LifetimeLognormal)
    ->ArgNames({"people"})
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LifetimeHistory(benchmark::State& state) {
    stress::Source source;
    source.history = stress::UsHistory();
    source.stockShare = 60;
    source.feePercent = 0.25;
    stress::Plan plan{1000000, 40000, 0, 0, 30};
    plan.people = People(state.range(0));
    for (auto _ : state) {
        auto result = stress::Run(plan, source, 90);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * 123 * 30);
}
BENCHMARK(BM_LifetimeHistory)->ArgNames({"people"})->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// The lifetime figures alone, from the counts of a run of 40 years by the years lasted: what
// the two runs above differ by.
void BM_LifetimeFigures(benchmark::State& state) {
    const std::vector<stress::Person> people = People(state.range(0));
    std::vector<std::int64_t> counts(41);
    for (std::size_t y = 0; y < counts.size(); ++y)
        counts[y] = static_cast<std::int64_t>(100 + 37 * y);
    for (auto _ : state) {
        auto figures = stress::Lifetimes(people, counts);
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(BM_LifetimeFigures)->ArgNames({"people"})->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The map of what survives over the whole history: 231 cells, each every retirement of 30
// years since 1871 (123 windows), on every processor.
void BM_MapHistory(benchmark::State& state) {
    stress::Source source;
    source.history = stress::UsHistory();
    source.feePercent = 0.25;
    for (auto _ : state) {
        auto map = stress::MapSuccess({1000000, 0, 0, 0, 30}, source, 90);
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * 231 * 123 * 30);
}
BENCHMARK(BM_MapHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The map under the rules whose spending follows the balance (percent of balance, guardrails,
// re-solving; floor 30,000 and ceiling 60,000 where the rule takes them) over 1,000 lognormal
// paths of 30 years, on one thread: as the map works it out now, each cell's share that lasts
// and its spending at the 10th percentile ("spending"), against the same cells worked out for
// the share alone, as the map was before ("lasting only"). The goal: within 1.3 times.
void BM_MapRules(benchmark::State& state) {
    stress::Plan plan{1000000, 45000, 6, 3, 30};
    plan.rule = static_cast<stress::SpendingRule>(state.range(0));
    if (plan.rule != stress::SpendingRule::Percent)
        plan.ceiling = 60000;
    plan.floor = 30000;
    stress::Source source;
    source.paths = 1000;
    source.sigma = 12;
    const bool spending = state.range(1) != 0;
    const stress::SuccessMap grid = stress::MapGrid(plan, source);
    for (auto _ : state) {
        if (spending) {
            stress::RunControl control;
            control.threads = 1;
            auto map = stress::MapSuccess(plan, source, 90, control);
            benchmark::DoNotOptimize(map);
            continue;
        }
        stress::RunControl control;
        control.threads = 1;
        control.wants = stress::Wants::LastingOnly();
        for (const double row : grid.rows)
            for (const double W : grid.withdrawals) {
                stress::Plan cell = plan;
                cell.W = W;
                stress::Source cellSource = source;
                cellSource.sigma = row;
                auto result = stress::Run(cell, cellSource, 90, control);
                benchmark::DoNotOptimize(result);
            }
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(grid.rows.size() * grid.rates.size()) *
                            source.paths * plan.N);
}
BENCHMARK(BM_MapRules)
    ->ArgNames({"rule", "spending"})
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
