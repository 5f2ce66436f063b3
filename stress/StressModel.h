#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test: how likely the money lasts when the yearly return is not always R.
//
// Year k = 1 .. N of a path: the withdrawal w_k is taken at the start (w_1 = W, and each
// year's inflation raises the next: w_{k+1} = w_k * i, so w_k = W * c_k with c_1 = 1 and
// c_{k+1} = c_k * i), the rest grows by g_k:
//     a_k = b_{k-1} - w_k,    b_k = a_k * g_k,    b_0 = A.
// Every step is worked out in extended precision and stored as a double, and an amount closer
// to zero than a tenth of a cent is taken as zero, as the drawdown report does; so with every
// g_k = r the balances are the report's "Balance at End of Year".
//
// Growth factors. The lognormal model with volatility sigma (percent): g_k = r for sigma = 0,
// else g_k = exp(mu + s * Z_k) with s^2 = ln(1 + (sigma/100)^2 / r^2) and mu = ln r - s^2/2,
// so that g has mean r and standard deviation sigma/100; Z_k is the normal number of year k of
// the path's own stream (PathStream.h). Historical sequences: path j takes the years j .. j+N-1
// of a returns file, g_k = 1 + return/100 and i = 1 + inflation/100 of that year (under the
// CAPE-based rule only windows whose every year has a CAPE: TableRows.h). Resampled history
// (a block bootstrap, Source::blockYears = L): path j takes blocks of L consecutive years of
// the table, each starting at a row drawn uniformly from its own stream, as TableRows.h pins;
// `paths` and `seed` are then the source's, as for the lognormal model.
//
// A path lasts N years when a_N >= 0; the years it lasts are the number of years k <= N with
// a_k >= 0 (once a_k is negative every later one is too). Without rounding, a_N is linear in W,
//     a_N = A * P - W * Q,   P = g_1 ... g_{N-1},   Q = sum(k) c_k * g_k ... g_{N-1},
// so the largest W with which the path lasts is A * P / Q. P and Q are summed in double
// precision (times a power of two where they would leave the doubles' range: PathSteps.h), so
// the figure is within about N units in the last place of A * P / Q; the stored steps round
// too, so the path run with W at that figure may end a hair on either side of zero.
//
// Amounts beyond the doubles. A balance that passes the largest double becomes infinite and
// keeps its sign, so it still ranks above (or below) every finite balance and the years its
// path lasts still count; a negative one stays negative, as it would. The run fails with the
// engine's overflow error (EOverflow, "Floating point overflow", where the drawdown report
// stops too) rather than give a figure the doubles cannot hold: when a balance shown (a band of
// any year) is infinite; when a withdrawal beyond the doubles is taken from a balance beyond
// them (the sign is lost); when an infinite balance belongs to a path that runs out by its
// largest withdrawal (it fell back within range: the years it lasts are not known); and when
// an index c passes the largest double (Q is lost).
//
// The bands: the percentiles of each year's end balances, where a path that has run out (a_k
// below zero, and so every later balance) counts as 0 from year k on; so no band is below zero.
// The bands in first-year money are those of b_k / c_{k+1}, each path's balance divided by the
// rise of prices since the start (worked out in extended precision and stored): for the
// lognormal model, whose prices rise by I every year, each band divided by c_{k+1}; for a
// returns file or the history, the percentiles of the paths' own b_k / c_{k+1}.
//
// Stock/bond tables and the fee. A table of stocks and bonds (ReturnsTable::stocksAndBonds)
// grows by g_k = 1 + (s * stocks_k + (100 - s) * bonds_k) / 10000 with s the stock share in
// percent, rebalanced every year; a fee f takes f percent of the grown balance:
// b_k = a_k * g_k * (1 - f/100). The year's factor g_k * (1 - f/100) is worked out in extended
// precision and stored as a double before the step; with f = 0 it is g_k itself, and every
// figure is what it is without a fee.
//
// A glide path (Source::stockShareEnd = s_N): the stock share of year k is
//     s_k = s + (s_N - s) * (k - 1) / (N - 1)     (N > 1; s_1 = s, and s for N = 1),
// worked out in extended precision and not rounded, and year k grows by g_k with s_k in place
// of s, by the same steps. With s_N = s every s_k is s itself, and every figure is what it is
// without a glide path, to the bit. Only a table of stocks and bonds has a share to glide; the
// lognormal model and a one-asset table leave it unused, as they do the stock share.
//
// The needed starting amount of a path: the smallest A with which it lasts N years. a_N is
// linear in A, so it is W * Q / P, worked out from the same P and Q.
//
// Spending rules and other income. The withdrawal above is the first of six spending rules
// (SpendingRules.h): every year the path spends spend_k, by its rule, and other income and
// expenses bring income_k (IncomeSchedule.h), so the year withdraws their difference, a double
// operation, and takes it as above:
//     w_k = spend_k - income_k,   a_k = b_{k-1} - w_k,
// which is the first rule's w_k itself without income. A path fails at the first year k with
// a_k below 0, as before; from then on it spends nothing and its balance counts as 0, whatever
// comes in later. Under the first rule the largest withdrawal and the needed amount stay exact
// with income (IncomeBound.h: every a_k is linear in W and in A); the other rules have neither,
// nor a safe withdrawal or needed amount. Their spending follows the balance, so under them a
// balance or an index beyond the doubles fails the run with EOverflow. The spending figures,
// every rule: SpendingFigures.h. The first rule with no other income is worked out as before,
// several lognormal paths at a time (PathSteps.h), and every figure is what it was.
//
// Lifetimes. A plan may name one or two people (their ages and Gompertz's parameters): the
// run then also gives the chance that the money lasts as long as someone lives, and the
// chance that someone is alive after year N, from the counts of paths by the years they
// lasted (Lifetimes.h); no path is run differently, and without people nothing changes. A
// benefit item (Social Security, Benefits.h) is income from the year its person claims it.
//
// Percentiles: the p-th percentile of n values is the k-th smallest, k = ceil(p/100 * n)
// (at least 1), worked out in whole hundredths of a percent so no rounding moves it. The safe
// withdrawal at target p is the (100 - p)-th percentile of the paths' largest withdrawals.

#include "stress/IncomeSchedule.h"
#include "stress/Lifetimes.h"
#include "stress/ReturnsFile.h"
#include "stress/SpendingRules.h"
#include "stress/TableRows.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace stress {

// The givens of the plan: amounts, and rates in percent per year; how it spends
// (SpendingRules.h) and what else comes in or goes out (IncomeSchedule.h).
struct Plan {
    double A = 0;
    double W = 0;
    double R = 0;
    double I = 0;
    int N = 1;
    SpendingRule rule = SpendingRule::Same;
    double floor = 0;   // first-year money, 0 for none; every rule but the first
    double ceiling = 0; // the same
    std::vector<IncomeItem> income{};
    // None, one or two (MaxPeople): the lifetime figures, and whose benefits are paid when.
    std::vector<Person> people{};
    // The CAPE-based rule's a (percent) and b (SpendingRules.h).
    double capeA = DefaultCapeA;
    double capeB = DefaultCapeB;
    bool operator==(const Plan&) const = default;
};

// Where the growth factors come from: the lognormal model, or the returns file when
// `history` is set (then `paths` and `seed` are not used, unless it is resampled).
struct Source {
    double sigma = 12.0;        // percent
    std::int64_t paths = 10000; // at least 1
    std::uint64_t seed = 1;
    std::optional<ReturnsTable> history; // a returns file, or the built-in history
    double stockShare = 75; // percent in stocks, for a stock/bond table; the rest in bonds
    double feePercent = 0;  // a yearly fee, percent of the balance after growth
    // A glide path: the stock share in year N (0 to 100), for a stock/bond table; none: s.
    std::optional<double> stockShareEnd{};
    // The history resampled in blocks of this many years (1 to MaxBlockYears), `paths` paths
    // from `seed`; none: its windows.
    std::optional<int> blockYears{};
    bool Resampled() const { return history && blockYears; }
    // Whether the paths are the table's windows, each a run of its years.
    bool Windows() const { return history && !blockYears; }
};

// One historical window (a returns file or the built-in history): a path.
struct WindowFigures {
    int start = 0;       // the calendar year the window starts
    int yearsLasted = 0; // with the plan's W
    // The end-of-year balances in first-year money, b_k / c_{k+1}, counted as 0 once the path
    // has run out: their lowest and the last.
    double lowestReal = 0;
    double endingReal = 0;
    // The largest first-year W that lasts N years, and the smallest A that lasts N years with
    // the plan's W; the first spending rule's only (nothing under the others).
    std::optional<double> largestWithdrawal;
    std::optional<double> neededAmount;
    // The yearly spending in first-year money (0 from the year the path runs out): the lowest
    // and the average over the N years.
    double lowestSpending = 0;
    double averageSpending = 0;
    bool operator==(const WindowFigures&) const = default;
};

// The percentiles drawn as the chart's bands and median.
struct BalanceBand {
    double p10 = 0, p25 = 0, p50 = 0, p75 = 0, p90 = 0;
    bool operator==(const BalanceBand&) const = default;
};

struct Result {
    std::int64_t paths = 0;
    std::int64_t lasting = 0; // paths that last N years
    double success = 0;       // lasting / paths
    // With the plan's people only (Lifetimes.h): the chance that the money lasts as long as
    // someone lives, and that someone is alive after year N.
    std::optional<double> lifetimeSuccess;
    std::optional<double> aliveAfterN;
    // The largest first-year W that lasts in the target share; the first spending rule's only.
    std::optional<double> safeWithdrawal;
    int yearsP10 = 0, yearsP50 = 0, yearsP90 = 0;
    // End of year 0 (A) to N; a path that has run out counts as 0 from the year whose
    // withdrawal it could not take.
    std::vector<BalanceBand> balances;
    // The same in first-year money.
    std::vector<BalanceBand> realBalances;
    // The share of paths that have run out by the end of year 0 (none) to N.
    std::vector<double> runOut;
    // The target quantile of the paths' needed starting amounts: the k-th smallest, k =
    // ceil(p * paths) with p the target share; the first spending rule's only.
    std::optional<double> neededAmount;
    // The yearly spending in first-year money, spend_k / c_k, 0 from the year a path runs out:
    // its percentiles in years 1 to N, year k at [k - 1] (the chart's "Spending" view).
    std::vector<BalanceBand> spending;
    // Each path's lowest and average of those over the N years: the 10th percentile and the
    // median of the lowest, the median of the average.
    double spendingP10Lowest = 0;
    double spendingMedianLowest = 0;
    double spendingMedianAverage = 0;
    // A historical source's windows (none when resampled): every window, by start year; the
    // worst and the years it lasts with the plan. The worst is the one whose largest withdrawal is
    // the smallest under the first spending rule; under the others, which have none, the one that
    // lasts the fewest years, and of those the one whose average spending is the lowest. The
    // earliest on a tie.
    std::vector<WindowFigures> windows;
    int worstStart = 0;
    int worstYears = 0;
    // Windows of a historical source, at most MaxLineWindows: every window's end-of-year
    // balances, year 0 (A) to N, as paid and in first-year money, 0 once the path has run out;
    // window w's line is [w * (N + 1), (w + 1) * (N + 1)). Empty for more windows, which no
    // chart could tell apart.
    std::vector<double> lines;
    std::vector<double> realLines;
    bool operator==(const Result&) const = default;
};

// The most windows whose yearly balances a run keeps for the chart's lines.
inline constexpr std::int64_t MaxLineWindows = 2000;

// What a run works out. Every run gives the share of paths that last and the years they last
// (Result::paths, lasting, success, yearsP10/50/90, runOut); the rest only when wanted, and
// what is not wanted is left empty (no bands, no lines, no windows, figures of 0 or none).
// Whatever it wants, a run fails where the full one fails (the overflow errors above): one
// that skips the largest withdrawals and finds a balance or an index beyond the doubles runs
// again with them.
struct Wants {
    // The withdrawal and spending figures: the safe withdrawal and needed amount (the first
    // spending rule's), the spending figures, and a historical source's windows, worst start
    // and years.
    bool figures = true;
    // The chart's bands year by year, as paid (Result::balances) ...
    bool bands = true;
    // ... and in first-year money (Result::realBalances; with the bands only).
    bool realBands = true;
    // The yearly spending's bands (Result::spending).
    bool spendingBands = true;
    // A historical source's lines, each window's balances (Result::lines, realLines).
    bool lines = true;
    // The spending figures (Result::spendingP10Lowest, spendingMedianLowest and
    // spendingMedianAverage) without the rest of the figures; `figures` gives them anyway.
    bool spendingFigures = false;

    // Everything: the Stress Test window's figures and every view of its chart.
    static constexpr Wants Everything() { return {}; }
    // The figures and the chart's bands, as paid and in first-year money: a plan beside others.
    static constexpr Wants FiguresAndBands() { return {true, true, true, false, false}; }
    // The figures alone, as the command line prints them.
    static constexpr Wants FiguresOnly() { return {true, false, false, false, false}; }
    // The share that lasts alone.
    static constexpr Wants LastingOnly() { return {false, false, false, false, false}; }
    // The share that lasts and the spending figures: a cell of the map.
    static constexpr Wants LastingAndSpending() {
        return {false, false, false, false, false, true};
    }
    bool operator==(const Wants&) const = default;
};

struct RunControl {
    int threads = 0;                           // 0: one per processor
    const std::atomic<bool>* cancel = nullptr; // set to stop; Run then returns nothing
    // Called for each year once every path has been through it (the paths are taken through a
    // few years at a time, so the calls come a few at once), with the years done and N, from
    // one of the run's threads (the caller's or another) while the others wait. What it throws
    // ends the run and is rethrown by Run.
    std::function<void(int, int)> progress;
    Wants wants{};
};

// The k-th smallest (k from 1) that is the percentile given in hundredths of a percent
// (9000 for 90 %) of n values.
std::int64_t PercentileRank(std::int64_t hundredths, std::int64_t n);

// The rank (k-th smallest, k from 1) of the largest of n values that at least the share given
// in hundredths of a percent of the n values reach: k = floor((10000 - hundredths) * n / 10000)
// + 1, at most n. The safe withdrawal is this rank of the paths' largest withdrawals: at 90 %
// of 3000 paths the 301st smallest, which 2700 paths still reach.
std::int64_t LastingRank(std::int64_t hundredths, std::int64_t n);

// The percent with two decimals as whole hundredths (90.00 gives 9000).
std::int64_t Hundredths(double percent);

// The number of paths a source gives for N years under `rule`; 0 when a returns file is too
// short (for its windows, or for one block of resampled years; under the CAPE-based rule, of
// years with a CAPE).
std::int64_t PathCount(const Source& source, int N, SpendingRule rule = SpendingRule::Same);

// Runs every path. `targetPercent` is the target success share in percent. Returns nothing
// when cancelled. Throws std::invalid_argument for N below 1, no paths, a returns file with
// fewer than N years (resampled: than one block), the CAPE-based rule without a table with the
// CAPE, a block length or an end share out of range, people that CheckPeople refuses or a
// benefit of a person not there, and
// EOverflow for amounts beyond the doubles (above). An exception on any of the run's threads (an
// allocation that fails, the progress report's own) stops them all and is rethrown here, once they
// have stopped.
std::optional<Result> Run(const Plan& plan, const Source& source, double targetPercent,
                          const RunControl& control = {});

// The lognormal model's growth factor for a normal number z (sigma > 0).
struct Lognormal {
    double mu = 0;
    double s = 0;
    Lognormal(double r, double sigmaPercent);
    double Factor(double z) const;
};

} // namespace stress
