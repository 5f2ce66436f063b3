// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's worst cases: the year simulation to its cap, the closed forms at the largest
// year count, and the rate solver at its slowest (n = 924: a full first pass, then a guard
// trip) and with no root at all (n = 0: two full passes). Then question 3 where the Newton
// passes converge, alone and through FindRate, and the bracketing search at the largest year
// count.

#include "calc/RateSolver.h"
#include "calc/Solvers.h"
#include "tests/common/SampleCases.h"

#include <benchmark/benchmark.h>

using samples::Given;

namespace {

void BM_SolveYearsToCap(benchmark::State& state) {
    const TDrawdownCase given = Given(1000, 0, 6, 3, 0);
    int caps = 0;
    for (auto _ : state) {
        TDrawdownCase c = given;
        SolveYears(c, [&caps] { ++caps; });
        benchmark::DoNotOptimize(c.N);
    }
    if (caps != state.iterations())
        state.SkipWithError("the cap was not reached");
}
BENCHMARK(BM_SolveYearsToCap);

void BM_SolveWithdrawal999(benchmark::State& state) {
    const TDrawdownCase given = Given(1000000, 0, 6, 3, 999);
    for (auto _ : state) {
        TDrawdownCase c = given;
        SolveWithdrawal(c);
        benchmark::DoNotOptimize(c.W);
    }
}
BENCHMARK(BM_SolveWithdrawal999);

void BM_SolveStartingAmount999(benchmark::State& state) {
    const TDrawdownCase given = Given(0, 50000, 6, 3, 999);
    for (auto _ : state) {
        TDrawdownCase c = given;
        SolveStartingAmount(c);
        benchmark::DoNotOptimize(c.A);
    }
}
BENCHMARK(BM_SolveStartingAmount999);

// No rate makes a balance with no withdrawals run out: the first pass takes all its 100
// steps, and the second starting point trips the guard at once.
void BM_SolveRate924(benchmark::State& state) {
    const TDrawdownCase given = Given(1000000, 0, 0, 3, 924);
    TRateSolveStats stats;
    for (auto _ : state)
        benchmark::DoNotOptimize(SolveRate(given, 924, &stats));
    if (stats.Steps[0] != 100 || !stats.GuardTripped)
        state.SkipWithError("not the worst case");
}
BENCHMARK(BM_SolveRate924)->Unit(benchmark::kMillisecond);

void BM_SolveRateNoYears(benchmark::State& state) {
    const TDrawdownCase given = Given(1000, 500, 0, 3, 0);
    TRateSolveStats stats;
    for (auto _ : state)
        benchmark::DoNotOptimize(SolveRate(given, 0, &stats));
    if (stats.Steps[0] + stats.Steps[1] != 200)
        state.SkipWithError("not two full passes");
}
BENCHMARK(BM_SolveRateNoYears);

// Cases whose Newton passes converge: the worked case (five steps), and a long horizon.
const struct {
    double A, W, I;
    std::int32_t n;
} convergingCases[] = {{1000000, 50000, 3, 30}, {2500000, 150000, 3, 900}};

void BM_SolveRateConverging(benchmark::State& state) {
    const auto& k = convergingCases[state.range(0)];
    const TDrawdownCase given = Given(k.A, k.W, 0, k.I, k.n);
    TRateSolveStats stats;
    for (auto _ : state)
        benchmark::DoNotOptimize(SolveRate(given, k.n, &stats));
    if (!stats.Converged)
        state.SkipWithError("the Newton passes did not converge");
}
BENCHMARK(BM_SolveRateConverging)->Arg(0)->Arg(1);

void BM_FindRateConverging(benchmark::State& state) {
    const auto& k = convergingCases[state.range(0)];
    const TDrawdownCase given = Given(k.A, k.W, 0, k.I, k.n);
    TRateSolveStats stats;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindRate(given, k.n, &stats));
    if (stats.Bracketed)
        state.SkipWithError("the bracketing search ran");
}
BENCHMARK(BM_FindRateConverging)->Arg(0)->Arg(1);

// The bracketing search at the largest year count (its cost does not grow with n), and the
// whole of question 3 there: the guard trips on the first Newton step, then the search.
void BM_BracketRate999(benchmark::State& state) {
    const TDrawdownCase given = Given(1000000, 50000, 0, 3, 999);
    for (auto _ : state)
        benchmark::DoNotOptimize(BracketRate(given, 999));
}
BENCHMARK(BM_BracketRate999)->Unit(benchmark::kMicrosecond);

void BM_FindRate999(benchmark::State& state) {
    const TDrawdownCase given = Given(1000000, 50000, 0, 3, 999);
    TRateSolveStats stats;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindRate(given, 999, &stats));
    if (!stats.GuardTripped || !stats.Bracketed)
        state.SkipWithError("not the guard trip and the search");
}
BENCHMARK(BM_FindRate999)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
