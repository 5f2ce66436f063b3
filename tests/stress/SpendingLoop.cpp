// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/stress/SpendingLoop.h"

#include "stress/PathStream.h"

#include <algorithm>
#include <cmath>

namespace spending_loop {

namespace {

using Long = long double;

// A stored amount: rounded to double, and closer to zero than a tenth of a cent taken as zero.
double Banded(Long x) {
    // The amount is rounded to double before the band is applied. For example, -0.0004 becomes 0,
    // so a rounding residue after spending exactly the balance is not taken as running out by the
    // a < 0 test.
    const auto d = static_cast<double>(x);
    return std::fabs(d) < 0.001 ? 0.0 : d;
}

// Turns a percent into a growth factor in long double, stored as double: 5 gives 1.05, and -100
// gives 0.
double Rate(double percent) {
    return static_cast<double>(Long(percent) / 100 + 1);
}

// The first-year withdrawal that takes `balance` to zero in n years at the plan's R and I.
double Resolved(const stress::Plan& plan, double balance, int n) {
    const Long r = Rate(plan.R);
    const Long i = Rate(plan.I);
    Long sum = 0;
    for (int j = 1; j <= n; ++j)
        sum += std::pow(i, Long(j - 1)) * std::pow(r, Long(n - j));
    return static_cast<double>(Long(balance) * std::pow(r, Long(n - 1)) / sum);
}

} // namespace

LoopPath RunLoop(const stress::Plan& plan, const std::vector<MarketYear>& market) {
    using stress::SpendingRule;
    LoopPath path;
    // B is the balance at a year's start, and c is the price index, 1 in year 1. last is the
    // previous nominal spend, and out stays set once the path runs out. rate0 is the first-year
    // withdrawal rate.
    const Long rate0 = Long(plan.W) / plan.A;
    double B = plan.A;
    double c = 1;
    double last = 0;
    bool out = false;
    Long sum = 0;
    for (int k = 1; k <= plan.N; ++k) {
        // market must hold at least plan.N years; the index is not checked.
        const MarketYear& year = market[static_cast<std::size_t>(k - 1)];
        // After running out, each remaining year records zeros, so every vector keeps N entries.
        if (out) {
            path.balances.push_back(0);
            path.spending.push_back(0);
            path.spends.push_back(0);
            continue;
        }
        const double lastInflation = k > 1 ? market[static_cast<std::size_t>(k - 2)].inflation : 1;
        double spend = 0;
        switch (plan.rule) {
        case SpendingRule::Same:
            spend = k == 1 ? plan.W : static_cast<double>(Long(last) * lastInflation);
            break;
        case SpendingRule::Percent:
            spend = static_cast<double>(rate0 * B);
            break;
        case SpendingRule::Guardrails: {
            if (k == 1) {
                spend = plan.W;
                break;
            }
            double base = static_cast<double>(Long(last) * lastInflation);
            const double lastGrowth = market[static_cast<std::size_t>(k - 2)].growth;
            // The freeze only follows growth strictly below 1. Growth of exactly 1 still lets base
            // rise with prices.
            if (lastGrowth < 1 && Long(base) / B > rate0)
                base = last; // no raise after a year that lost
            const Long rate = Long(base) / B;
            // The cut needs a rate strictly above 1.2 times rate0 and more than 15 years left,
            // counting this one. For example, with rate0 at 5 % and B at 760, 50 is 6.6 %, so with
            // 19 years left it is cut to 45. The raise needs a rate strictly below 0.8 times
            // rate0.
            if (rate > rate0 * 1.2L && plan.N - k + 1 > 15)
                spend = static_cast<double>(Long(base) * 0.9L);
            else if (rate < rate0 * 0.8L)
                spend = static_cast<double>(Long(base) * 1.1L);
            else
                spend = base;
            break;
        }
        case SpendingRule::Resolve:
            // Re-solved each year from the current balance over the N - k + 1 years still to come.
            spend = Resolved(plan, B, plan.N - k + 1);
            break;
        case SpendingRule::Cape:
            spend =
                static_cast<double>(Long(B) * (Long(plan.capeA) / 100 + plan.capeB / year.cape));
            break;
        case SpendingRule::NinetyFive:
            // The spend is the larger of rate0 of the balance and 95 % of the amount actually paid
            // last year.
            spend = k == 1 ? plan.W
                           : std::max(static_cast<double>(rate0 * B),
                                      static_cast<double>(Long(last) * 0.95L));
            break;
        }
        // Floor and ceiling are in first-year money, scaled by c. Only nonzero ones apply, and the
        // ceiling is applied last.
        if (plan.rule != SpendingRule::Same) {
            if (plan.floor > 0)
                spend = std::max(spend, static_cast<double>(Long(plan.floor) * c));
            if (plan.ceiling > 0)
                spend = std::min(spend, static_cast<double>(Long(plan.ceiling) * c));
        }
        Long income = 0;
        // An income counts only from its firstYear to its lastYear inclusive, scaled by c if it
        // rises with prices. A negative amount is a cost.
        for (const stress::IncomeItem& item : plan.income)
            if (item.firstYear <= k && k <= item.lastYear)
                income += item.risesWithPrices ? Long(item.amount) * c : Long(item.amount);
        // A negative result ends the path. path.years keeps the last year that paid in full.
        const double a = Banded(Long(B) - (Long(spend) - income));
        if (a < 0) {
            out = true;
            path.balances.push_back(0);
            path.spending.push_back(0);
            path.spends.push_back(0);
            continue;
        }
        path.years = k;
        B = Banded(Long(a) * year.growth);
        path.balances.push_back(std::max(B, 0.0));
        // Spending is recorded in first-year money; for example, 55 paid with c at 1.1 records 50.
        path.spending.push_back(static_cast<double>(Long(spend) / c));
        path.spends.push_back(spend);
        sum += path.spending.back();
        last = spend;
        // c is updated only after the year, so the next year's amounts use prices at its start.
        c = static_cast<double>(Long(c) * year.inflation);
    }
    // The lowest figure includes the zeros after running out. The average divides by N, not by the
    // years lasted.
    path.lowest = *std::min_element(path.spending.begin(), path.spending.end());
    path.average = static_cast<double>(sum / plan.N);
    return path;
}

std::vector<MarketYear> MarketOf(const stress::ReturnsTable& table, std::size_t first, int N,
                                 double stockShare, double fee) {
    std::vector<std::int32_t> rows;
    // MarketOf takes the N consecutive rows from first on and delegates to MarketOfRows.
    for (int k = 0; k < N; ++k)
        rows.push_back(static_cast<std::int32_t>(first) + k);
    return MarketOfRows(table, rows, stockShare, fee);
}

std::vector<MarketYear> MarketOfRows(const stress::ReturnsTable& table,
                                     const std::vector<std::int32_t>& rows, double stockShare,
                                     double fee, std::optional<double> stockShareEnd) {
    std::vector<MarketYear> market;
    const auto N = static_cast<Long>(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const stress::ReturnsYear& y = table.years[static_cast<std::size_t>(rows[k])];
        // The glide path's share, as a reader of it would work it out.
        const Long share =
            stockShareEnd && N > 1
                ? Long(stockShare) + (Long(*stockShareEnd) - Long(stockShare)) * Long(k) / (N - 1)
                : Long(stockShare);
        // For example, 50 % in stocks at 10 and bonds at -10 gives exactly 1. Three-column tables
        // ignore the share.
        const Long g = table.stocksAndBonds
                           ? 1 + (share * y.returnPercent + (100 - share) * y.bondsPercent) / 10000
                           : Long(Rate(y.returnPercent));
        const double stored = static_cast<double>(g);
        // The growth is rounded to double before the fee is applied. A zero fee leaves it
        // untouched, so 1.25 with a 20 % fee gives 1.0 to the bit.
        market.push_back({fee == 0 ? stored : static_cast<double>(stored * (1 - Long(fee) / 100)),
                          Rate(y.inflationPercent), y.cape.value_or(0)});
    }
    return market;
}

std::vector<MarketYear> LognormalMarket(const stress::Plan& plan, double sigma, std::uint64_t seed,
                                        std::uint64_t path, double fee) {
    const double r = Rate(plan.R);
    const stress::Lognormal model(r, sigma);
    std::vector<MarketYear> market;
    for (int k = 1; k <= plan.N; ++k) {
        const double g =
            sigma == 0 ? r : model.Factor(stress::PathNormal(seed, path, std::uint64_t(k)));
        market.push_back(
            {fee == 0 ? g : static_cast<double>(g * (1 - Long(fee) / 100)), Rate(plan.I)});
    }
    return market;
}

double KthSmallest(std::vector<double> values, int hundredths) {
    std::sort(values.begin(), values.end());
    const auto n = static_cast<long long>(values.size());
    // k = ceil(hundredths * n / 10000), clamped to at least 1 and at most n. For example, n = 123
    // at 1000 gives (123000 + 9999) / 10000 = 13, so the 13th smallest.
    const long long k = std::clamp((hundredths * n + 9999) / 10000, 1LL, n);
    return values[static_cast<std::size_t>(k - 1)];
}

bool Near(double a, double b) {
    // The tolerance is relative, a billionth of the larger magnitude, plus an absolute 1e-8, so
    // values near zero still compare.
    return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)) + 1e-8;
}

} // namespace spending_loop
