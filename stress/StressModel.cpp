// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/StressModel.h"

#include "calc/Extended.h"
#include "calc/MathErrors.h"
#include "calc/Solvers.h"
#include "stress/BandCounter.h"
#include "stress/PathStream.h"
#include "stress/Paths.h"
#include "stress/SpendingFigures.h"
#include "stress/TableRows.h"
#include "stress/WorkRounds.h"
#include "stress/YearBands.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

namespace stress {

namespace {

// The paths a thread takes at a time: a few blocks, a few microseconds' work a year.
constexpr std::int64_t ChunkPaths = 4 * static_cast<std::int64_t>(FactorBlock);

// Where each of the chart's percentiles is kept, rising.
constexpr double BalanceBand::*BandFields[BandCount] = {
    &BalanceBand::p10, &BalanceBand::p25, &BalanceBand::p50, &BalanceBand::p75, &BalanceBand::p90};

void SetBand(BalanceBand& band, const BandCounter::Values& values) {
    for (std::size_t p = 0; p < BandCount; ++p)
        band.*BandFields[p] = values[p];
}

// The first rule's figures, from each path's largest withdrawal and needed amount.
void BoundFigures(Result& result, PathTable& t, std::int64_t paths, double targetPercent) {
    const auto n = static_cast<std::size_t>(paths);
    // The starting amount that the target share of paths needs, from what each needs.
    const std::int64_t targetShare = std::clamp<std::int64_t>(Hundredths(targetPercent), 0, 10000);
    result.neededAmount = KthSmallest(t.needed.data(), n, PercentileRank(targetShare, paths));

    // The withdrawal that the target share of paths allows, from the largest each allows.
    const std::int64_t target = std::clamp<std::int64_t>(Hundredths(targetPercent), 0, 10000);
    const std::int64_t safeRank = LastingRank(target, paths);
    result.safeWithdrawal = KthSmallest(t.largest.data(), n, safeRank);
}

// The spending figures, from the paths after the last year.
void SpendingOf(Result& result, const Plan& plan, Paths& sim,
                const std::vector<std::int64_t>& yearCounts) {
    PathTable& t = sim.table();
    const SpendingSummary spending =
        sim.SpendingPerPath()
            ? SummaryOfPaths(t.lowestSpend.data(), t.spendSum.data(), result.paths, plan.N)
            : SummaryOfShared(sim.SharedSpending(), yearCounts);
    result.spendingP10Lowest = spending.p10Lowest;
    result.spendingMedianLowest = spending.medianLowest;
    result.spendingMedianAverage = spending.medianAverage;
}

// The withdrawal and spending figures and a history's windows, from the paths after the last
// year.
void Figures(Result& result, const Plan& plan, const Source& source, Paths& sim,
             const std::vector<std::int64_t>& yearCounts, double targetPercent) {
    PathTable& t = sim.table();
    const std::int64_t paths = result.paths;
    const bool bounds = sim.HasBounds();
    // Historical windows.
    if (source.Windows()) {
        result.windows.resize(static_cast<std::size_t>(paths));
        std::size_t worst = 0;
        for (std::size_t s = 0; s < static_cast<std::size_t>(paths); ++s) {
            WindowFigures& window = result.windows[s];
            window.start = source.history->years[static_cast<std::size_t>(sim.WindowStart(s))].year;
            window.yearsLasted = t.years[s];
            window.lowestReal = t.lowestReal[s];
            window.endingReal = t.endingReal[s];
            window.lowestSpending = t.lowestSpend[s];
            window.averageSpending = AverageSpending(t.spendSum[s], plan.N);
            if (bounds) {
                window.largestWithdrawal = t.largest[s];
                window.neededAmount = t.needed[s];
            }
            const WindowFigures& worstSoFar = result.windows[worst];
            if (bounds ? *window.largestWithdrawal < *worstSoFar.largestWithdrawal
                       : window.yearsLasted < worstSoFar.yearsLasted ||
                             (window.yearsLasted == worstSoFar.yearsLasted &&
                              window.averageSpending < worstSoFar.averageSpending))
                worst = s;
        }
        result.worstStart = result.windows[worst].start;
        result.worstYears = result.windows[worst].yearsLasted;
    }

    SpendingOf(result, plan, sim, yearCounts);
    if (bounds)
        BoundFigures(result, t, paths, targetPercent);
}

} // namespace

std::int64_t PercentileRank(std::int64_t hundredths, std::int64_t n) {
    const std::int64_t k = (hundredths * n + 9999) / 10000;
    return std::clamp<std::int64_t>(k, 1, n);
}

std::int64_t LastingRank(std::int64_t hundredths, std::int64_t n) {
    const std::int64_t k = (10000 - hundredths) * n / 10000 + 1;
    return std::clamp<std::int64_t>(k, 1, n);
}

std::int64_t Hundredths(double percent) {
    return std::llround(percent * 100);
}

std::int64_t PathCount(const Source& source, int N, SpendingRule rule) {
    if (!source.history)
        return source.paths;
    const bool cape = NeedsCape(rule);
    if (source.blockYears)
        return SpanStarts(*source.history, cape, *source.blockYears).empty() ? 0 : source.paths;
    if (!cape) {
        const auto rows = static_cast<std::int64_t>(source.history->years.size());
        return std::max<std::int64_t>(0, rows - N + 1);
    }
    return static_cast<std::int64_t>(SpanStarts(*source.history, cape, N).size());
}

Lognormal::Lognormal(double r, double sigmaPercent) {
    if (sigmaPercent == 0)
        return;
    const Extended v = Extended(sigmaPercent) / 100 / r;
    const Extended s2 = std::log1p(v * v);
    s = static_cast<double>(std::sqrt(s2));
    mu = static_cast<double>(std::log(Extended(r)) - s2 / 2);
}

double Lognormal::Factor(double z) const {
    return Exp(mu + s * z);
}

std::optional<Result> Run(const Plan& plan, const Source& source, double targetPercent,
                          const RunControl& control) {
    if (plan.N < 1)
        throw std::invalid_argument("the years must be at least 1");
    CheckPeople(plan.people);
    if (!source.history && (source.sigma < 0 || !std::isfinite(source.sigma)))
        throw std::invalid_argument("the volatility must be 0 or more");
    if (!source.history && source.sigma > 0 && !(GrowthFactor(plan.R) > 0))
        throw std::invalid_argument("a return of -100 % or less has no volatility");
    if (NeedsCape(plan.rule) && !(source.history && source.history->hasCape))
        throw std::invalid_argument("the CAPE-based rule needs a table with the CAPE");
    if (source.stockShareEnd && !(*source.stockShareEnd >= 0 && *source.stockShareEnd <= 100))
        throw std::invalid_argument("the stock share at the end must be from 0 to 100");
    if (source.blockYears && !(*source.blockYears >= 1 && *source.blockYears <= MaxBlockYears))
        throw std::invalid_argument("the resampled blocks must be 1 to " +
                                    std::to_string(MaxBlockYears) + " years long");
    if ((!source.history || source.Resampled()) && source.paths < 1)
        throw std::invalid_argument("there must be at least one path");
    const std::int64_t paths = PathCount(source, plan.N, plan.rule);
    if (paths < 1)
        throw std::invalid_argument(
            source.Resampled()     ? "the returns file has no block of years to resample"
            : NeedsCape(plan.rule) ? "the returns file has no N years in a row with the CAPE"
                                   : "the returns file is shorter than N years");
    const Wants wants = control.wants;

    int threads = control.threads > 0 ? control.threads
                                      : static_cast<int>(std::thread::hardware_concurrency());
    // A thread for fewer than a thousand paths costs more than it saves.
    threads = static_cast<int>(std::clamp<std::int64_t>(paths / 1000, 1, std::max(1, threads)));
    const auto chunks = static_cast<std::uint32_t>((paths + ChunkPaths - 1) / ChunkPaths);
    threads = std::min(threads, static_cast<int>(chunks));

    Paths sim(plan, source, paths, wants, threads);
    const int batch = sim.BatchYears();
    PathTable& t = sim.table();
    Result result;
    result.paths = paths;
    if (wants.bands) {
        result.balances.resize(static_cast<std::size_t>(plan.N) + 1);
        result.balances[0] = {plan.A, plan.A, plan.A, plan.A, plan.A};
    }
    if (sim.RealBalances()) {
        result.realBalances.resize(result.balances.size());
        result.realBalances[0] = result.balances[0];
    }
    if (source.Windows() && paths <= MaxLineWindows && wants.lines) {
        result.lines.resize(static_cast<std::size_t>(paths) *
                            (static_cast<std::size_t>(plan.N) + 1));
        result.realLines.resize(result.lines.size());
        sim.KeepLines(result.lines.data(), result.realLines.data());
    }
    if (wants.spendingBands)
        result.spending.resize(static_cast<std::size_t>(plan.N));

    // Round r takes every chunk through batch r of the years (`batch` years, the last one
    // fewer), after gathering the band values of batch r - 1; a round more gathers the last
    // batch's. Closing a round selects the bands of the batch before and finds the buckets of
    // its own.
    const int batches = (plan.N + batch - 1) / batch;
    const bool bands = sim.Balances() || sim.RealBalances() || sim.Spending();
    const auto rounds = static_cast<std::uint32_t>(batches + (bands ? 1 : 0));
    auto firstOf = [&](std::uint32_t round) { return (static_cast<int>(round) - 1) * batch + 1; };
    auto lastOf = [&](std::uint32_t round) {
        return round > static_cast<std::uint32_t>(batches)
                   ? 0
                   : std::min(plan.N, static_cast<int>(round) * batch);
    };
    auto yearsOf = [&](std::uint32_t round) {
        return round < 1 ? 0 : std::max(0, lastOf(round) - firstOf(round) + 1);
    };
    WorkRounds work(rounds, chunks, threads);
    auto take = [&](int thread, std::uint32_t round, std::uint32_t chunk) {
        const std::int64_t first = std::int64_t(chunk) * ChunkPaths;
        const std::int64_t last = std::min(paths, first + ChunkPaths);
        if (round == 1)
            sim.Start(first, last);
        sim.Years(firstOf(round), lastOf(round), yearsOf(round - 1), first, last, thread);
        if (lastOf(round) == plan.N)
            sim.Finish(first, last, thread);
    };
    auto close = [&](std::uint32_t round) {
        const int previous = round > 1 ? firstOf(round - 1) : 0;
        for (int slot = 0; slot < yearsOf(round - 1); ++slot) {
            const auto k = static_cast<std::size_t>(previous + slot);
            if (YearBands* b = sim.Balances())
                SetBand(result.balances[k], b->Select(slot));
            if (YearBands* b = sim.RealBalances())
                SetBand(result.realBalances[k], b->Select(slot));
            if (YearBands* b = sim.Spending())
                SetBand(result.spending[k - 1], b->Select(slot));
        }
        for (YearBands* b : {sim.Balances(), sim.RealBalances(), sim.Spending()})
            if (b)
                b->FindBuckets(yearsOf(round));
        for (int k = firstOf(round); k <= lastOf(round); ++k) {
            if (control.progress)
                control.progress(k, plan.N);
            if (control.cancel && control.cancel->load())
                return false;
        }
        sim.OpenBatch(firstOf(round + 1), lastOf(round + 1));
        return true;
    };
    auto worker = [&](int thread) {
        work.Take(
            thread, [&](std::uint32_t round, std::uint32_t chunk) { take(thread, round, chunk); },
            close);
    };
    {
        std::vector<std::jthread> pool;
        try {
            pool.reserve(static_cast<std::size_t>(threads - 1));
            for (int w = 1; w < threads; ++w)
                pool.emplace_back(worker, w);
        } catch (...) {
            // The threads started stop; the run fails with the reason.
            work.Fail(std::current_exception());
        }
        worker(0);
    }
    work.RethrowFailure();
    if (!work.Finished())
        return std::nullopt;
    // A run without the bounds whose balances left the doubles: the full run decides whether
    // it fails.
    if (sim.LeftTheDoubles()) {
        RunControl full = control;
        full.wants.figures = true;
        return Run(plan, source, targetPercent, full);
    }
    // A balance shown that the doubles could not hold: a year's highest band is beyond them
    // when more of its balances are than lie above that band's rank.
    const std::int64_t highest = PercentileRank(9000, paths);
    for (int k = 1; k <= plan.N; ++k)
        if (sim.InfiniteAt(k) > paths - highest)
            throw EOverflow();

    // The lognormal model's prices rise by I every year, as its withdrawals do: each band in
    // first-year money is the band divided by that year's index (a division by the same number
    // keeps the balances' order, so it is the band of the divided balances).
    if (!source.history && wants.bands && wants.realBands) {
        const double i = GrowthFactor(plan.I);
        double index = 1; // c_{k+1}
        result.realBalances.resize(result.balances.size());
        result.realBalances[0] = result.balances[0];
        for (std::size_t k = 1; k < result.balances.size(); ++k) {
            index = static_cast<double>(Extended(index) * i);
            for (const auto field : BandFields)
                result.realBalances[k].*field =
                    static_cast<double>(Extended(result.balances[k].*field) / index);
        }
    }

    std::vector<std::int64_t> yearCounts(static_cast<std::size_t>(plan.N) + 1, 0);
    for (std::size_t s = 0; s < static_cast<std::size_t>(paths); ++s)
        ++yearCounts[static_cast<std::size_t>(t.years[s])];
    auto yearsAt = [&](std::int64_t hundredths) {
        std::int64_t rank = PercentileRank(hundredths, paths);
        int y = 0;
        while (rank > yearCounts[static_cast<std::size_t>(y)])
            rank -= yearCounts[static_cast<std::size_t>(y++)];
        return y;
    };
    result.runOut.assign(static_cast<std::size_t>(plan.N) + 1, 0.0);
    std::int64_t ranOut = 0;
    for (std::size_t k = 1; k <= static_cast<std::size_t>(plan.N); ++k) {
        ranOut += yearCounts[k - 1]; // those that lasted k - 1 years ran out in year k
        result.runOut[k] = static_cast<double>(ranOut) / static_cast<double>(paths);
    }
    result.lasting = yearCounts.back();
    result.success = static_cast<double>(result.lasting) / static_cast<double>(paths);
    result.yearsP10 = yearsAt(1000);
    result.yearsP50 = yearsAt(5000);
    result.yearsP90 = yearsAt(9000);
    if (!plan.people.empty()) {
        const LifetimeFigures lifetimes = Lifetimes(plan.people, yearCounts);
        result.lifetimeSuccess = lifetimes.lasting;
        result.aliveAfterN = lifetimes.aliveAfter;
    }

    // The spending bands of paths that spend alike follow from the years each lasts.
    if (wants.spendingBands && !sim.SpendingPerPath()) {
        const auto bandValues = SharedBands(sim.SharedSpending(), yearCounts, BandRanks(paths));
        for (std::size_t k = 0; k < bandValues.size(); ++k)
            SetBand(result.spending[k], bandValues[k]);
    }
    if (!wants.figures) {
        if (wants.spendingFigures)
            SpendingOf(result, plan, sim, yearCounts);
        return result;
    }
    Figures(result, plan, source, sim, yearCounts, targetPercent);
    return result;
}

} // namespace stress
