// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/SpendingFigures.h"

#include "stress/StressModel.h"

#include <algorithm>
#include <numeric>

namespace stress {

namespace {

double Percentile(const double* values, std::int64_t n, std::int64_t hundredths) {
    return KthSmallest(values, static_cast<std::size_t>(n), PercentileRank(hundredths, n));
}

} // namespace

double AverageSpending(double sum, int N) {
    return sum / N;
}

SpendingSummary SummaryOfPaths(const double* lowest, const double* sums, std::int64_t paths,
                               int N) {
    SpendingSummary summary;
    const std::int64_t p10 = PercentileRank(1000, paths);
    const std::int64_t p50 = PercentileRank(5000, paths);
    const BandCounter::Values lowestAt =
        RanksOf(lowest, static_cast<std::size_t>(paths), {p10, p50, p50, p50, p50});
    summary.p10Lowest = lowestAt[0];
    summary.medianLowest = lowestAt[1];
    // The averages keep the order of the sums.
    summary.medianAverage = AverageSpending(Percentile(sums, paths, 5000), N);
    return summary;
}

SpendingSummary SummaryOfShared(const std::vector<double>& shared,
                                const std::vector<std::int64_t>& yearCounts) {
    const int N = static_cast<int>(shared.size());
    const std::int64_t paths = std::accumulate(yearCounts.begin(), yearCounts.end(), 0ll);
    // The sums of the first y amounts, as each path adds them up.
    std::vector<double> sums(shared.size() + 1, 0.0);
    for (std::size_t k = 1; k <= shared.size(); ++k)
        sums[k] = sums[k - 1] + shared[k - 1];
    // The years of the path of a rank; its lowest is the row's lowest when it lasts, else 0.
    auto yearsOfRank = [&](std::int64_t hundredths) {
        std::int64_t rank = PercentileRank(hundredths, paths);
        std::size_t y = 0;
        while (rank > yearCounts[y])
            rank -= yearCounts[y++];
        return y;
    };
    const double rowLowest = *std::min_element(shared.begin(), shared.end());
    auto lowestOfRank = [&](std::int64_t hundredths) {
        return PercentileRank(hundredths, paths) <= paths - yearCounts.back() ? 0.0 : rowLowest;
    };
    SpendingSummary summary;
    summary.p10Lowest = lowestOfRank(1000);
    summary.medianLowest = lowestOfRank(5000);
    summary.medianAverage = AverageSpending(sums[yearsOfRank(5000)], N);
    return summary;
}

std::vector<BandCounter::Values> SharedBands(const std::vector<double>& shared,
                                             const std::vector<std::int64_t>& yearCounts,
                                             const BandCounter::Ranks& ranks) {
    std::vector<BandCounter::Values> bands(shared.size());
    std::int64_t out = 0; // paths that have run out by year k: those that last fewer years
    for (std::size_t k = 1; k <= shared.size(); ++k) {
        out += yearCounts[k - 1];
        for (std::size_t p = 0; p < BandCount; ++p)
            bands[k - 1][p] = ranks[p] <= out ? 0.0 : shared[k - 1];
    }
    return bands;
}

} // namespace stress
