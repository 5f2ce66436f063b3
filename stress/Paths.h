#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The paths of a run: what each keeps between years, and how a year moves a range of them on.
// Each thread works on a range of its own; the shared withdrawal and index move on between
// years, when no thread is working.

#include "stress/BandCounter.h"
#include "stress/PathStream.h"
#include "stress/StressModel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace stress {

// A slot per path, left unset when made: each thread sets its own paths' slots first, so
// the pages are touched by the thread that works on them and no thread waits for them.
template <typename T> class Slots {
public:
    void Make(std::size_t n) { data_.reset(new T[n]); }
    T* data() { return data_.get(); }
    T& operator[](std::size_t s) { return data_[s]; }

private:
    std::unique_ptr<T[]> data_;
};

// Everything the paths keep between years.
struct PathTable {
    Slots<double> balance; // b_k
    // The first spending rule's bounds (the others have none, and leave these unmade).
    Slots<double> product;       // P: g_1 ... g_k, up to year N-1; times 2^shift
    Slots<double> owed;          // Q, for W = 1; times 2^shift
    Slots<std::int32_t> shift;   // keeps Q in range (PathSteps.h)
    Slots<double> largest;       // after the last year: the largest W with which the path lasts
    Slots<std::int32_t> years;   // years lasted so far
    Slots<std::uint64_t> starts; // where each path's stream starts; lognormal paths only
    Slots<double> withdrawal;    // per-path spending: what the path spent the year before
    Slots<double> index;         // c of the next year; historical paths only
    Slots<double> needed;        // after the last year: the smallest A with which it lasts
    Slots<double> lowestReal;    // historical paths: the lowest balance in first-year money
    Slots<double> endingReal;    // historical paths: the last one
    // Per-path spending (SpendingPerPath): the last year's in first-year money, the lowest so
    // far and the sum so far; the year before's growth (lognormal guardrails); and J, the
    // income's part of the bounds (IncomeBound.h), times 2^shift.
    Slots<double> realSpend;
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
};

class Paths {
public:
    Paths(const Plan& plan, const Source& source, std::int64_t paths);

    // The slots of the paths from `first` to `last` before year 1.
    void Start(std::int64_t first, std::int64_t last);

    // Year k of the paths from `first` to `last`, counted for the bands by `thread`; first,
    // the balances of year k - 1 are gathered for theirs.
    void Year(int k, std::int64_t first, std::int64_t last, BandCounter& bands, int thread);

    // The balances after the last year, gathered for their bands.
    void GatherLast(std::int64_t first, std::int64_t last, BandCounter& bands, int thread);

    // After the last year: the largest withdrawal with which each of the paths from `first`
    // to `last` lasts, A * P / Q. Throws EOverflow for a path whose figures the doubles could
    // not hold (StressModel.h).
    void Largest(std::int64_t first, std::int64_t last);

    // Historical paths: their balances in first-year money counted for these bands as well,
    // and, when `lines` is set, every year's balance kept in `lines` and `realLines`.
    void KeepReal(BandCounter* realBands, double* lines, double* realLines);

    // Between years: the shared withdrawal and index move on to the next year.
    void NextYear();

    // Whether each path's spending is worked out on its own: a rule other than the first, other
    // income, or a historical source. Otherwise every path that has not run out spends the same
    // in year k, SharedSpending()[k - 1] in first-year money, and the figures follow from the
    // years each path lasts.
    bool SpendingPerPath() const { return perPath_; }
    const std::vector<double>& SharedSpending() const { return sharedReal_; }
    // Per-path spending: its yearly values counted for these bands as well.
    void KeepSpending(BandCounter* spendingBands) { spendBands_ = spendingBands; }
    // Whether the largest withdrawal and needed amount are defined (the first rule).
    bool HasBounds() const { return rules_.rule() == SpendingRule::Same; }

    PathTable& table() { return t_; }

private:
    // A year's growth factor with the fee taken: g * (1 - f/100), stored.
    double WithFee(double g) const;
    // The cells of a window's line: years 0 to N.
    std::size_t Width() const { return static_cast<std::size_t>(plan_.N) + 1; }
    void Gather(std::size_t from, std::size_t count, BandCounter& bands, int thread);
    void Factors(int k, std::size_t from, std::size_t count, double* factors);
    void LognormalYear(int k, std::size_t from, std::size_t count, BandCounter& bands, int thread);
    void LognormalRuleYear(int k, std::size_t from, std::size_t count, BandCounter& bands,
                           int thread);
    // Year y.k of a block of paths under the plan's spending rule and income (SpendingYear.cpp),
    // their balances counted for the bands.
    void SpendingYear(const YearOfBlock& y, BandCounter& bands, int thread);
    void HistoricalYear(int k, std::size_t from, std::size_t count, BandCounter& bands, int thread);

    Plan plan_;
    const Source& source_;
    double r_;
    double i_;
    Lognormal lognormal_;
    SpendingRules rules_;
    IncomeSchedule income_;
    bool perPath_ = false;
    bool incomeBounds_ = false; // the first rule with income: the bounds year by year
    int year_ = 1;              // the year being worked out
    double withdrawal_ = 0;
    double index_ = 1;      // c of the year being worked out
    double nextIndex_ = 1;  // c of the year after the one being worked out
    double yearIncome_ = 0; // the lognormal model's income of the year, and of the next
    double nextIncome_ = 0;
    std::vector<double> sharedReal_;
    // The lognormal model's shared values of the year as a block's rows: c_k, c_{k+1}, i,
    // income_k and income_{k+1}, and growth 1.
    struct SharedRows {
        double index[FactorBlock];
        double nextIndex[FactorBlock];
        double inflation[FactorBlock];
        double income[FactorBlock];
        double nextIncome[FactorBlock];
        double one[FactorBlock];
    };
    std::unique_ptr<SharedRows> shared_;
    void FillShared();
    std::vector<double> rowGrowth_;
    std::vector<double> rowInflation_;
    long double feeFactor_ = 1; // 1 - f/100
    BandCounter* realBands_ = nullptr;
    double* lines_ = nullptr;
    double* realLines_ = nullptr;
    BandCounter* spendBands_ = nullptr;
    PathTable t_;
};

} // namespace stress
