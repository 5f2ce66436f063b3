// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/Paths.h"

#include "calc/Extended.h"
#include "calc/MathErrors.h"
#include "calc/Solvers.h"
#include "stress/Benefits.h"
#include "stress/PathSteps.h"
#include "stress/PathStream.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stress {

BandCounter::Ranks BandRanks(std::int64_t paths) {
    constexpr std::int64_t Hundredths[BandCount] = {1000, 2500, 5000, 7500, 9000};
    BandCounter::Ranks ranks;
    for (std::size_t p = 0; p < BandCount; ++p)
        ranks[p] = PercentileRank(Hundredths[p], paths);
    return ranks;
}

namespace {

// The most years a chunk is taken through at a time, and the most that the bands' rows of a
// batch may take (beyond it, fewer years a batch).
constexpr int MostBatchYears = 8;
constexpr std::int64_t BatchRowBytes = std::int64_t(64) << 20;

// A stock/bond year's growth with `share` percent in stocks, rebalanced: 1 + (s * stocks +
// (100 - s) * bonds) / 10000 in extended precision, stored.
double MixedGrowth(const ReturnsYear& y, long double share) {
    return static_cast<double>(1 +
                               (share * y.returnPercent + (100 - share) * y.bondsPercent) / 10000);
}

} // namespace

Paths::Paths(const Plan& plan, const Source& source, std::int64_t paths, const Wants& wants,
             int threads)
    : plan_(plan), source_(source), r_(GrowthFactor(plan.R)), i_(GrowthFactor(plan.I)),
      lognormal_(r_, source.sigma), rules_(plan), income_(PlanIncome(plan), plan.N),
      tallies_(static_cast<std::size_t>(threads)) {
    const auto n = static_cast<std::size_t>(paths);
    const auto N = static_cast<std::size_t>(plan.N);
    perPath_ = source.history || rules_.rule() != SpendingRule::Same || !income_.empty();
    bounds_ = wants.figures && rules_.rule() == SpendingRule::Same;
    incomeBounds_ = bounds_ && !income_.empty();
    resampled_ = source.Resampled();
    real_ = source.history && ((source.Windows() && (wants.figures || wants.lines)) ||
                               (wants.bands && wants.realBands));
    spendFigures_ = perPath_ && (wants.figures || wants.spendingFigures);
    // The years a batch takes: as many as its bands' rows allow.
    const bool realRows = source.history && wants.bands && wants.realBands;
    const std::int64_t rows =
        (wants.bands ? 1 : 0) + (realRows ? 1 : 0) + (perPath_ && wants.spendingBands ? 1 : 0);
    std::int64_t batch = MostBatchYears;
    if (rows > 0)
        batch = std::clamp<std::int64_t>(BatchRowBytes / (rows * paths * 8), 1, MostBatchYears);
    batchYears_ = static_cast<int>(std::min<std::int64_t>(batch, plan.N));
    t_.balance.Make(n);
    t_.years.Make(n);
    if (bounds_) {
        t_.product.Make(n);
        t_.owed.Make(n);
        t_.shift.Make(n);
        t_.largest.Make(n);
        t_.needed.Make(n);
    }
    if (source.feePercent != 0)
        feeFactor_ = 1 - static_cast<long double>(source.feePercent) / 100;
    if (perPath_)
        t_.withdrawal.Make(n);
    if (spendFigures_) {
        t_.lowestSpend.Make(n);
        t_.spendSum.Make(n);
    }
    if (incomeBounds_)
        t_.earned.Make(n);
    if (rules_.rule() == SpendingRule::Guardrails)
        t_.lastGrowth.Make(n);
    if (source.history) {
        const ReturnsTable& table = *source.history;
        t_.index.Make(n);
        t_.row.Make(n);
        if (income_.HasAsPaid()) {
            const std::vector<int> firstYears = income_.AsPaidFirstYears();
            asPaidSlot_.assign(static_cast<std::size_t>(plan.N) + 2, -1);
            for (std::size_t j = 0; j < firstYears.size(); ++j)
                asPaidSlot_[static_cast<std::size_t>(firstYears[j])] = static_cast<int>(j);
            asPaidSlots_ = firstYears.size();
            t_.firstIndex.Make(n * asPaidSlots_);
        }
        if (real_) {
            t_.lowestReal.Make(n);
            t_.endingReal.Make(n);
        }
        const bool cape = NeedsCape(rules_.rule());
        if (resampled_) {
            blockYears_ = *source.blockYears;
            rowStarts_ = SpanStarts(table, cape, blockYears_);
            draw_.emplace(rowStarts_.size());
            t_.starts.Make(n);
            t_.drawn.Make(n);
        } else {
            rowStarts_ = SpanStarts(table, cape, plan.N);
        }
        const long double s = source.stockShare;
        glide_ = table.stocksAndBonds && source.stockShareEnd && *source.stockShareEnd != s;
        shareStart_ = s;
        shareEnd_ = glide_ ? *source.stockShareEnd : s;
        const auto rows = table.years.size();
        rowGrowth_.resize(rows);
        rowInflation_.resize(rows);
        if (cape)
            capeRate_.resize(rows);
        const TFloatStatusScope fp; // one for every row
        for (std::size_t row = 0; row < rows; ++row) {
            const ReturnsYear& y = table.years[row];
            const double g =
                table.stocksAndBonds ? MixedGrowth(y, s) : GrowthFactor(fp, y.returnPercent);
            rowGrowth_[row] = WithFee(g);
            rowInflation_[row] = GrowthFactor(fp, y.inflationPercent);
            // A row without a CAPE is never a path's under this rule (TableRows.h).
            if (cape)
                capeRate_[row] = y.cape ? rules_.CapeRate(*y.cape) : NAN;
        }
    } else if (source.sigma != 0) {
        t_.starts.Make(n);
    }

    // What the years share: W raised by inflation year by year and the index of prices, each
    // step in extended precision and stored, as the schedule raises its withdrawals.
    withdrawal_.assign(N + 2, 0.0);
    index_.assign(N + 2, 0.0);
    income_k_.assign(N + 2, 0.0);
    withdrawal_[1] = plan.W;
    index_[1] = 1;
    for (std::size_t k = 1; k <= N; ++k) {
        withdrawal_[k + 1] = static_cast<double>(Extended(withdrawal_[k]) * i_);
        index_[k + 1] = static_cast<double>(Extended(index_[k]) * i_);
        const int year = static_cast<int>(k);
        income_k_[k] = income_.At(
            year, index_[k],
            income_.HasAsPaid()
                ? income_.AsPaidScale(year, [&](int f) { return index_[std::size_t(f)]; })
                : 0.0);
    }
    if (!perPath_)
        for (std::size_t k = 1; k <= N; ++k)
            sharedReal_.push_back(withdrawal_[k] / index_[k]);

    if (perPath_ && !source.history) {
        sharedRows_ = std::make_unique<SharedRows>();
        sharedRows_->years.resize(static_cast<std::size_t>(batchYears_));
        std::fill_n(sharedRows_->inflation, FactorBlock, i_);
        std::fill_n(sharedRows_->one, FactorBlock, 1.0);
        OpenBatch(1, batchYears_);
    }

    const BandCounter::Ranks ranks = BandRanks(paths);
    if (wants.bands)
        balances_.emplace(threads, ranks, paths, batchYears_);
    // A history's paths each have prices of their own: their balances in first-year money are
    // counted for bands of their own (the lognormal model's follow from the balances').
    if (realRows)
        realBalances_.emplace(threads, ranks, paths, batchYears_);
    // Paths that spend each their own way: their spending is counted for bands of its own.
    if (perPath_ && wants.spendingBands)
        spending_.emplace(threads, ranks, paths, batchYears_);
    for (ThreadTally& tally : tallies_)
        tally.infinite.assign(N + 1, 0);
}

void Paths::OpenBatch(int firstYear, int lastYear) {
    if (!sharedRows_)
        return;
    for (int k = firstYear; k <= lastYear; ++k) {
        const auto ky = static_cast<std::size_t>(k);
        YearRows& rows = sharedRows_->years[static_cast<std::size_t>(k - firstYear)];
        std::fill_n(rows.index, FactorBlock, index_[ky]);
        std::fill_n(rows.nextIndex, FactorBlock, index_[ky + 1]);
        std::fill_n(rows.income, FactorBlock, income_k_[ky]);
        std::fill_n(rows.nextIncome, FactorBlock, k < plan_.N ? income_k_[ky + 1] : 0.0);
    }
}

void Paths::KeepLines(double* lines, double* realLines) {
    lines_ = lines;
    realLines_ = realLines;
}

double Paths::WithFee(double g) const {
    return feeFactor_ == 1 ? g : static_cast<double>(Extended(g) * feeFactor_);
}

long double Paths::ShareOf(int k) const {
    if (plan_.N < 2)
        return shareStart_;
    return shareStart_ + (shareEnd_ - shareStart_) * (k - 1) / (plan_.N - 1);
}

void Paths::Start(std::int64_t first, std::int64_t last) {
    const auto from = static_cast<std::size_t>(first);
    const auto count = static_cast<std::size_t>(last - first);
    std::fill_n(t_.balance.data() + from, count, plan_.A);
    if (bounds_) {
        std::fill_n(t_.product.data() + from, count, 1.0);
        std::fill_n(t_.owed.data() + from, count, 1.0);
        std::fill_n(t_.shift.data() + from, count, 0);
    }
    std::fill_n(t_.years.data() + from, count, 0);
    if (perPath_)
        std::fill_n(t_.withdrawal.data() + from, count, 0.0);
    if (spendFigures_) {
        std::fill_n(t_.lowestSpend.data() + from, count, 0.0);
        std::fill_n(t_.spendSum.data() + from, count, 0.0);
    }
    if (incomeBounds_) {
        // J_1 = income_1; the bounds are the least and the most of the years'.
        std::fill_n(t_.earned.data() + from, count, income_.At(1, 1.0));
        std::fill_n(t_.largest.data() + from, count, std::numeric_limits<double>::infinity());
        std::fill_n(t_.needed.data() + from, count, -std::numeric_limits<double>::infinity());
    }
    if (t_.lastGrowth.data())
        std::fill_n(t_.lastGrowth.data() + from, count, 1.0);
    if (source_.history) {
        std::fill_n(t_.index.data() + from, count, 1.0);
        // A window's first year is the row after this; a resampled path draws its first block.
        for (std::size_t s = from; s < from + count; ++s)
            t_.row[s] = resampled_ ? -1 : rowStarts_[s] - 1;
        if (resampled_) {
            PathStarts(source_.seed, from, count, t_.starts.data() + from);
            std::fill_n(t_.drawn.data() + from, count, 0u);
        }
        if (real_) {
            std::fill_n(t_.lowestReal.data() + from, count, plan_.A);
            std::fill_n(t_.endingReal.data() + from, count, plan_.A);
        }
        if (lines_)
            for (std::size_t s = from; s < from + count; ++s)
                lines_[s * Width()] = realLines_[s * Width()] = plan_.A;
    } else if (source_.sigma != 0) {
        PathStarts(source_.seed, from, count, t_.starts.data() + from);
    }
}

void Paths::Finish(std::int64_t first, std::int64_t last, int thread) {
    const auto from = static_cast<std::size_t>(first);
    const auto to = static_cast<std::size_t>(last);
    if (!bounds_) {
        if (rules_.rule() != SpendingRule::Same)
            return;
        // What a run with the bounds would look into: a balance or an index beyond the doubles.
        bool beyond = false;
        for (std::size_t s = from; s < to; ++s)
            beyond |= !std::isfinite(t_.balance[s]) |
                      (source_.history ? !std::isfinite(t_.index[s]) : false);
        tallies_[static_cast<std::size_t>(thread)].leftTheDoubles |= beyond;
        return;
    }
    for (std::size_t s = from; s < to; ++s) {
        // Q lost: an index beyond the doubles.
        if (!(std::isfinite(t_.owed[s]) && t_.owed[s] > 0))
            throw EOverflow();
        // With income the bounds were taken year by year (IncomeBound.h).
        if (!incomeBounds_) {
            t_.largest[s] = static_cast<double>(Extended(plan_.A) * t_.product[s] / t_.owed[s]);
            // a_N = A * P - W * Q is zero at A = W * Q / P; a path whose P the doubles lost to
            // zero needs more than any amount.
            t_.needed[s] = t_.product[s] > 0
                               ? static_cast<double>(Extended(plan_.W) * t_.owed[s] / t_.product[s])
                               : std::numeric_limits<double>::infinity();
        }
        const double largest = t_.largest[s];
        // A withdrawal beyond the doubles taken from a balance beyond them: the sign, and so
        // whether the path lasts, is lost.
        const double balance = t_.balance[s];
        if (std::isnan(balance))
            throw EOverflow();
        // A balance beyond the doubles that, from its largest withdrawal, would have fallen
        // back and run out: the years it lasts are not known. (The margin is far beyond the
        // rounding of either.)
        if (balance == std::numeric_limits<double>::infinity() && plan_.W > largest * (1 + 1e-9))
            throw EOverflow();
    }
}

bool Paths::LeftTheDoubles() const {
    if (bounds_ || rules_.rule() != SpendingRule::Same)
        return false;
    for (std::size_t k = 1; k <= static_cast<std::size_t>(plan_.N); ++k)
        if (!std::isfinite(index_[k]) || !std::isfinite(withdrawal_[k]))
            return true;
    for (const ThreadTally& tally : tallies_)
        if (tally.leftTheDoubles)
            return true;
    return false;
}

std::int64_t Paths::InfiniteAt(int k) const {
    std::int64_t infinite = 0;
    for (const ThreadTally& tally : tallies_)
        infinite += tally.infinite[static_cast<std::size_t>(k)];
    return infinite;
}

void Paths::Years(int firstYear, int lastYear, int gatherYears, std::int64_t first,
                  std::int64_t last, int thread) {
    for (std::int64_t block = first; block < last;
         block += static_cast<std::int64_t>(FactorBlock)) {
        const auto from = static_cast<std::size_t>(block);
        const auto count =
            static_cast<std::size_t>(std::min<std::int64_t>(last - block, FactorBlock));
        for (YearBands* bands : {Balances(), RealBalances(), Spending()})
            if (bands)
                bands->Gather(thread, gatherYears, from, count);
        if (firstYear > lastYear)
            continue;
        if (source_.history)
            for (int k = firstYear; k <= lastYear; ++k)
                HistoricalYear(k, from, count, thread);
        else if (perPath_)
            LognormalRuleYears(firstYear, lastYear, from, count, thread);
        else
            LognormalYears(firstYear, lastYear, from, count, thread);
    }
}

double* Paths::Out(YearBands* bands, int k, std::size_t from, double* scratch) {
    return bands ? bands->Row((k - 1) % batchYears_) + from : scratch;
}

void Paths::CountYear(int k, std::size_t from, std::size_t count, std::size_t infinite,
                      int thread) {
    tallies_[static_cast<std::size_t>(thread)].infinite[static_cast<std::size_t>(k)] +=
        static_cast<std::int64_t>(infinite);
    if (balances_)
        balances_->Count(thread, (k - 1) % batchYears_, from, count);
}

void Paths::Factors(int k, int years, std::size_t from, std::size_t count, double* factors) {
    if (source_.sigma != 0)
        GrowthFactors(t_.starts.data() + from, static_cast<std::uint64_t>(k), years, lognormal_.mu,
                      lognormal_.s, count, factors);
    else
        for (int y = 0; y < years; ++y)
            std::fill_n(factors + static_cast<std::size_t>(y) * FactorBlock, count, r_);
    if (feeFactor_ != 1)
        for (int y = 0; y < years; ++y)
            for (std::size_t i = 0; i < count; ++i) {
                double& g = factors[static_cast<std::size_t>(y) * FactorBlock + i];
                g = WithFee(g);
            }
}

// Years `firstYear` to `lastYear` of a block of lognormal paths: each(year, its growth factors),
// the factors worked out several years at a time.
template <typename Each>
void Paths::EachLognormalYear(int firstYear, int lastYear, std::size_t from, std::size_t count,
                              Each each) {
    for (int k = firstYear; k <= lastYear; k += FactorYears) {
        const int years = std::min(FactorYears, lastYear - k + 1);
        double factors[FactorYears * FactorBlock];
        Factors(k, years, from, count, factors);
        for (int y = 0; y < years; ++y)
            each(k + y, factors + static_cast<std::size_t>(y) * FactorBlock);
    }
}

// Years of a block of paths with the lognormal model (with sigma = 0, every factor r).
void Paths::LognormalYears(int firstYear, int lastYear, std::size_t from, std::size_t count,
                           int thread) {
    EachLognormalYear(firstYear, lastYear, from, count, [&](int year, const double* growth) {
        const auto ky = static_cast<std::size_t>(year);
        double scratch[FactorBlock];
        double* const shown = Out(Balances(), year, from, scratch);
        const std::size_t infinite =
            StepBlock({year, withdrawal_[ky], index_[ky + 1], bounds_ && year < plan_.N},
                      {count, growth, t_.balance.data() + from, t_.years.data() + from,
                       bounds_ ? t_.product.data() + from : nullptr,
                       bounds_ ? t_.owed.data() + from : nullptr,
                       bounds_ ? t_.shift.data() + from : nullptr, shown});
        CountYear(year, from, count, infinite, thread);
    });
}

// Years of a block of lognormal paths that each spend their own way; the prices, and so the
// income, are the same in every path.
void Paths::LognormalRuleYears(int firstYear, int lastYear, std::size_t from, std::size_t count,
                               int thread) {
    const SharedRows& same = *sharedRows_;
    double* const lastGrowth = t_.lastGrowth.data() ? t_.lastGrowth.data() + from : nullptr;
    EachLognormalYear(firstYear, lastYear, from, count, [&](int year, const double* growth) {
        const YearRows& rows = same.years[static_cast<std::size_t>(year - firstYear)];
        double shownScratch[FactorBlock];
        double spendScratch[FactorBlock];
        double* const shown = Out(Balances(), year, from, shownScratch);
        const std::size_t infinite =
            SpendingYear({year, from, count, growth, rows.index, rows.nextIndex, same.inflation,
                          lastGrowth ? lastGrowth : same.one, rows.income, rows.nextIncome, shown,
                          Out(Spending(), year, from, spendScratch)});
        CountYear(year, from, count, infinite, thread);
        if (spending_)
            spending_->Count(thread, (year - 1) % batchYears_, from, count);
        if (lastGrowth)
            std::copy_n(growth, count, lastGrowth);
    });
}

void Paths::NextRows(int k, std::size_t from, std::size_t count, std::int32_t* last) {
    std::int32_t* const row = t_.row.data() + from;
    std::copy_n(row, count, last);
    if (resampled_ && (k - 1) % blockYears_ == 0) {
        for (std::size_t i = 0; i < count; ++i)
            row[i] = rowStarts_[static_cast<std::size_t>(
                draw_->Next(t_.starts[from + i], t_.drawn[from + i]))];
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        ++row[i];
}

double Paths::AsPaidScale(std::size_t s, int k) const {
    if (asPaidSlots_ == 0)
        return 0;
    // Path s's c_f, kept as its index stepped to year f (HistoricalYear): its own years' prices,
    // whichever rows they came from.
    const double* const kept = t_.firstIndex.data() + s * asPaidSlots_;
    return income_.AsPaidScale(
        k, [&](int f) { return kept[static_cast<std::size_t>(asPaidSlot_[std::size_t(f)])]; });
}

// Year k of historical paths: each its own years' growth and inflation.
void Paths::HistoricalYear(int k, std::size_t from, std::size_t count, int thread) {
    double growth[FactorBlock], nextIndex[FactorBlock], lastInflation[FactorBlock],
        income[FactorBlock], nextIncome[FactorBlock], capeRate[FactorBlock];
    std::int32_t last[FactorBlock];
    NextRows(k, from, count, last);
    const std::int32_t* const rows = t_.row.data() + from;
    const double* const index = t_.index.data() + from;
    const long double share = ShareOf(k);
    const std::vector<ReturnsYear>& table = source_.history->years;
    for (std::size_t i = 0; i < count; ++i) {
        const auto row = static_cast<std::size_t>(rows[i]);
        growth[i] = glide_ ? WithFee(MixedGrowth(table[row], share)) : rowGrowth_[row];
        nextIndex[i] = static_cast<double>(Extended(index[i]) * rowInflation_[row]);
        lastInflation[i] = k > 1 ? rowInflation_[static_cast<std::size_t>(last[i])] : 1;
        // c_{k+1} kept for an item given as paid from year k + 1 (none is from year 1).
        if (asPaidSlots_ != 0 && k < plan_.N)
            if (const int slot = asPaidSlot_[static_cast<std::size_t>(k + 1)]; slot >= 0)
                t_.firstIndex[(from + i) * asPaidSlots_ + static_cast<std::size_t>(slot)] =
                    nextIndex[i];
        income[i] = income_.At(k, index[i], AsPaidScale(from + i, k));
        nextIncome[i] =
            k < plan_.N ? income_.At(k + 1, nextIndex[i], AsPaidScale(from + i, k + 1)) : 0.0;
    }
    if (!capeRate_.empty())
        for (std::size_t i = 0; i < count; ++i)
            capeRate[i] = capeRate_[static_cast<std::size_t>(rows[i])];
    double* const lastGrowth = t_.lastGrowth.data() ? t_.lastGrowth.data() + from : nullptr;
    double shownScratch[FactorBlock];
    double spendScratch[FactorBlock];
    double* const shown = Out(Balances(), k, from, shownScratch);
    const std::size_t infinite = SpendingYear(
        {k, from, count, growth, index, nextIndex, lastInflation, lastGrowth, income, nextIncome,
         shown, Out(Spending(), k, from, spendScratch), capeRate_.empty() ? nullptr : capeRate});
    CountYear(k, from, count, infinite, thread);
    if (lastGrowth)
        std::copy_n(growth, count, lastGrowth);
    const int slot = (k - 1) % batchYears_;
    if (spending_)
        spending_->Count(thread, slot, from, count);
    double* const real = realBalances_ ? realBalances_->Row(slot) + from : nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t s = from + i;
        t_.index[s] = nextIndex[i];
        if (!real_)
            continue;
        const double b = t_.balance[s];
        // The year's end in first-year money: b_k / c_{k+1}, or 0 once the path has run out.
        const double inFirstYear =
            t_.years[s] == k ? static_cast<double>(Extended(b) / nextIndex[i]) : 0.0;
        t_.lowestReal[s] = k == 1 ? inFirstYear : std::min(t_.lowestReal[s], inFirstYear);
        t_.endingReal[s] = inFirstYear;
        if (real)
            real[i] = inFirstYear;
        if (lines_) {
            const std::size_t cell = s * Width() + static_cast<std::size_t>(k);
            lines_[cell] = t_.years[s] == k ? ShownBalance(b) : 0.0;
            realLines_[cell] = inFirstYear;
        }
    }
    if (realBalances_)
        realBalances_->Count(thread, slot, from, count);
}

} // namespace stress
