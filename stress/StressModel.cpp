// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/StressModel.h"

#include "calc/Extended.h"
#include "calc/MathErrors.h"
#include "calc/Solvers.h"
#include "stress/BandCounter.h"
#include "stress/PathStream.h"
#include "stress/Paths.h"
#include "stress/YearMeeting.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <thread>

namespace stress {

namespace {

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

    // One meeting of the threads a year: the counts of year k give its buckets, the balances
    // of year k - 1 gathered meanwhile give that year's percentiles.
    BandCounter::Ranks ranks;
    for (std::size_t p = 0; p < BandCount; ++p)
        ranks[p] = PercentileRank(BandHundredths[p], paths);
    BandCounter bands(threads, ranks);
    YearMeeting meeting(threads);
    int year = 1;
    bool stop = false;
    auto closeYear = [&] {
        if (year > 1)
            SetBand(result.balances[static_cast<std::size_t>(year - 1)], bands.Select());
        bands.FindBuckets();
        sim.NextYear();
        if (control.progress)
            control.progress(year, plan.N);
        ++year;
        stop = year > plan.N || (control.cancel && control.cancel->load());
    };
    auto closeLast = [&] {
        SetBand(result.balances[static_cast<std::size_t>(plan.N)], bands.Select());
    };
    auto worker = [&](int w) {
        try {
            const std::int64_t first = paths * w / threads;
            const std::int64_t last = paths * (w + 1) / threads;
            sim.Start(first, last);
            while (!stop) {
                sim.Year(year, first, last, bands, w);
                if (!meeting.ArriveAndWait(closeYear))
                    return;
            }
            if (year > plan.N) {
                sim.GatherLast(first, last, bands, w);
                sim.Largest(first, last);
                meeting.ArriveAndWait(closeLast);
            }
        } catch (...) {
            meeting.Fail(std::current_exception());
        }
    };
    {
        std::vector<std::jthread> pool;
        try {
            pool.reserve(static_cast<std::size_t>(threads - 1));
            for (int w = 1; w < threads; ++w)
                pool.emplace_back(worker, w);
        } catch (...) {
            // The threads started are let go; the run fails with the reason.
            meeting.Fail(std::current_exception());
        }
        worker(0);
    }
    meeting.RethrowFailure();
    if (year <= plan.N)
        return std::nullopt;
    // A balance shown that the doubles could not hold.
    for (const BalanceBand& band : result.balances)
        for (const auto field : BandFields)
            if (!std::isfinite(band.*field))
                throw EOverflow();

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
            window.largestWithdrawal = t.largest[s];
            window.neededAmount = t.needed[s];
            if (window.largestWithdrawal < result.windows[worst].largestWithdrawal)
                worst = s;
        }
        result.worstStart = result.windows[worst].start;
        result.worstYears = result.windows[worst].yearsLasted;
    }

    // The starting amount that the target share of paths needs, from what each needs.
    const std::int64_t targetShare = std::clamp<std::int64_t>(Hundredths(targetPercent), 0, 10000);
    double* const needed = t.needed.data();
    double* const nthNeeded = needed + (PercentileRank(targetShare, paths) - 1);
    std::nth_element(needed, nthNeeded, needed + paths);
    result.neededAmount = *nthNeeded;

    // The withdrawal that the target share of paths allows, from the largest each allows.
    double* const largest = t.largest.data();
    const std::int64_t target = std::clamp<std::int64_t>(Hundredths(targetPercent), 0, 10000);
    double* const nth = largest + (PercentileRank(10000 - target, paths) - 1);
    std::nth_element(largest, nth, largest + paths);
    result.safeWithdrawal = *nth;
    return result;
}

} // namespace stress
