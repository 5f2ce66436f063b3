// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/Paths.h"

#include "calc/Extended.h"
#include "calc/MathErrors.h"
#include "calc/Solvers.h"
#include "stress/PathSteps.h"
#include "stress/PathStream.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stress {

Paths::Paths(const Plan& plan, const Source& source, std::int64_t paths)
    : plan_(plan), source_(source), r_(GrowthFactor(plan.R)), i_(GrowthFactor(plan.I)),
      lognormal_(r_, source.sigma) {
    const auto n = static_cast<std::size_t>(paths);
    t_.balance.Make(n);
    t_.product.Make(n);
    t_.owed.Make(n);
    t_.shift.Make(n);
    t_.largest.Make(n);
    t_.needed.Make(n);
    t_.years.Make(n);
    if (source.feePercent != 0)
        feeFactor_ = 1 - static_cast<long double>(source.feePercent) / 100;
    if (source.history) {
        t_.withdrawal.Make(n);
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
    std::fill_n(t_.product.data() + from, count, 1.0);
    std::fill_n(t_.owed.data() + from, count, 1.0);
    std::fill_n(t_.shift.data() + from, count, 0);
    std::fill_n(t_.years.data() + from, count, 0);
    if (source_.history) {
        std::fill_n(t_.withdrawal.data() + from, count, plan_.W);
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
    for (auto s = static_cast<std::size_t>(first); s < static_cast<std::size_t>(last); ++s) {
        // Q lost: an index beyond the doubles.
        if (!(std::isfinite(t_.owed[s]) && t_.owed[s] > 0))
            throw EOverflow();
        const double largest = static_cast<double>(Extended(plan_.A) * t_.product[s] / t_.owed[s]);
        t_.largest[s] = largest;
        // a_N = A * P - W * Q is zero at A = W * Q / P; a path whose P the doubles lost to
        // zero needs more than any amount.
        t_.needed[s] = t_.product[s] > 0
                           ? static_cast<double>(Extended(plan_.W) * t_.owed[s] / t_.product[s])
                           : std::numeric_limits<double>::infinity();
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
        else
            LognormalYear(k, from, count, bands, thread);
    }
}

void Paths::GatherLast(std::int64_t first, std::int64_t last, BandCounter& bands, int thread) {
    Gather(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first), bands, thread);
}

void Paths::NextYear() {
    withdrawal_ = static_cast<double>(Extended(withdrawal_) * i_);
    nextIndex_ = static_cast<double>(Extended(nextIndex_) * i_);
}

void Paths::Gather(std::size_t from, std::size_t count, BandCounter& bands, int thread) {
    for (std::size_t s = from; s < from + count; ++s)
        bands.Gather(thread, BucketOf(ShownBalance(t_.balance[s])), ShownBalance(t_.balance[s]));
    if (realBands_)
        for (std::size_t s = from; s < from + count; ++s)
            realBands_->Gather(thread, BucketOf(t_.endingReal[s]), t_.endingReal[s]);
}

// Year k of a block of paths with the lognormal model (with sigma = 0, every factor r).
void Paths::LognormalYear(int k, std::size_t from, std::size_t count, BandCounter& bands,
                          int thread) {
    double factors[FactorBlock];
    std::uint32_t buckets[FactorBlock];
    if (source_.sigma != 0)
        GrowthFactors(t_.starts.data() + from, static_cast<std::uint64_t>(k), lognormal_.mu,
                      lognormal_.s, count, factors);
    else
        std::fill_n(factors, count, r_);
    if (feeFactor_ != 1)
        for (std::size_t i = 0; i < count; ++i)
            factors[i] = WithFee(factors[i]);
    StepBlock({k, withdrawal_, nextIndex_, k < plan_.N},
              {count, factors, t_.balance.data() + from, t_.years.data() + from,
               t_.product.data() + from, t_.owed.data() + from, t_.shift.data() + from, buckets});
    for (std::size_t i = 0; i < count; ++i)
        bands.Count(thread, from + i, buckets[i]);
}

void Paths::HistoricalYear(int k, std::size_t from, std::size_t count, BandCounter& bands,
                           int thread) {
    for (std::size_t s = from; s < from + count; ++s)
        HistoricalStep(k, s, bands, thread);
}

// Year k of historical path s: its own year's growth, inflation and withdrawal.
void Paths::HistoricalStep(int k, std::size_t s, BandCounter& bands, int thread) {
    const auto row = s + static_cast<std::size_t>(k - 1);
    const double g = rowGrowth_[row];
    const double inflation = rowInflation_[row];
    const double w = t_.withdrawal[s];
    const double a = AfterWithdrawal(t_.balance[s], w);
    t_.years[s] += static_cast<std::int32_t>(a >= 0 && t_.years[s] == k - 1);
    const double b = AfterGrowth(a, g);
    t_.balance[s] = b;
    bands.Count(thread, s, BucketOf(ShownBalance(b)));
    const double nextIndex = static_cast<double>(Extended(t_.index[s]) * inflation);
    t_.index[s] = nextIndex;
    // The year's end in first-year money: b_k / c_{k+1}, or 0 once the path has run out.
    const double real = t_.years[s] == k ? static_cast<double>(Extended(b) / nextIndex) : 0.0;
    t_.lowestReal[s] = k == 1 ? real : std::min(t_.lowestReal[s], real);
    t_.endingReal[s] = real;
    if (realBands_)
        realBands_->Count(thread, s, BucketOf(real));
    if (lines_) {
        const std::size_t cell = s * Width() + static_cast<std::size_t>(k);
        lines_[cell] = t_.years[s] == k ? ShownBalance(b) : 0.0;
        realLines_[cell] = real;
    }
    t_.withdrawal[s] = static_cast<double>(Extended(w) * inflation);
    if (k < plan_.N)
        Compound(t_.product[s], t_.owed[s], t_.shift[s], g, nextIndex);
}

} // namespace stress
