// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/StressModel.h"

#include "calc/Extended.h"
#include "calc/Solvers.h"
#include "stress/PathSteps.h"
#include "stress/PathStream.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

namespace stress {

namespace {

// The ranks of the chart's percentiles (in hundredths), and where each is kept.
constexpr std::int64_t BandHundredths[] = {1000, 2500, 5000, 7500, 9000};
constexpr double BalanceBand::*BandFields[] = {
    &BalanceBand::p10, &BalanceBand::p25, &BalanceBand::p50, &BalanceBand::p75, &BalanceBand::p90};

// A bucket's group: its top 8 bits.
constexpr int GroupShift = 8;
constexpr std::size_t GroupCount = BucketCount >> GroupShift;
constexpr std::size_t GroupSize = std::size_t(1) << GroupShift;
constexpr std::size_t GroupRows = 4;

// The five percentiles of one year's balances without sorting them. Each thread counts its
// balances per bucket and per group of buckets as it computes them; the counts give the bucket
// of each rank and its rank within the bucket, looking only into the groups that hold a rank;
// as the threads go through the balances again (the next year reads them anyway) they gather
// those of the buckets found, and a selection among them alone gives each value.
class BandSelector {
public:
    BandSelector(int threads, std::int64_t paths) : threads_(std::size_t(threads)) {
        for (Tally& t : threads_) {
            // Zero pages from the system: only those of the buckets used are ever touched.
            t.buckets.reset(static_cast<std::uint32_t*>(std::calloc(BucketCount, 4)));
            if (!t.buckets)
                throw std::bad_alloc();
            t.groups.assign(GroupRows * GroupCount, 0);
        }
        for (int p = 0; p < 5; ++p)
            ranks_[p] = PercentileRank(BandHundredths[p], paths);
    }

    // Balance `path`: its group is counted in one of four rows by the path's number, so
    // that neighbours in the same group do not wait on each other's count.
    void Count(int thread, std::size_t path, std::size_t b) {
        Tally& t = threads_[std::size_t(thread)];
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
                    std::fill_n(t.buckets.get() + g * GroupSize, GroupSize, 0u);
            }
        }
        for (std::size_t b : bucket_)
            marked_[b >> 6] |= std::uint64_t(1) << (b & 63);
    }

    // A balance of the year whose buckets were found last: kept when it lies in one of them.
    void Gather(int thread, std::size_t b, double value) {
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
        struct Free {
            void operator()(std::uint32_t* p) const { std::free(p); }
        };
        std::unique_ptr<std::uint32_t[], Free> buckets;
        std::vector<std::uint32_t> groups;
        std::array<std::vector<double>, 5> found;
    };
    std::vector<Tally> threads_;
    std::vector<double> pool_;
    std::int64_t ranks_[5];
    std::size_t bucket_[5] = {};
    std::int64_t within_[5] = {};
    std::vector<std::uint64_t> marked_ = std::vector<std::uint64_t>(BucketCount / 64);
};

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
    Slots<double> balance;       // b_k
    Slots<double> growth;        // P: g_1 ... g_k, up to year N-1; at the end, the largest W
    Slots<double> owed;          // Q, for W = 1
    Slots<std::int32_t> years;   // years lasted so far
    Slots<std::uint64_t> starts; // where each path's stream starts; lognormal paths only
    Slots<double> withdrawal;    // the next withdrawal; historical paths only
    Slots<double> index;         // c of the next year; historical paths only
};

class Simulation {
public:
    Simulation(const Plan& plan, const Source& source, std::int64_t paths)
        : plan_(plan), source_(source), r_(GrowthFactor(plan.R)), i_(GrowthFactor(plan.I)),
          lognormal_(r_, source.sigma) {
        const auto n = static_cast<std::size_t>(paths);
        t_.balance.Make(n);
        t_.growth.Make(n);
        t_.owed.Make(n);
        t_.years.Make(n);
        if (source.history) {
            t_.withdrawal.Make(n);
            t_.index.Make(n);
            for (const ReturnsYear& y : source.history->years) {
                rowGrowth_.push_back(GrowthFactor(y.returnPercent));
                rowInflation_.push_back(GrowthFactor(y.inflationPercent));
            }
        } else if (source.sigma != 0) {
            t_.starts.Make(n);
        }
        withdrawal_ = plan.W;
        nextIndex_ = static_cast<double>(Extended(1.0) * i_);
    }

    // The slots of the paths from `first` to `last` before year 1.
    void Start(std::int64_t first, std::int64_t last) {
        const auto from = static_cast<std::size_t>(first);
        const auto count = static_cast<std::size_t>(last - first);
        std::fill_n(t_.balance.data() + from, count, plan_.A);
        std::fill_n(t_.growth.data() + from, count, 1.0);
        std::fill_n(t_.owed.data() + from, count, 1.0);
        std::fill_n(t_.years.data() + from, count, 0);
        if (source_.history) {
            std::fill_n(t_.withdrawal.data() + from, count, plan_.W);
            std::fill_n(t_.index.data() + from, count, 1.0);
        } else if (source_.sigma != 0) {
            PathStarts(source_.seed, from, count, t_.starts.data() + from);
        }
    }

    // After the last year: the largest withdrawal with which each of the paths from `first`
    // to `last` lasts, A * P / Q, into P's slot.
    void Largest(std::int64_t first, std::int64_t last) {
        for (auto s = static_cast<std::size_t>(first); s < static_cast<std::size_t>(last); ++s)
            t_.growth[s] = static_cast<double>(Extended(plan_.A) * t_.growth[s] / t_.owed[s]);
    }

    // Year k of the paths from `first` to `last`; first, the balances of year k - 1 are
    // gathered for their percentiles.
    void Year(int k, std::int64_t first, std::int64_t last, BandSelector& bands, int thread) {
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

    // The balances after the last year, gathered for their percentiles.
    void GatherLast(std::int64_t first, std::int64_t last, BandSelector& bands, int thread) {
        Gather(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first), bands,
               thread);
    }

    // Between years: the shared withdrawal and index move on to year k + 1.
    void NextYear() {
        withdrawal_ = static_cast<double>(Extended(withdrawal_) * i_);
        nextIndex_ = static_cast<double>(Extended(nextIndex_) * i_);
    }

    PathTable& table() { return t_; }

private:
    void Gather(std::size_t from, std::size_t count, BandSelector& bands, int thread) {
        for (std::size_t s = from; s < from + count; ++s)
            bands.Gather(thread, BucketOf(t_.balance[s]), t_.balance[s]);
    }

    // Year k of a block of paths with the lognormal model (with sigma = 0, every factor r).
    void LognormalYear(int k, std::size_t from, std::size_t count, BandSelector& bands,
                       int thread) {
        double factors[FactorBlock];
        std::uint32_t buckets[FactorBlock];
        if (source_.sigma != 0)
            GrowthFactors(t_.starts.data() + from, static_cast<std::uint64_t>(k), lognormal_.mu,
                          lognormal_.s, count, factors);
        else
            std::fill_n(factors, count, r_);
        StepBlock({k, withdrawal_, nextIndex_, k < plan_.N},
                  {count, factors, t_.balance.data() + from, t_.years.data() + from,
                   t_.growth.data() + from, t_.owed.data() + from, buckets});
        for (std::size_t i = 0; i < count; ++i)
            bands.Count(thread, from + i, buckets[i]);
    }

    // Year k of a block of historical paths.
    void HistoricalYear(int k, std::size_t from, std::size_t count, BandSelector& bands,
                        int thread) {
        for (std::size_t s = from; s < from + count; ++s)
            HistoricalStep(k, s, bands, thread);
    }

    // Year k of historical path s: its own year's growth, inflation and withdrawal.
    void HistoricalStep(int k, std::size_t s, BandSelector& bands, int thread) {
        const auto row = s + static_cast<std::size_t>(k - 1);
        const double g = rowGrowth_[row];
        const double inflation = rowInflation_[row];
        const double w = t_.withdrawal[s];
        const double a = AfterWithdrawal(t_.balance[s], w);
        t_.years[s] += static_cast<std::int32_t>(a >= 0 && t_.years[s] == k - 1);
        const double b = AfterGrowth(a, g);
        t_.balance[s] = b;
        bands.Count(thread, s, BucketOf(b));
        const double nextIndex = static_cast<double>(Extended(t_.index[s]) * inflation);
        t_.index[s] = nextIndex;
        t_.withdrawal[s] = static_cast<double>(Extended(w) * inflation);
        if (k < plan_.N) {
            t_.growth[s] *= g;
            t_.owed[s] = t_.owed[s] * g + nextIndex;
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

// The threads' meeting at the end of a year: the last to arrive runs `done` (the year's
// percentiles and the next year's set-up), then all go on. A year's work is a few hundred
// microseconds, so the others wait briefly by spinning before they sleep: waking a sleeping
// thread costs about as much as the wait.
template <typename Done> class YearBarrier {
public:
    YearBarrier(int threads, Done done) : threads_(threads), done_(std::move(done)) {}

    void ArriveAndWait() {
        const std::uint32_t generation = generation_.load(std::memory_order_acquire);
        if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == threads_) {
            arrived_.store(0, std::memory_order_relaxed);
            done_();
            generation_.store(generation + 1, std::memory_order_release);
            generation_.notify_all();
            return;
        }
        for (int spin = 0; spin < SpinLimit; ++spin) {
            if (generation_.load(std::memory_order_acquire) != generation)
                return;
            SpinPause();
        }
        while (generation_.load(std::memory_order_acquire) == generation)
            generation_.wait(generation, std::memory_order_acquire);
    }

private:
    static constexpr int SpinLimit = 20000;
    static void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    const int threads_;
    Done done_;
    std::atomic<int> arrived_{0};
    std::atomic<std::uint32_t> generation_{0};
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
    YearBarrier yearSync(threads, yearDone);
    YearBarrier lastSync(threads, lastDone);
    auto worker = [&](int w) {
        const std::int64_t first = paths * w / threads;
        const std::int64_t last = paths * (w + 1) / threads;
        sim.Start(first, last);
        while (!stop) {
            sim.Year(year, first, last, bands, w);
            yearSync.ArriveAndWait();
        }
        if (year > plan.N) {
            sim.GatherLast(first, last, bands, w);
            sim.Largest(first, last);
            lastSync.ArriveAndWait();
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
    for (std::size_t s = 0; s < static_cast<std::size_t>(paths); ++s)
        ++yearCounts[static_cast<std::size_t>(t.years[s])];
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

    // The withdrawal that the target share of paths allows, from the largest each allows.
    double* const largest = t.growth.data();
    const std::int64_t target = std::clamp<std::int64_t>(Hundredths(targetPercent), 0, 10000);
    double* const nth = largest + (PercentileRank(10000 - target, paths) - 1);
    std::nth_element(largest, nth, largest + paths);
    result.safeWithdrawal = *nth;
    return result;
}

} // namespace stress
