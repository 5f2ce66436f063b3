// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's model: 10,000 and 100,000 paths of 40 years on every processor, the same
// 100,000 on one thread, and the historical windows of a long returns file.

#include "stress/StressModel.h"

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
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
