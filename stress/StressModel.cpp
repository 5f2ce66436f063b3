// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/StressModel.h"

#include "calc/Extended.h"
#include "calc/Solvers.h"
#include "stress/PathStream.h"

#include <algorithm>
#include <array>
#include <barrier>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace stress {

namespace {

// The ranks of the chart's percentiles (in hundredths), and where each is kept.
constexpr std::int64_t BandHundredths[] = {1000, 2500, 5000, 7500, 9000};
constexpr double BalanceBand::*BandFields[] = {
    &BalanceBand::p10, &BalanceBand::p25, &BalanceBand::p50, &BalanceBand::p75, &BalanceBand::p90};

// A key per double that sorts as the doubles do; its top 16 bits (sign, exponent and four bits
// of the fraction) name the bucket a balance is counted in, and its top 8 bits the bucket's
// group.
inline std::uint64_t OrderedKey(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t(1) << 63);
}
constexpr int BucketShift = 48;
constexpr std::size_t BucketCount = std::size_t(1) << 16;
constexpr int GroupShift = 8;
constexpr std::size_t GroupCount = BucketCount >> GroupShift;
constexpr std::size_t GroupSize = std::size_t(1) << GroupShift;
constexpr std::size_t GroupRows = 4;
inline std::size_t BucketOf(double value) {
    return static_cast<std::size_t>(OrderedKey(value) >> BucketShift);
}

// The five percentiles of one year's balances without sorting them. Each thread counts its
// balances per bucket and per group of buckets as it computes them; the counts give the bucket
// of each rank and its rank within the bucket, looking only into the groups that hold a rank;
// as the threads go through the balances again (the next year reads them anyway) they gather
// those of the buckets found, and a selection among them alone gives each value.
class BandSelector {
public:
    BandSelector(int threads, std::int64_t paths) : threads_(std::size_t(threads)) {
        for (Tally& t : threads_) {
            t.buckets.assign(BucketCount, 0);
            t.groups.assign(GroupRows * GroupCount, 0);
        }
        for (int p = 0; p < 5; ++p)
            ranks_[p] = PercentileRank(BandHundredths[p], paths);
    }

    // Balance `path`: its group is counted in one of four rows by the path's number, so
    // that neighbours in the same group do not wait on each other's count.
    void Count(int thread, std::size_t path, double value) {
        Tally& t = threads_[std::size_t(thread)];
        const std::size_t b = BucketOf(value);
        ++t.buckets[b];
        ++t.groups[(path & (GroupRows - 1)) * GroupCount + (b >> GroupShift)];
    }

    // After every thread has counted a year: the bucket of each rank. The counts start again.
    void FindBuckets() {
        for (std::size_t b : bucket_)
            marked_[b >> 6] &= ~(std::uint64_t(1) << (b & 63));
        std::int64_t below = 0;
        int p = 0;
        for (std::size_t g = 0; g < GroupCount; ++g) {
            std::int64_t inGroup = 0;
            for (Tally& t : threads_)
                for (std::size_t row = 0; row < GroupRows; ++row)
                    inGroup += t.groups[row * GroupCount + g];
            if (inGroup == 0)
                continue;
            // Only a group that holds a rank is looked into, bucket by bucket.
            for (std::size_t b = g * GroupSize; p < 5 && ranks_[p] <= below + inGroup; ++b) {
                std::int64_t inBucket = 0;
                for (Tally& t : threads_)
                    inBucket += t.buckets[b];
                while (p < 5 && ranks_[p] <= below + inBucket) {
                    bucket_[p] = b;
                    within_[p] = ranks_[p] - below;
                    ++p;
                }
                below += inBucket;
                inGroup -= inBucket;
            }
            below += inGroup;
            // Each thread's buckets of a group that held balances start again at zero.
            for (Tally& t : threads_) {
                std::uint32_t held = 0;
                for (std::size_t row = 0; row < GroupRows; ++row) {
                    held |= t.groups[row * GroupCount + g];
                    t.groups[row * GroupCount + g] = 0;
                }
                if (held != 0)
                    std::fill_n(t.buckets.begin() + std::ptrdiff_t(g * GroupSize), GroupSize, 0u);
            }
        }
        for (std::size_t b : bucket_)
            marked_[b >> 6] |= std::uint64_t(1) << (b & 63);
    }

    // A balance of the year whose buckets were found last: kept when it lies in one of them.
    void Gather(int thread, double value) {
        const std::size_t b = BucketOf(value);
        if ((marked_[b >> 6] >> (b & 63) & 1) == 0)
            return;
        for (int p = 0; p < 5; ++p)
            if (b == bucket_[p]) {
                // The later ranks in the same bucket share the list.
                threads_[std::size_t(thread)].found[std::size_t(p)].push_back(value);
                return;
            }
    }

    // After every thread has gathered: the five values. The lists start again.
    void Select(BalanceBand& band) {
        for (int p = 0; p < 5; ++p) {
            // Ranks in the bucket of the rank before select again from the same balances.
            if (p == 0 || bucket_[p] != bucket_[p - 1]) {
                pool_.clear();
                for (Tally& t : threads_)
                    pool_.insert(pool_.end(), t.found[std::size_t(p)].begin(),
                                 t.found[std::size_t(p)].end());
            }
            const auto nth = pool_.begin() + (within_[p] - 1);
            std::nth_element(pool_.begin(), nth, pool_.end());
            band.*BandFields[p] = *nth;
        }
        for (Tally& t : threads_)
            for (auto& found : t.found)
                found.clear();
    }

private:
    struct Tally {
        std::vector<std::uint32_t> buckets;
        std::vector<std::uint32_t> groups;
        std::array<std::vector<double>, 5> found;
    };
    std::vector<Tally> threads_;
    std::vector<double> pool_;
    std::int64_t ranks_[5];
    std::size_t bucket_[5] = {};
    std::int64_t within_[5] = {};
    std::array<std::uint64_t, BucketCount / 64> marked_{};
};

// Everything the paths keep between years: one slot per path.
struct PathTable {
    std::vector<double> balance;       // b_k
    std::vector<double> growth;        // P: g_1 ... g_k, up to year N-1
    std::vector<double> owed;          // Q, for W = 1
    std::vector<std::int32_t> years;   // years lasted so far
    std::vector<std::uint64_t> starts; // where each path's stream starts; lognormal paths only
    std::vector<double> withdrawal;    // the next withdrawal; historical paths only
    std::vector<double> index;         // c of the next year; historical paths only
};

class Simulation {
public:
    Simulation(const Plan& plan, const Source& source, std::int64_t paths)
        : plan_(plan), source_(source), r_(GrowthFactor(plan.R)), i_(GrowthFactor(plan.I)),
          lognormal_(r_, source.sigma) {
        const auto n = static_cast<std::size_t>(paths);
        t_.balance.assign(n, plan.A);
        t_.growth.assign(n, 1.0);
        t_.owed.assign(n, 1.0);
        t_.years.assign(n, 0);
        if (source.history) {
            t_.withdrawal.assign(n, plan.W);
            t_.index.assign(n, 1.0);
            for (const ReturnsYear& y : source.history->years) {
                rowGrowth_.push_back(GrowthFactor(y.returnPercent));
                rowInflation_.push_back(GrowthFactor(y.inflationPercent));
            }
        } else if (source.sigma != 0) {
            t_.starts.resize(n);
            PathStarts(source.seed, 0, n, t_.starts.data());
        }
        withdrawal_ = plan.W;
        nextIndex_ = static_cast<double>(Extended(1.0) * i_);
    }

    // Year k of the paths from `first` to `last`; on the way, the balances of year k - 1 are
    // gathered for their percentiles.
    void Year(int k, std::int64_t first, std::int64_t last, BandSelector& bands, int thread) {
        if (source_.history)
            YearOf<true>(k, first, last, bands, thread);
        else if (source_.sigma == 0)
            YearOf<false, false>(k, first, last, bands, thread);
        else
            YearOf<false, true>(k, first, last, bands, thread);
    }

    // The balances after the last year, gathered for their percentiles.
    void GatherLast(std::int64_t first, std::int64_t last, BandSelector& bands, int thread) {
        for (auto s = static_cast<std::size_t>(first); s < static_cast<std::size_t>(last); ++s)
            bands.Gather(thread, t_.balance[s]);
    }

    // Between years: the shared withdrawal and index move on to year k + 1.
    void NextYear() {
        withdrawal_ = static_cast<double>(Extended(withdrawal_) * i_);
        nextIndex_ = static_cast<double>(Extended(nextIndex_) * i_);
    }

    PathTable& table() { return t_; }

private:
    template <bool Historical, bool Random = false>
    void YearOf(int k, std::int64_t first, std::int64_t last, BandSelector& bands, int thread) {
        double factors[FactorBlock];
        for (std::int64_t block = first; block < last;
             block += static_cast<std::int64_t>(FactorBlock)) {
            const auto from = static_cast<std::size_t>(block);
            const auto count =
                static_cast<std::size_t>(std::min<std::int64_t>(last - block, FactorBlock));
            if constexpr (Random)
                GrowthFactors(t_.starts.data() + from, static_cast<std::uint64_t>(k), lognormal_.mu,
                              lognormal_.s, count, factors);
            else if constexpr (!Historical)
                std::fill_n(factors, count, r_);
            if (k > 1)
                for (std::size_t i = 0; i < count; ++i)
                    bands.Gather(thread, t_.balance[from + i]);
            for (std::size_t i = 0; i < count; ++i)
                Step<Historical>(k, from + i, factors[i], bands, thread);
            // P and Q of the block's paths, up to year N - 1.
            if (!Historical && k < plan_.N)
                for (std::size_t i = 0; i < count; ++i) {
                    t_.growth[from + i] *= factors[i];
                    t_.owed[from + i] = t_.owed[from + i] * factors[i] + nextIndex_;
                }
        }
    }

    // Year k of path s: the withdrawal, then the growth by g, each step in extended precision,
    // stored as a double and banded to zero as the report's schedule does.
    template <bool Historical>
    void Step(int k, std::size_t s, double g, BandSelector& bands, int thread) {
        double w = withdrawal_;
        double inflation = i_;
        if constexpr (Historical) {
            const auto row = s + static_cast<std::size_t>(k - 1);
            g = rowGrowth_[row];
            inflation = rowInflation_[row];
            w = t_.withdrawal[s];
        }
        const double a = ZeroBanded(static_cast<double>(Extended(t_.balance[s]) - w));
        t_.years[s] += static_cast<std::int32_t>(a >= 0 && t_.years[s] == k - 1);
        const double b = ZeroBanded(static_cast<double>(Extended(a) * g));
        t_.balance[s] = b;
        bands.Count(thread, s, b);
        if constexpr (Historical) {
            const double nextIndex = static_cast<double>(Extended(t_.index[s]) * inflation);
            t_.index[s] = nextIndex;
            t_.withdrawal[s] = static_cast<double>(Extended(w) * inflation);
            if (k < plan_.N) {
                t_.growth[s] *= g;
                t_.owed[s] = t_.owed[s] * g + nextIndex;
            }
        }
    }

    Plan plan_;
    const Source& source_;
    double r_;
    double i_;
    Lognormal lognormal_;
    double withdrawal_ = 0;
    double nextIndex_ = 1; // c of the year after the one being worked out
    std::vector<double> rowGrowth_;
    std::vector<double> rowInflation_;
    PathTable t_;
};

} // namespace

std::int64_t PercentileRank(std::int64_t hundredths, std::int64_t n) {
    const std::int64_t k = (hundredths * n + 9999) / 10000;
    return std::clamp<std::int64_t>(k, 1, n);
}

std::int64_t Hundredths(double percent) {
    return std::llround(percent * 100);
}

std::int64_t PathCount(const Source& source, int N) {
    if (!source.history)
        return source.paths;
    const auto rows = static_cast<std::int64_t>(source.history->years.size());
    return std::max<std::int64_t>(0, rows - N + 1);
}

Lognormal::Lognormal(double r, double sigmaPercent) {
    if (sigmaPercent == 0)
        return;
    const Extended v = Extended(sigmaPercent) / 100 / r;
    const Extended s2 = std::log1p(v * v);
    s = static_cast<double>(std::sqrt(s2));
    mu = static_cast<double>(std::log(Extended(r)) - s2 / 2);
}

double Lognormal::Factor(double z) const {
    return Exp(mu + s * z);
}

std::optional<Result> Run(const Plan& plan, const Source& source, double targetPercent,
                          const RunControl& control) {
    if (plan.N < 1)
        throw std::invalid_argument("the years must be at least 1");
    if (!source.history && (source.sigma < 0 || !std::isfinite(source.sigma)))
        throw std::invalid_argument("the volatility must be 0 or more");
    if (!source.history && source.sigma > 0 && !(GrowthFactor(plan.R) > 0))
        throw std::invalid_argument("a return of -100 % or less has no volatility");
    const std::int64_t paths = PathCount(source, plan.N);
    if (paths < 1)
        throw std::invalid_argument(source.history ? "the returns file is shorter than N years"
                                                   : "there must be at least one path");

    Simulation sim(plan, source, paths);
    PathTable& t = sim.table();
    Result result;
    result.paths = paths;
    result.balances.resize(static_cast<std::size_t>(plan.N) + 1);
    result.balances[0] = {plan.A, plan.A, plan.A, plan.A, plan.A};

    int threads = control.threads > 0 ? control.threads
                                      : static_cast<int>(std::thread::hardware_concurrency());
    // A thread for fewer than a thousand paths costs more than it saves.
    threads = static_cast<int>(std::clamp<std::int64_t>(paths / 1000, 1, std::max(1, threads)));

    // One meeting of the threads a year: the counts of year k give its buckets, the balances
    // of year k - 1 gathered meanwhile give that year's percentiles.
    BandSelector bands(threads, paths);
    int year = 1;
    bool stop = false;
    auto yearDone = [&]() noexcept {
        if (year > 1)
            bands.Select(result.balances[static_cast<std::size_t>(year - 1)]);
        bands.FindBuckets();
        sim.NextYear();
        if (control.progress)
            control.progress(year, plan.N);
        ++year;
        stop = year > plan.N || (control.cancel && control.cancel->load());
    };
    auto lastDone = [&]() noexcept {
        bands.Select(result.balances[static_cast<std::size_t>(plan.N)]);
    };
    std::barrier yearSync(threads, yearDone);
    std::barrier lastSync(threads, lastDone);
    auto worker = [&](int w) {
        const std::int64_t first = paths * w / threads;
        const std::int64_t last = paths * (w + 1) / threads;
        while (!stop) {
            sim.Year(year, first, last, bands, w);
            yearSync.arrive_and_wait();
        }
        if (year > plan.N) {
            sim.GatherLast(first, last, bands, w);
            lastSync.arrive_and_wait();
        }
    };
    {
        std::vector<std::jthread> pool;
        for (int w = 1; w < threads; ++w)
            pool.emplace_back(worker, w);
        worker(0);
    }
    if (year <= plan.N)
        return std::nullopt;

    std::vector<std::int64_t> yearCounts(static_cast<std::size_t>(plan.N) + 1, 0);
    for (std::int32_t y : t.years)
        ++yearCounts[static_cast<std::size_t>(y)];
    auto yearsAt = [&](std::int64_t hundredths) {
        std::int64_t rank = PercentileRank(hundredths, paths);
        int y = 0;
        while (rank > yearCounts[static_cast<std::size_t>(y)])
            rank -= yearCounts[static_cast<std::size_t>(y++)];
        return y;
    };
    result.lasting = yearCounts.back();
    result.success = static_cast<double>(result.lasting) / static_cast<double>(paths);
    result.yearsP10 = yearsAt(1000);
    result.yearsP50 = yearsAt(5000);
    result.yearsP90 = yearsAt(9000);

    // The largest withdrawal each path allows, then the one the target share of paths allows.
    std::vector<double>& largest = t.growth;
    for (std::size_t s = 0; s < largest.size(); ++s)
        largest[s] = static_cast<double>(Extended(plan.A) * largest[s] / t.owed[s]);
    const std::int64_t target = std::clamp<std::int64_t>(Hundredths(targetPercent), 0, 10000);
    const auto nth = largest.begin() + (PercentileRank(10000 - target, paths) - 1);
    std::nth_element(largest.begin(), nth, largest.end());
    result.safeWithdrawal = *nth;
    return result;
}

} // namespace stress
