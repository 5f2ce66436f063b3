#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One path stepped year by year in the plainest way, straight from the spending rules and the
// income as a reader of the plan would apply them: the tests' yardstick for the model, sharing
// none of its code. Amounts are worked out in long double and stored as doubles where the
// model stores them; the rules' comparisons are written as the rules state them (base / B
// against rate0), re-solving uses the closed form with powl.

#include "stress/StressModel.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace spending_loop {

// A year of the market: the growth factor after the fee, the prices' factor and the CAPE at
// its start (0 where not known).
struct MarketYear {
    double growth = 1;
    double inflation = 1;
    double cape = 0;
};

struct LoopPath {
    int years = 0;                // years lasted
    std::vector<double> balances; // b_1 .. b_N as the bands count them: 0 once run out
    std::vector<double> spending; // spend_k / c_k, 0 from the year the path runs out
    std::vector<double> spends;   // spend_k as paid, 0 from that year
    double lowest = 0;
    double average = 0;
};

LoopPath RunLoop(const stress::Plan& plan, const std::vector<MarketYear>& market);

// The years of a returns text (year,return,inflation or year,stocks,bonds,inflation) from
// row `first` on, as the model grows them with `stockShare` percent in stocks and `fee`.
std::vector<MarketYear> MarketOf(const stress::ReturnsTable& table, std::size_t first, int N,
                                 double stockShare = 75, double fee = 0);

// The table's rows `rows`, one a year, in that order, as MarketOf grows them; with a glide
// path (`stockShareEnd`) year k holds s + (s_N - s)(k - 1)/(N - 1) percent in stocks.
std::vector<MarketYear> MarketOfRows(const stress::ReturnsTable& table,
                                     const std::vector<std::int32_t>& rows, double stockShare = 75,
                                     double fee = 0,
                                     std::optional<double> stockShareEnd = std::nullopt);

// Lognormal path `path` of `seed`: its growth from the model's own normal numbers and factor
// (their own tests pin them), the prices rising by I every year.
std::vector<MarketYear> LognormalMarket(const stress::Plan& plan, double sigma, std::uint64_t seed,
                                        std::uint64_t path, double fee = 0);

// The k-th smallest of `values`, k = ceil(p/100 * n), at least 1; p in hundredths.
double KthSmallest(std::vector<double> values, int hundredths);

// a and b within a billionth of the larger (and a millionth of a cent).
bool Near(double a, double b);

} // namespace spending_loop
