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

// Amounts closer to zero than this are taken as exactly zero, as in the drawdown report.
constexpr double ZeroBand = 0.001;

inline double Banded(double value) {
    return std::fabs(value) < ZeroBand ? 0.0 : value;
}

// The ranks of the chart's percentiles (in hundredths), and where each is kept.
constexpr std::int64_t BandHundredths[] = {1000, 2500, 5000, 7500, 9000};
constexpr double BalanceBand::*BandFields[] = {
    &BalanceBand::p10, &BalanceBand::p25, &BalanceBand::p50, &BalanceBand::p75, &BalanceBand::p90};

// A key per double that sorts as the doubles do; its top 16 bits (sign, exponent and four bits
// of the fraction) name the bucket a balance is counted in.
inline std::uint64_t OrderedKey(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t(1) << 63);
}
constexpr int BucketShift = 48;
constexpr std::size_t BucketCount = std::size_t(1) << 16;
inline std::size_t BucketOf(double value) {
    return static_cast<std::size_t>(OrderedKey(value) >> BucketShift);
}

// The five percentiles of one year's balances without sorting them: each thread counts its
// balances per bucket as it computes them; the counts give the bucket of each rank and its rank
// within the bucket; each thread then gathers the balances of those buckets, and a selection
// among them alone gives the value.
class BandSelector {
public:
    BandSelector(int threads, std::int64_t paths)
        : counts_(std::size_t(threads)), found_(std::size_t(threads)) {
        for (auto& c : counts_)
            c.assign(BucketCount, 0);
        for (int p = 0; p < 5; ++p)
            ranks_[p] = PercentileRank(BandHundredths[p], paths);
    }

    void Count(int thread, double value) { ++counts_[std::size_t(thread)][BucketOf(value)]; }

    // After every thread has counted: the bucket of each rank; the counts start again.
    void FindBuckets() {
        std::int64_t below = 0;
        int p = 0;
        for (std::size_t b = 0; b < BucketCount && p < 5; ++b) {
            std::int64_t inBucket = 0;
            for (auto& c : counts_) {
                inBucket += c[b];
                c[b] = 0;
            }
            while (p < 5 && ranks_[p] <= below + inBucket) {
                bucket_[p] = b;
                within_[p] = ranks_[p] - below;
                ++p;
            }
            below += inBucket;
        }
        for (auto& c : counts_)
            std::fill(c.begin(), c.end(), 0u);
    }

    // A thread's balances that lie in the buckets found.
    void Gather(int thread, const double* first, const double* last) {
        auto& found = found_[std::size_t(thread)];
        for (auto& f : found)
            f.clear();
        for (const double* v = first; v != last; ++v) {
            const std::size_t b = BucketOf(*v);
            for (int p = 0; p < 5; ++p)
                if (b == bucket_[p]) {
                    found[std::size_t(p)].push_back(*v);
                    break; // the later ranks in the same bucket share the list
                }
        }
    }

    void Select(BalanceBand& band) {
        for (int p = 0; p < 5; ++p) {
            // Ranks in the bucket of the rank before select again from the same balances.
            if (p == 0 || bucket_[p] != bucket_[p - 1]) {
                pool_.clear();
                for (auto& found : found_)
                    pool_.insert(pool_.end(), found[std::size_t(p)].begin(),
                                 found[std::size_t(p)].end());
            }
            const auto nth = pool_.begin() + (within_[p] - 1);
            std::nth_element(pool_.begin(), nth, pool_.end());
            band.*BandFields[p] = *nth;
        }
    }

private:
    std::vector<std::vector<std::uint32_t>> counts_;
    std::vector<std::array<std::vector<double>, 5>> found_;
    std::vector<double> pool_;
    std::int64_t ranks_[5];
    std::size_t bucket_[5] = {};
    std::int64_t within_[5] = {};
};

// Everything the paths keep between years: one slot per path.
struct PathTable {
    std::vector<double> balance;     // b_k
    std::vector<double> growth;      // P: g_1 ... g_k, up to year N-1
    std::vector<double> owed;        // Q, for W = 1
    std::vector<double> withdrawal;  // the next withdrawal; historical paths only
    std::vector<double> index;       // c of the next year; historical paths only
    std::vector<std::int32_t> years; // years lasted so far
};

class Simulation {
public:
    Simulation(const Plan& plan, const Source& source, std::int64_t paths)
        : plan_(plan), source_(source), paths_(paths), r_(GrowthFactor(plan.R)),
          i_(GrowthFactor(plan.I)), lognormal_(r_, source.sigma) {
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
        }
        withdrawal_ = plan.W;
        index_ = 1.0;
        nextIndex_ = static_cast<double>(Extended(index_) * i_);
    }

    // Year k of the paths from `first` to `last`.
    void Year(int k, std::int64_t first, std::int64_t last, BandSelector& bands, int thread) {
        if (source_.history)
            YearOf<true>(k, first, last, bands, thread);
        else if (source_.sigma == 0)
            YearOf<false, false>(k, first, last, bands, thread);
        else
            YearOf<false, true>(k, first, last, bands, thread);
    }

    // Between years: the shared withdrawal and index move on to year k + 1.
    void NextYear() {
        withdrawal_ = static_cast<double>(Extended(withdrawal_) * i_);
        index_ = nextIndex_;
        nextIndex_ = static_cast<double>(Extended(index_) * i_);
    }

    PathTable& table() { return t_; }

private:
    template <bool Historical, bool Random = false>
    void YearOf(int k, std::int64_t first, std::int64_t last, BandSelector& bands, int thread) {
        double factors[FactorBlock];
        for (std::int64_t block = first; block < last;
             block += static_cast<std::int64_t>(FactorBlock)) {
            const auto count =
                static_cast<std::size_t>(std::min<std::int64_t>(last - block, FactorBlock));
            if constexpr (Random)
                GrowthFactors(source_.seed, static_cast<std::uint64_t>(block),
                              static_cast<std::uint64_t>(k), lognormal_.mu, lognormal_.s, count,
                              factors);
            for (std::size_t i = 0; i < count; ++i) {
                double g = r_;
                if constexpr (Random)
                    g = factors[i];
                Step<Historical>(k, static_cast<std::size_t>(block) + i, g, bands, thread);
            }
        }
    }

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
        const double a = Banded(static_cast<double>(Extended(t_.balance[s]) - w));
        if (a >= 0 && t_.years[s] == k - 1)
            t_.years[s] = k;
        const double b = Banded(static_cast<double>(Extended(a) * g));
        t_.balance[s] = b;
        bands.Count(thread, b);
        double nextIndex = nextIndex_;
        if constexpr (Historical) {
            nextIndex = static_cast<double>(Extended(t_.index[s]) * inflation);
            t_.index[s] = nextIndex;
            t_.withdrawal[s] = static_cast<double>(Extended(w) * inflation);
        }
        if (k < plan_.N) {
            t_.growth[s] *= g;
            t_.owed[s] = t_.owed[s] * g + nextIndex;
        }
    }

    Plan plan_;
    const Source& source_;
    std::int64_t paths_;
    double r_;
    double i_;
    Lognormal lognormal_;
    double withdrawal_ = 0;
    double index_ = 1;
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

    BandSelector bands(threads, paths);
    int year = 1;
    bool stop = false;
    auto counted = [&]() noexcept { bands.FindBuckets(); };
    auto selected = [&]() noexcept {
        bands.Select(result.balances[static_cast<std::size_t>(year)]);
        sim.NextYear();
        if (control.progress)
            control.progress(year, plan.N);
        ++year;
        stop = year > plan.N || (control.cancel && control.cancel->load());
    };
    std::barrier countSync(threads, counted);
    std::barrier selectSync(threads, selected);
    auto worker = [&](int w) {
        const std::int64_t first = paths * w / threads;
        const std::int64_t last = paths * (w + 1) / threads;
        while (!stop) {
            sim.Year(year, first, last, bands, w);
            countSync.arrive_and_wait();
            bands.Gather(w, t.balance.data() + first, t.balance.data() + last);
            selectSync.arrive_and_wait();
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
