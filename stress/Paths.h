#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The paths of a run: what each keeps between years, and how a batch of years moves a range of
// them on. Each thread works on a range of its own, a block of paths at a time through every
// year of the batch, so that the block stays in its cache; what the years share (the
// withdrawal, the index of prices, the income) is worked out before the run.

#include "stress/BandCounter.h"
#include "stress/PathStream.h"
#include "stress/RunMemory.h"
#include "stress/StressModel.h"
#include "stress/TableRows.h"
#include "stress/YearBands.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace stress {

// The ranks of the chart's percentiles (10, 25, 50, 75 and 90) among `paths` values, rising.
BandCounter::Ranks BandRanks(std::int64_t paths);

// A slot per path, left unset when made: each thread sets its own paths' slots first, so
// the pages are touched by the thread that works on them and no thread waits for them.
template <typename T> class Slots {
public:
    void Make(std::size_t n) { data_ = RunArray<T>(n, false); }
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    T& operator[](std::size_t s) { return data_[s]; }

private:
    RunArray<T> data_;
};

// Everything the paths keep between years.
struct PathTable {
    Slots<double> balance; // b_k
    // The first spending rule's bounds, when wanted (the others have none, and leave these
    // unmade).
    Slots<double> product;       // P: g_1 ... g_k, up to year N-1; times 2^shift
    Slots<double> owed;          // Q, for W = 1; times 2^shift
    Slots<std::int32_t> shift;   // keeps Q in range (PathSteps.h)
    Slots<double> largest;       // after the last year: the largest W with which the path lasts
    Slots<std::int32_t> years;   // years lasted so far
    Slots<std::uint64_t> starts; // where each path's stream starts; lognormal, resampled paths
    Slots<double> withdrawal;    // per-path spending: what the path spent the year before
    Slots<double> index;         // c of the next year; historical paths only
    Slots<std::int32_t> row;     // historical paths: the table's row of the year (TableRows.h)
    Slots<std::uint32_t> drawn;  // resampled paths: the numbers of the stream looked at so far
    Slots<double> needed;        // after the last year: the smallest A with which it lasts
    // Historical paths with income given as paid: the path's c_f for each such item's first
    // year f (Paths::asPaidSlot_), kept from the year before f on.
    Slots<double> firstIndex;
    Slots<double> lowestReal; // historical paths: the lowest balance in first-year money
    Slots<double> endingReal; // historical paths: the last one
    // Per-path spending (SpendingPerPath), for the figures: the lowest in first-year money so
    // far and the sum so far; the year before's growth (the guardrails); and J, the
    // income's part of the bounds (IncomeBound.h), times 2^shift.
    Slots<double> lowestSpend;
    Slots<double> spendSum;
    Slots<double> lastGrowth;
    Slots<double> earned;
};

// What one year of a block of paths is given, path by path (Paths::SpendingYear); each
// points at count values.
struct YearOfBlock {
    int k = 1;
    std::size_t from = 0;
    std::size_t count = 0;                 // at most FactorBlock
    const double* growth = nullptr;        // g_k after the fee
    const double* index = nullptr;         // c_k
    const double* nextIndex = nullptr;     // c_{k+1}
    const double* lastInflation = nullptr; // i_{k-1}
    const double* lastGrowth = nullptr;    // g_{k-1} after the fee
    const double* income = nullptr;        // income_k
    const double* nextIncome = nullptr;    // income_{k+1}
    // Out: each path's balance as the bands count it, and its spending in first-year money.
    double* shown = nullptr;
    double* realSpend = nullptr;
    const double* capeRate = nullptr; // the CAPE-based rule's rate of the year
};

class Paths {
public:
    // For `threads` threads.
    Paths(const Plan& plan, const Source& source, std::int64_t paths, const Wants& wants,
          int threads);

    // The years the paths are taken through at a time (a batch), as many as the bands' rows
    // for them allow; the last batch may have fewer.
    int BatchYears() const { return batchYears_; }

    // The slots of the paths from `first` to `last` before year 1.
    void Start(std::int64_t first, std::int64_t last);

    // Years `firstYear` to `lastYear` (none when the first is beyond the last) of the paths
    // from `first` to `last`, on `thread`, their values counted for the bands; first, those
    // of the `gatherYears` years of the batch before are gathered for theirs.
    void Years(int firstYear, int lastYear, int gatherYears, std::int64_t first, std::int64_t last,
               int thread);

    // After the last year: the largest withdrawal with which each of the paths from `first`
    // to `last` lasts, A * P / Q. Throws EOverflow for a path whose figures the doubles could
    // not hold (StressModel.h). Without the bounds, whether a path's balance or index has left
    // the doubles, for LeftTheDoubles.
    void Finish(std::int64_t first, std::int64_t last, int thread);

    // The bands of the balances, of a history's balances in first-year money, and of per-path
    // spending: each when wanted.
    YearBands* Balances() { return balances_ ? &*balances_ : nullptr; }
    YearBands* RealBalances() { return realBalances_ ? &*realBalances_ : nullptr; }
    YearBands* Spending() { return spending_ ? &*spending_ : nullptr; }

    // Before the years `firstYear` to `lastYear` are worked out (a batch), when no thread is
    // working: what they share laid out for them.
    void OpenBatch(int firstYear, int lastYear);

    // Historical paths: every year's balance kept in `lines` and `realLines`.
    void KeepLines(double* lines, double* realLines);

    // The paths whose shown balance at the end of year k is beyond the doubles.
    std::int64_t InfiniteAt(int k) const;

    // Without the bounds, under the first rule: whether a balance or an index has left the
    // doubles (a run with the bounds might then fail).
    bool LeftTheDoubles() const;

    // Whether each path's spending is worked out on its own: a rule other than the first, other
    // income, or a historical source. Otherwise every path that has not run out spends the same
    // in year k, SharedSpending()[k - 1] in first-year money, and the figures follow from the
    // years each path lasts.
    bool SpendingPerPath() const { return perPath_; }
    const std::vector<double>& SharedSpending() const { return sharedReal_; }
    // Whether the largest withdrawal and needed amount are worked out (the first rule, when the
    // figures are wanted).
    bool HasBounds() const { return bounds_; }

    // A historical source's windows: the table's row at which path `path` starts.
    std::int32_t WindowStart(std::size_t path) const { return rowStarts_[path]; }

    PathTable& table() { return t_; }

private:
    // What each thread keeps apart: the paths it found beyond the doubles, by year.
    struct alignas(64) ThreadTally {
        std::vector<std::int64_t> infinite; // year k at [k]
        bool leftTheDoubles = false;
    };

    // A year's growth factor with the fee taken: g * (1 - f/100), stored.
    double WithFee(double g) const;
    // The glide path's stock share of year k, s_k (StressModel.h).
    long double ShareOf(int k) const;
    // Each historical path of the block moved on to its row of year k; its row of year k - 1
    // into `last`.
    void NextRows(int k, std::size_t from, std::size_t count, std::int32_t* last);
    // The cells of a window's line: years 0 to N.
    std::size_t Width() const { return static_cast<std::size_t>(plan_.N) + 1; }
    // Years k to k + years - 1 of a block of lognormal paths: their growth factors, with the
    // fee, year y's at factors[y * FactorBlock + i].
    void Factors(int k, int years, std::size_t from, std::size_t count, double* factors);
    template <typename Each>
    void EachLognormalYear(int firstYear, int lastYear, std::size_t from, std::size_t count,
                           Each each);
    void LognormalYears(int firstYear, int lastYear, std::size_t from, std::size_t count,
                        int thread);
    void LognormalRuleYears(int firstYear, int lastYear, std::size_t from, std::size_t count,
                            int thread);
    void HistoricalYear(int k, std::size_t from, std::size_t count, int thread);
    // Historical path s's S_k for the income given as paid (IncomeSchedule.h); 0 without such.
    double AsPaidScale(std::size_t s, int k) const;
    // Year y.k of a block of paths under the plan's spending rule and income (SpendingYear.cpp);
    // returns the paths whose balance is beyond the doubles after it.
    std::size_t SpendingYear(const YearOfBlock& y);
    // Where year k's values of the block go: the band's row, or `scratch` without the band.
    double* Out(YearBands* bands, int k, std::size_t from, double* scratch);
    // Year k's balances of the block counted for their bands, and those beyond the doubles.
    void CountYear(int k, std::size_t from, std::size_t count, std::size_t infinite, int thread);

    Plan plan_;
    const Source& source_;
    int batchYears_ = 1;
    double r_;
    double i_;
    Lognormal lognormal_;
    SpendingRules rules_;
    IncomeSchedule income_;
    bool perPath_ = false;
    bool bounds_ = false;       // the first rule's bounds are worked out
    bool incomeBounds_ = false; // ... with income: the bounds year by year
    bool real_ = false;         // historical paths' balances in first-year money are wanted
    bool spendFigures_ = false; // per-path spending's lowest and sum are wanted
    bool resampled_ = false;    // a historical source resampled in blocks
    bool glide_ = false;        // a glide path whose end share is not the start's
    int blockYears_ = 0;        // resampled: L
    // The rows at which a historical source's windows start (path j's at [j]), or those at
    // which a resampled block may start (TableRows.h).
    std::vector<std::int32_t> rowStarts_;
    std::optional<UniformIndex> draw_; // resampled: an index into rowStarts_
    long double shareStart_ = 0;       // the glide path's s and s_N
    long double shareEnd_ = 0;
    std::vector<double> capeRate_; // the CAPE-based rule's a/100 + b/CAPE by row
    // Income given as paid, historical paths: by year, the slot of the path's c_f in
    // t_.firstIndex when an item starts that year, else -1; and the slots per path.
    std::vector<int> asPaidSlot_;
    std::size_t asPaidSlots_ = 0;
    // The years' shared values: W c_k (the first rule's withdrawal), c_k and the lognormal
    // model's income_k, year k at [k] (c up to year N + 1).
    std::vector<double> withdrawal_;
    std::vector<double> index_;
    std::vector<double> income_k_;
    std::vector<double> sharedReal_;
    std::vector<double> rowGrowth_;
    std::vector<double> rowInflation_;
    long double feeFactor_ = 1; // 1 - f/100
    // The lognormal model's shared values as a block's rows, for paths that each spend their
    // own way: c_k, c_{k+1}, income_k and income_{k+1} for each year of the batch, i and 1.
    struct YearRows {
        double index[FactorBlock];
        double nextIndex[FactorBlock];
        double income[FactorBlock];
        double nextIncome[FactorBlock];
    };
    struct SharedRows {
        std::vector<YearRows> years;
        double inflation[FactorBlock];
        double one[FactorBlock];
    };
    std::unique_ptr<SharedRows> sharedRows_;
    std::optional<YearBands> balances_;
    std::optional<YearBands> realBalances_;
    std::optional<YearBands> spending_;
    double* lines_ = nullptr;
    double* realLines_ = nullptr;
    std::vector<ThreadTally> tallies_;
    PathTable t_;
};

} // namespace stress
