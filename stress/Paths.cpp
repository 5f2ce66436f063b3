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

Paths::Paths(const Plan& plan, const Source& source, std::int64_t paths)
    : plan_(plan), source_(source), r_(GrowthFactor(plan.R)), i_(GrowthFactor(plan.I)),
      lognormal_(r_, source.sigma), rules_(plan), income_(PlanIncome(plan), plan.N) {
    const auto n = static_cast<std::size_t>(paths);
    perPath_ = source.history || rules_.rule() != SpendingRule::Same || !income_.empty();
    incomeBounds_ = rules_.rule() == SpendingRule::Same && !income_.empty();
    t_.balance.Make(n);
    t_.years.Make(n);
    // The bounds' figures: the first rule's only.
    if (HasBounds()) {
        t_.product.Make(n);
        t_.owed.Make(n);
        t_.shift.Make(n);
        t_.largest.Make(n);
        t_.needed.Make(n);
    }
    if (source.feePercent != 0)
        feeFactor_ = 1 - static_cast<long double>(source.feePercent) / 100;
    if (perPath_) {
        t_.withdrawal.Make(n);
        t_.realSpend.Make(n);
        t_.lowestSpend.Make(n);
        t_.spendSum.Make(n);
    }
    if (incomeBounds_)
        t_.earned.Make(n);
    if (!source.history && rules_.rule() == SpendingRule::Guardrails)
        t_.lastGrowth.Make(n);
    if (source.history) {
        t_.index.Make(n);
        t_.lowestReal.Make(n);
        t_.endingReal.Make(n);
        const long double s = source.stockShare;
        for (const ReturnsYear& y : source.history->years) {
            const double g =
                source.history->stocksAndBonds
                    ? static_cast<double>(1 + (s * y.returnPercent + (100 - s) * y.bondsPercent) /
                                                  10000)
                    : GrowthFactor(y.returnPercent);
            rowGrowth_.push_back(WithFee(g));
            rowInflation_.push_back(GrowthFactor(y.inflationPercent));
        }
    } else if (source.sigma != 0) {
        t_.starts.Make(n);
    }
    withdrawal_ = plan.W;
    nextIndex_ = static_cast<double>(Extended(1.0) * i_);
    yearIncome_ = income_.At(1, 1.0);
    nextIncome_ = plan.N > 1 ? income_.At(2, nextIndex_) : 0.0;
    if (perPath_ && !source.history) {
        shared_ = std::make_unique<SharedRows>();
        std::fill_n(shared_->inflation, FactorBlock, i_);
        std::fill_n(shared_->one, FactorBlock, 1.0);
        FillShared();
    }
}

void Paths::FillShared() {
    std::fill_n(shared_->index, FactorBlock, index_);
    std::fill_n(shared_->nextIndex, FactorBlock, nextIndex_);
    std::fill_n(shared_->income, FactorBlock, yearIncome_);
    std::fill_n(shared_->nextIncome, FactorBlock, nextIncome_);
}

void Paths::KeepReal(BandCounter* realBands, double* lines, double* realLines) {
    realBands_ = realBands;
    lines_ = lines;
    realLines_ = realLines;
}

double Paths::WithFee(double g) const {
    return feeFactor_ == 1 ? g : static_cast<double>(Extended(g) * feeFactor_);
}

void Paths::Start(std::int64_t first, std::int64_t last) {
    const auto from = static_cast<std::size_t>(first);
    const auto count = static_cast<std::size_t>(last - first);
    std::fill_n(t_.balance.data() + from, count, plan_.A);
    if (HasBounds()) {
        std::fill_n(t_.product.data() + from, count, 1.0);
        std::fill_n(t_.owed.data() + from, count, 1.0);
        std::fill_n(t_.shift.data() + from, count, 0);
    }
    std::fill_n(t_.years.data() + from, count, 0);
    if (perPath_) {
        std::fill_n(t_.withdrawal.data() + from, count, 0.0);
        std::fill_n(t_.realSpend.data() + from, count, 0.0);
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
        std::fill_n(t_.lowestReal.data() + from, count, plan_.A);
        std::fill_n(t_.endingReal.data() + from, count, plan_.A);
        if (lines_)
            for (std::size_t s = from; s < from + count; ++s)
                lines_[s * Width()] = realLines_[s * Width()] = plan_.A;
    } else if (source_.sigma != 0) {
        PathStarts(source_.seed, from, count, t_.starts.data() + from);
    }
}

void Paths::Largest(std::int64_t first, std::int64_t last) {
    if (!HasBounds())
        return;
    for (auto s = static_cast<std::size_t>(first); s < static_cast<std::size_t>(last); ++s) {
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

void Paths::Year(int k, std::int64_t first, std::int64_t last, BandCounter& bands, int thread) {
    for (std::int64_t block = first; block < last;
         block += static_cast<std::int64_t>(FactorBlock)) {
        const auto from = static_cast<std::size_t>(block);
        const auto count =
            static_cast<std::size_t>(std::min<std::int64_t>(last - block, FactorBlock));
        if (k > 1)
            Gather(from, count, bands, thread);
        if (source_.history)
            HistoricalYear(k, from, count, bands, thread);
        else if (perPath_)
            LognormalRuleYear(k, from, count, bands, thread);
        else
            LognormalYear(k, from, count, bands, thread);
    }
}

void Paths::GatherLast(std::int64_t first, std::int64_t last, BandCounter& bands, int thread) {
    Gather(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first), bands, thread);
    // The last year's spending; the years before are gathered as the next year replaces them.
    if (spendBands_)
        spendBands_->Gather(thread, t_.realSpend.data() + first,
                            static_cast<std::size_t>(last - first));
}

void Paths::NextYear() {
    if (!perPath_)
        sharedReal_.push_back(withdrawal_ / index_);
    withdrawal_ = static_cast<double>(Extended(withdrawal_) * i_);
    index_ = nextIndex_;
    nextIndex_ = static_cast<double>(Extended(nextIndex_) * i_);
    ++year_;
    yearIncome_ = nextIncome_;
    nextIncome_ = year_ < plan_.N ? income_.At(year_ + 1, nextIndex_) : 0.0;
    if (shared_)
        FillShared();
}

void Paths::Gather(std::size_t from, std::size_t count, BandCounter& bands, int thread) {
    double shown[FactorBlock];
    for (std::size_t start = 0; start < count; start += FactorBlock) {
        const std::size_t size = std::min(FactorBlock, count - start);
        for (std::size_t i = 0; i < size; ++i)
            shown[i] = ShownBalance(t_.balance[from + start + i]);
        bands.Gather(thread, shown, size);
    }
    if (realBands_)
        realBands_->Gather(thread, t_.endingReal.data() + from, count);
}

void Paths::Factors(int k, std::size_t from, std::size_t count, double* factors) {
    if (source_.sigma != 0)
        GrowthFactors(t_.starts.data() + from, static_cast<std::uint64_t>(k), lognormal_.mu,
                      lognormal_.s, count, factors);
    else
        std::fill_n(factors, count, r_);
    if (feeFactor_ != 1)
        for (std::size_t i = 0; i < count; ++i)
            factors[i] = WithFee(factors[i]);
}

// Year k of a block of paths with the lognormal model (with sigma = 0, every factor r).
void Paths::LognormalYear(int k, std::size_t from, std::size_t count, BandCounter& bands,
                          int thread) {
    double factors[FactorBlock];
    std::uint32_t buckets[FactorBlock];
    Factors(k, from, count, factors);
    StepBlock({k, withdrawal_, nextIndex_, k < plan_.N},
              {count, factors, t_.balance.data() + from, t_.years.data() + from,
               t_.product.data() + from, t_.owed.data() + from, t_.shift.data() + from, buckets});
    for (std::size_t i = 0; i < count; ++i)
        bands.Count(thread, from + i, buckets[i]);
}

// Year k of a block of lognormal paths that each spend their own way; the prices, and so the
// income, are the same in every path.
void Paths::LognormalRuleYear(int k, std::size_t from, std::size_t count, BandCounter& bands,
                              int thread) {
    double growth[FactorBlock];
    Factors(k, from, count, growth);
    double* const lastGrowth = t_.lastGrowth.data() ? t_.lastGrowth.data() + from : nullptr;
    SpendingYear({k, from, count, growth, shared_->index, shared_->nextIndex, shared_->inflation,
                  lastGrowth ? lastGrowth : shared_->one, shared_->income, shared_->nextIncome},
                 bands, thread);
    if (lastGrowth)
        std::copy_n(growth, count, lastGrowth);
}

// Year k of historical paths: each its own years' growth and inflation.
void Paths::HistoricalYear(int k, std::size_t from, std::size_t count, BandCounter& bands,
                           int thread) {
    double growth[FactorBlock], nextIndex[FactorBlock], lastInflation[FactorBlock],
        lastGrowth[FactorBlock], income[FactorBlock], nextIncome[FactorBlock];
    const double* const index = t_.index.data() + from;
    for (std::size_t i = 0; i < count; ++i) {
        const auto row = from + i + static_cast<std::size_t>(k - 1);
        growth[i] = rowGrowth_[row];
        nextIndex[i] = static_cast<double>(Extended(index[i]) * rowInflation_[row]);
        lastInflation[i] = k > 1 ? rowInflation_[row - 1] : 1;
        lastGrowth[i] = k > 1 ? rowGrowth_[row - 1] : 1;
        income[i] = income_.At(k, index[i]);
        nextIncome[i] = k < plan_.N ? income_.At(k + 1, nextIndex[i]) : 0.0;
    }
    SpendingYear(
        {k, from, count, growth, index, nextIndex, lastInflation, lastGrowth, income, nextIncome},
        bands, thread);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t s = from + i;
        const double b = t_.balance[s];
        t_.index[s] = nextIndex[i];
        // The year's end in first-year money: b_k / c_{k+1}, or 0 once the path has run out.
        const double real =
            t_.years[s] == k ? static_cast<double>(Extended(b) / nextIndex[i]) : 0.0;
        t_.lowestReal[s] = k == 1 ? real : std::min(t_.lowestReal[s], real);
        t_.endingReal[s] = real;
        if (realBands_)
            realBands_->Count(thread, s, BucketOf(real));
        if (lines_) {
            const std::size_t cell = s * Width() + static_cast<std::size_t>(k);
            lines_[cell] = t_.years[s] == k ? ShownBalance(b) : 0.0;
            realLines_[cell] = real;
        }
    }
}

} // namespace stress
