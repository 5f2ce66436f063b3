// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's model: 10,000 and 100,000 paths of 40 years on every processor, the same
// 100,000 on one thread and on two (two must never be slower than one, also when another
// program keeps the processors busy), and the growth factors of one block.

#include "stress/PathStream.h"
#include "stress/StressModel.h"
#include "stress/SuccessMap.h"
#include "stress/UsHistory.h"

#include <benchmark/benchmark.h>

namespace {

const stress::Plan Plan{1000000, 45000, 6, 3, 40};

void BM_StressLognormal(benchmark::State& state) {
    stress::Source source;
    source.sigma = 12;
    source.paths = state.range(0);
    stress::RunControl control;
    control.threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        auto result = stress::Run(Plan, source, 90, control);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * Plan.N);
}
BENCHMARK(BM_StressLognormal)
    ->ArgNames({"paths", "threads"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole built-in history, every retirement of 30 years since 1871 (123 windows) with a
// stock/bond mix and a fee: the figures, the chart's bands and the table of windows, as the
// window and `quimbly stress --history` get them.
void BM_StressHistory(benchmark::State& state) {
    stress::Source source;
    source.history = stress::UsHistory();
    source.stockShare = 60;
    source.feePercent = 0.25;
    for (auto _ : state) {
        auto result = stress::Run({1000000, 40000, 0, 0, 30}, source, 90);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * 123 * 30);
}
BENCHMARK(BM_StressHistory)->Unit(benchmark::kMicrosecond);

// A spending rule that follows the markets with other income: every path spends its own way,
// one at a time. 100,000 paths of 40 years under the guardrails, with a floor, a pension from
// year 10 and a one-off expense in year 5.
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
    for (auto _ : state) {
        auto result = stress::Run(plan, source, 90, control);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * source.paths * plan.N);
}
BENCHMARK(BM_StressGuardrailsIncome)
    ->ArgNames({"threads"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole built-in history (123 windows of 30 years) under each spending rule, with a floor
// and a ceiling for the rules that take them, as the window gets it.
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
    for (auto _ : state) {
        auto result = stress::Run(plan, source, 90);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * 123 * 30);
}
BENCHMARK(BM_StressHistoryRule)
    ->ArgNames({"rule"})
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond);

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

// The lognormal map with 10,000 paths of 30 years a cell.
void BM_MapLognormal(benchmark::State& state) {
    stress::Source source;
    source.paths = 10000;
    for (auto _ : state) {
        auto map = stress::MapSuccess({1000000, 0, 6, 3, 30}, source, 90);
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * 231 * 10000 * 30);
}
BENCHMARK(BM_MapLognormal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The growth factors of one block of paths for one year: the random numbers, their normal
// quantiles and the exponentials.
void BM_GrowthFactors(benchmark::State& state) {
    const stress::Lognormal model(1.06, 12);
    std::uint64_t starts[stress::FactorBlock];
    stress::PathStarts(1, 0, stress::FactorBlock, starts);
    double factors[stress::FactorBlock];
    std::uint64_t k = 1;
    for (auto _ : state) {
        stress::GrowthFactors(starts, k++, 1, model.mu, model.s, stress::FactorBlock, factors);
        benchmark::DoNotOptimize(factors);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(stress::FactorBlock));
}
BENCHMARK(BM_GrowthFactors);

} // namespace

BENCHMARK_MAIN();
