#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The spending figures of a run. A path's real spending in year k is spend_k / c_k, and 0
// from the year it runs out; its lowest over k = 1 .. N, and its average, the sum (added up
// year by year) divided by N; each a double operation. Across the paths: the 10th percentile
// and the median of the lowest, the median of the average, each the k-th smallest
// (PercentileRank).
//
// When every path spends the same until it runs out (the first rule with no other income,
// with the lognormal model's prices) the figures follow from that one row of amounts and the
// number of years each path lasts: a path that lasts y years has the row's first y amounts
// and then zeros, so its average rises with y.

#include "stress/BandCounter.h"

#include <cstdint>
#include <vector>

namespace stress {

struct SpendingSummary {
    double p10Lowest = 0;
    double medianLowest = 0;
    double medianAverage = 0;
};

// A path's average from its sum.
double AverageSpending(double sum, int N);

// From each path's lowest and sum.
SpendingSummary SummaryOfPaths(const double* lowest, const double* sums, std::int64_t paths, int N);

// From the row every path spends, shared[k - 1] in year k, and the number of paths that last
// y years, yearCounts[y] for y = 0 .. N.
SpendingSummary SummaryOfShared(const std::vector<double>& shared,
                                const std::vector<std::int64_t>& yearCounts);

// The same paths' yearly bands: the values of the ranks in each year, year k at [k - 1].
std::vector<BandCounter::Values> SharedBands(const std::vector<double>& shared,
                                             const std::vector<std::int64_t>& yearCounts,
                                             const BandCounter::Ranks& ranks);

} // namespace stress
