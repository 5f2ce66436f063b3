// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/StressModel.h"

#include "calc/Extended.h"
#include "calc/MathErrors.h"
#include "calc/Solvers.h"
#include "stress/BandCounter.h"
#include "stress/PathStream.h"
#include "stress/Paths.h"
#include "stress/SpendingFigures.h"
#include "stress/WorkRounds.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <thread>

namespace stress {

namespace {

// The paths a thread takes at a time: a few blocks, a few microseconds' work.
constexpr std::int64_t ChunkPaths = 4 * static_cast<std::int64_t>(FactorBlock);

// The chart's percentiles (in hundredths), rising, and where each is kept.
constexpr std::int64_t BandHundredths[BandCount] = {1000, 2500, 5000, 7500, 9000};
constexpr double BalanceBand::*BandFields[BandCount] = {
    &BalanceBand::p10, &BalanceBand::p25, &BalanceBand::p50, &BalanceBand::p75, &BalanceBand::p90};

void SetBand(BalanceBand& band, const BandCounter::Values& values) {
    for (std::size_t p = 0; p < BandCount; ++p)
        band.*BandFields[p] = values[p];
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

std::int64_t PathCount(const Source& source, int N) {
    if (!source.history)
        return source.paths;
    const auto rows = static_cast<std::int64_t>(source.history->years.size());
    return std::max<std::int64_t>(0, rows - N + 1);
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
    if (!source.history && (source.sigma < 0 || !std::isfinite(source.sigma)))
        throw std::invalid_argument("the volatility must be 0 or more");
    if (!source.history && source.sigma > 0 && !(GrowthFactor(plan.R) > 0))
        throw std::invalid_argument("a return of -100 % or less has no volatility");
    const std::int64_t paths = PathCount(source, plan.N);
    if (paths < 1)
        throw std::invalid_argument(source.history ? "the returns file is shorter than N years"
                                                   : "there must be at least one path");

    Paths sim(plan, source, paths);
    PathTable& t = sim.table();
    Result result;
    result.paths = paths;
    result.balances.resize(static_cast<std::size_t>(plan.N) + 1);
    result.balances[0] = {plan.A, plan.A, plan.A, plan.A, plan.A};

    int threads = control.threads > 0 ? control.threads
                                      : static_cast<int>(std::thread::hardware_concurrency());
    // A thread for fewer than a thousand paths costs more than it saves.
    threads = static_cast<int>(std::clamp<std::int64_t>(paths / 1000, 1, std::max(1, threads)));

    // Round k <= N is year k, chunk by chunk; closing it, the counts of year k give its
    // buckets, and the balances of year k - 1 gathered meanwhile give that year's percentiles.
    // Round N + 1 gathers the last balances and works out the largest withdrawals.
    BandCounter::Ranks ranks;
    for (std::size_t p = 0; p < BandCount; ++p)
        ranks[p] = PercentileRank(BandHundredths[p], paths);
    const auto N = static_cast<std::uint32_t>(plan.N);
    const auto chunks = static_cast<std::uint32_t>((paths + ChunkPaths - 1) / ChunkPaths);
    threads = std::min(threads, static_cast<int>(chunks));
    const BandCounter::Mode mode = control.lastingOnly ? BandCounter::Mode::None
                                   : paths <= BandCounter::MaxKeptValues
                                       ? BandCounter::Mode::KeepAll
                                       : BandCounter::Mode::Buckets;
    BandCounter bands(threads, ranks, mode);
    // A history's paths each have prices of their own: their balances in first-year money are
    // counted for bands of their own.
    std::optional<BandCounter> realBands;
    if (source.history) {
        realBands.emplace(threads, ranks, mode);
        result.realBalances.resize(result.balances.size());
        result.realBalances[0] = result.balances[0];
        if (paths <= MaxLineWindows && !control.lastingOnly) {
            result.lines.resize(static_cast<std::size_t>(paths) * result.balances.size());
            result.realLines.resize(result.lines.size());
        }
    }
    sim.KeepReal(realBands ? &*realBands : nullptr,
                 result.lines.empty() ? nullptr : result.lines.data(),
                 result.realLines.empty() ? nullptr : result.realLines.data());
    // Paths that spend each their own way: their spending is counted for bands of its own.
    std::optional<BandCounter> spendBands;
    result.spending.resize(static_cast<std::size_t>(plan.N));
    if (sim.SpendingPerPath()) {
        spendBands.emplace(threads, ranks, mode);
        sim.KeepSpending(&*spendBands);
    }
    WorkRounds rounds(N + 1, chunks, threads);
    auto work = [&](int thread, std::uint32_t round, std::uint32_t chunk) {
        const std::int64_t first = std::int64_t(chunk) * ChunkPaths;
        const std::int64_t last = std::min(paths, first + ChunkPaths);
        if (round == 1)
            sim.Start(first, last);
        if (round <= N) {
            sim.Year(static_cast<int>(round), first, last, bands, thread);
        } else {
            sim.GatherLast(first, last, bands, thread);
            sim.Largest(first, last);
        }
    };
    auto close = [&](std::uint32_t round) {
        if (round > 1) {
            SetBand(result.balances[round - 1], bands.Select());
            if (realBands)
                SetBand(result.realBalances[round - 1], realBands->Select());
            if (spendBands)
                SetBand(result.spending[round - 2], spendBands->Select());
        }
        if (round > N)
            return true;
        bands.FindBuckets();
        if (realBands)
            realBands->FindBuckets();
        if (spendBands)
            spendBands->FindBuckets();
        sim.NextYear();
        if (control.progress)
            control.progress(static_cast<int>(round), plan.N);
        return !(control.cancel && control.cancel->load());
    };
    auto worker = [&](int thread) {
        rounds.Take(
            thread, [&](std::uint32_t round, std::uint32_t chunk) { work(thread, round, chunk); },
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
            rounds.Fail(std::current_exception());
        }
        worker(0);
    }
    rounds.RethrowFailure();
    if (!rounds.Finished())
        return std::nullopt;
    // A balance shown that the doubles could not hold.
    for (const BalanceBand& band : result.balances)
        for (const auto field : BandFields)
            if (!std::isfinite(band.*field))
                throw EOverflow();

    // The lognormal model's prices rise by I every year, as its withdrawals do: each band in
    // first-year money is the band divided by that year's index (a division by the same number
    // keeps the balances' order, so it is the band of the divided balances).
    if (!source.history) {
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

    const bool bounds = sim.HasBounds();
    // Historical windows, before the figures below reorder the paths' slots.
    if (source.history) {
        result.windows.resize(static_cast<std::size_t>(paths));
        std::size_t worst = 0;
        for (std::size_t s = 0; s < static_cast<std::size_t>(paths); ++s) {
            WindowFigures& window = result.windows[s];
            window.start = source.history->years[s].year;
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

    // The spending figures.
    SpendingSummary spending;
    if (sim.SpendingPerPath()) {
        spending = SummaryOfPaths(t.lowestSpend.data(), t.spendSum.data(), paths, plan.N);
    } else {
        spending = SummaryOfShared(sim.SharedSpending(), yearCounts);
        const auto bandValues = SharedBands(sim.SharedSpending(), yearCounts, ranks);
        for (std::size_t k = 0; k < bandValues.size(); ++k)
            SetBand(result.spending[k], bandValues[k]);
    }
    result.spendingP10Lowest = spending.p10Lowest;
    result.spendingMedianLowest = spending.medianLowest;
    result.spendingMedianAverage = spending.medianAverage;
    if (!bounds)
        return result;

    // The starting amount that the target share of paths needs, from what each needs.
    const std::int64_t targetShare = std::clamp<std::int64_t>(Hundredths(targetPercent), 0, 10000);
    double* const needed = t.needed.data();
    double* const nthNeeded = needed + (PercentileRank(targetShare, paths) - 1);
    std::nth_element(needed, nthNeeded, needed + paths);
    result.neededAmount = *nthNeeded;

    // The withdrawal that the target share of paths allows, from the largest each allows.
    double* const largest = t.largest.data();
    const std::int64_t target = std::clamp<std::int64_t>(Hundredths(targetPercent), 0, 10000);
    double* const nth = largest + (LastingRank(target, paths) - 1);
    std::nth_element(largest, nth, largest + paths);
    result.safeWithdrawal = *nth;
    return result;
}

} // namespace stress
