// SPDX-License-Identifier: GPL-3.0-or-later
// History resampled in blocks: the rows a block may start at and the rows each path takes,
// against a brute-force reading of their definitions with a generator written out here again;
// every year of single paths against the plain loop of SpendingLoop.h over those rows; the
// count of lasting paths of a whole run; the same figures for any number of threads; and with
// blocks as long as the retirement, the history's own chance of lasting.

#include "stress/ReturnsFile.h"
#include "stress/StressModel.h"
#include "stress/TableRows.h"
#include "stress/UsHistory.h"
#include "tests/stress/SpendingLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using spending_loop::Near;
using stress::Plan;
using stress::Result;
using stress::Source;
using stress::SpendingRule;

stress::ReturnsTable Table(const std::string& text) {
    std::istringstream in(text);
    return stress::ReadReturns(in, 1);
}

// SplitMix64 as its authors publish it, a path's stream as the generator's notes define it,
// and the uniform index by its definition: x * n as a 128-bit number, its high half the index
// unless its low half is below 2^64 mod n.
std::uint64_t Finalise(std::uint64_t z) {
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    z ^= z >> 31;
    return z;
}

struct BruteStream {
    std::uint64_t state;
    std::uint64_t k = 0;
    BruteStream(std::uint64_t seed, std::uint64_t path) : state(Finalise(Finalise(seed) + path)) {}
    std::uint64_t Next() {
        ++k;
        return Finalise(state + k * 0x9E3779B97F4A7C15ull);
    }
    std::uint64_t Index(std::uint64_t n) {
        __extension__ typedef unsigned __int128 U128;
        const U128 two64 = U128(1) << 64;
        const auto passedOver = static_cast<std::uint64_t>(two64 % n);
        for (;;) {
            const U128 product = U128(Next()) * n;
            if (static_cast<std::uint64_t>(product % two64) >= passedOver)
                return static_cast<std::uint64_t>(product / two64);
        }
    }
};

// Rows r of the table from which `span` rows in a row exist, each with a CAPE when asked.
std::vector<std::int32_t> BruteStarts(const stress::ReturnsTable& table, bool cape, int span) {
    std::vector<std::int32_t> starts;
    const auto rows = static_cast<int>(table.years.size());
    for (int r = 0; r + span <= rows; ++r) {
        bool usable = true;
        for (int j = r; j < r + span; ++j)
            usable = usable && (!cape || table.years[static_cast<std::size_t>(j)].cape);
        if (usable)
            starts.push_back(r);
    }
    return starts;
}

// Path `path`'s rows: a block of L rows from a drawn start, again and again, the last cut.
std::vector<std::int32_t> BruteRows(std::uint64_t seed, std::uint64_t path,
                                    const std::vector<std::int32_t>& starts, int L, int N) {
    BruteStream stream(seed, path);
    std::vector<std::int32_t> rows;
    while (static_cast<int>(rows.size()) < N) {
        const std::int32_t start = starts[stream.Index(starts.size())];
        for (int j = 0; j < L && static_cast<int>(rows.size()) < N; ++j)
            rows.push_back(start + j);
    }
    return rows;
}

// Twelve years of stocks and bonds whose CAPE is missing in 2001 and 2006: a gap inside.
std::string GapTable() {
    return "year,stocks,bonds,inflation,cape\n"
           "2001,12,3,2,\n2002,-8,5,3,18\n2003,25,-2,1,22\n2004,4,4,4,15\n2005,-30,9,6,30\n"
           "2006,18,1,0,\n2007,7,2,2,9\n2008,-12,6,3,12\n2009,31,-4,1,20\n2010,3,3,5,25\n"
           "2011,-5,7,2,17\n2012,15,0,1,19\n";
}

TEST(ResampledHistory, BlockStartsAreTheRowsWhereAWholeBlockFits) {
    const stress::ReturnsTable gaps = Table(GapTable());
    const stress::ReturnsTable history = stress::UsHistory();
    for (const auto* table : {&gaps, &history})
        for (bool cape : {false, true})
            for (int span : {1, 2, 4, 5, 6, 12, 30, 150, 200}) {
                SCOPED_TRACE(std::to_string(span) + (cape ? " with the CAPE" : ""));
                EXPECT_EQ(stress::SpanStarts(*table, cape, span), BruteStarts(*table, cape, span));
            }
    // By hand: rows 1-4 and 6-11 have a CAPE; a block of 5 fits only in the second run, at 6
    // and 7, and one of 4 in both.
    EXPECT_EQ(stress::SpanStarts(gaps, true, 5), (std::vector<std::int32_t>{6, 7}));
    EXPECT_EQ(stress::SpanStarts(gaps, true, 4), (std::vector<std::int32_t>{1, 6, 7, 8}));
    EXPECT_EQ(stress::LongestSpan(gaps, true), 6);
    EXPECT_EQ(stress::LongestSpan(gaps, false), 12);
}

// The draw against its definition, for sizes where numbers are passed over often (2^63 + 1:
// nearly half) and never (a power of two), and the rows of whole paths.
TEST(ResampledHistory, EachPathsRowsAreItsOwnStreamsUniformDraws) {
    for (std::uint64_t n :
         {1ull, 2ull, 3ull, 7ull, 123ull, 1ull << 40, (1ull << 63) + 1, 0xFFFFFFFFFFFFFFFFull}) {
        SCOPED_TRACE(n);
        const stress::UniformIndex draw(n);
        for (std::uint64_t path : {0ull, 1ull, 99999ull}) {
            BruteStream brute(42, path);
            std::uint32_t drawn = 0;
            for (int d = 0; d < 200; ++d) {
                const std::uint64_t index = draw.Next(stress::PathStart(42, path), drawn);
                ASSERT_EQ(index, brute.Index(n));
                ASSERT_EQ(drawn, brute.k);
                ASSERT_LT(index, n);
            }
        }
    }
    EXPECT_THROW(stress::UniformIndex(0), std::invalid_argument);

    const stress::ReturnsTable history = stress::UsHistory();
    for (int L : {1, 3, 10, 30, 50})
        for (int N : {1, 10, 31, 95}) {
            const auto starts = stress::SpanStarts(history, false, L);
            for (std::uint64_t path : {0ull, 5ull, 1234567ull}) {
                const auto rows = stress::ResampledRows(7, path, starts, L, N);
                ASSERT_EQ(rows, BruteRows(7, path, starts, L, N))
                    << "L " << L << ", N " << N << ", path " << path;
                for (std::int32_t row : rows)
                    ASSERT_LT(static_cast<std::size_t>(row), history.years.size());
            }
        }
}

// Single paths (path 0 of many seeds): every year's balance and spending that of the plain
// loop over the brute-force rows, under rules that read the table's rows differently (the
// CAPE of the row, the growth and prices of the year before).
TEST(ResampledHistory, SinglePathsFollowThePlainLoopOverTheirRows) {
    const stress::ReturnsTable gaps = Table(GapTable());
    struct Case {
        const char* name;
        SpendingRule rule;
        int L;
        int N;
        double W;
        double floor;
    };
    const Case cases[] = {
        {"same, blocks of 3", SpendingRule::Same, 3, 10, 45, 0},
        {"guardrails, blocks of 2", SpendingRule::Guardrails, 2, 20, 50, 0},
        {"ninety-five, blocks of 4", SpendingRule::NinetyFive, 4, 9, 45, 30},
        {"cape, blocks of 3 with a CAPE", SpendingRule::Cape, 3, 11, 0, 20},
        {"cape, blocks of 1", SpendingRule::Cape, 1, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan{1000, c.W, 0, 0, c.N};
        plan.rule = c.rule;
        plan.floor = c.floor;
        Source source;
        source.history = gaps;
        source.blockYears = c.L;
        source.paths = 1;
        source.stockShare = 60;
        const bool cape = c.rule == SpendingRule::Cape;
        const auto starts = BruteStarts(gaps, cape, c.L);
        for (std::uint64_t seed = 1; seed <= 25; ++seed) {
            SCOPED_TRACE(seed);
            source.seed = seed;
            const auto result = stress::Run(plan, source, 90);
            ASSERT_TRUE(result.has_value());
            ASSERT_EQ(result->paths, 1);
            EXPECT_TRUE(result->windows.empty());
            const auto rows = BruteRows(seed, 0, starts, c.L, c.N);
            const auto loop =
                spending_loop::RunLoop(plan, spending_loop::MarketOfRows(gaps, rows, 60));
            EXPECT_EQ(result->lasting, loop.years == c.N ? 1 : 0);
            for (std::size_t k = 0; k < static_cast<std::size_t>(c.N); ++k) {
                EXPECT_PRED2(Near, result->balances[k + 1].p50, loop.balances[k]) << k + 1;
                EXPECT_PRED2(Near, result->spending[k].p50, loop.spending[k]) << k + 1;
            }
        }
    }
}

// A whole run's count of lasting paths is the loop's over every path's brute-force rows: each
// path draws from its own stream, not its neighbour's. W is chosen so that about half last.
TEST(ResampledHistory, EveryPathOfARunIsItsOwn) {
    const stress::ReturnsTable history = stress::UsHistory();
    Plan plan{1000, 62, 0, 0, 30};
    Source source;
    source.history = history;
    source.blockYears = 5;
    source.paths = 700;
    source.seed = 2024;
    const auto result = stress::Run(plan, source, 90);
    ASSERT_TRUE(result.has_value());
    const auto starts = BruteStarts(history, false, 5);
    std::int64_t lasting = 0;
    for (std::uint64_t path = 0; path < 700; ++path) {
        const auto loop = spending_loop::RunLoop(
            plan, spending_loop::MarketOfRows(history, BruteRows(2024, path, starts, 5, 30), 75));
        lasting += loop.years == 30 ? 1 : 0;
    }
    EXPECT_GT(lasting, 100);
    EXPECT_LT(lasting, 600);
    EXPECT_EQ(result->lasting, lasting);
}

TEST(ResampledHistory, SameFiguresForOneTwoAndThreeThreads) {
    Source source;
    source.history = stress::UsHistory();
    source.blockYears = 7;
    source.paths = 3001; // not a multiple of any block
    source.seed = 99;
    source.stockShareEnd = 40;
    for (SpendingRule rule : {SpendingRule::Same, SpendingRule::Percent, SpendingRule::Cape,
                              SpendingRule::NinetyFive}) {
        SCOPED_TRACE(static_cast<int>(rule));
        Plan plan{1000000, 45000, 0, 0, 40};
        plan.rule = rule;
        plan.floor = rule == SpendingRule::Same ? 0 : 30000;
        std::vector<Result> results;
        for (int threads : {1, 2, 3}) {
            stress::RunControl control;
            control.threads = threads;
            const auto result = stress::Run(plan, source, 90, control);
            ASSERT_TRUE(result.has_value());
            results.push_back(*result);
        }
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(results[0], results[2]);
        EXPECT_EQ(results[0].paths, 3001);
    }
}

// With blocks of N years every path is one of the history's windows, each as likely, so the
// share of paths that last estimates the share of windows that last, p. The lasting count of
// P paths is binomial: it lies within 4 standard deviations, 4 sqrt(p (1 - p) / P), of p but
// for a chance of about 6e-5 (the seed is fixed, so the test gives the same answer every
// run). Under three rules, with W near each one's edge so that p is well inside (0, 1).
TEST(ResampledHistory, BlocksOfNYearsGiveTheHistorysChanceOfLasting) {
    const stress::ReturnsTable history = stress::UsHistory();
    const struct {
        SpendingRule rule;
        double W;
        double floor;
    } cases[] = {{SpendingRule::Same, 45000, 0},
                 {SpendingRule::NinetyFive, 42000, 38000},
                 {SpendingRule::Cape, 0, 42000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        Plan plan{1000000, c.W, 0, 0, 30};
        plan.rule = c.rule;
        plan.floor = c.floor;
        Source windows;
        windows.history = history;
        const auto whole = stress::Run(plan, windows, 90);
        ASSERT_TRUE(whole.has_value());
        const double p = whole->success;
        ASSERT_GT(p, 0.5);
        ASSERT_LT(p, 0.995);
        Source resampled = windows;
        resampled.blockYears = 30;
        resampled.paths = 100000;
        resampled.seed = 5;
        const auto drawn = stress::Run(plan, resampled, 90);
        ASSERT_TRUE(drawn.has_value());
        const double tolerance = 4 * std::sqrt(p * (1 - p) / 100000);
        EXPECT_NEAR(drawn->success, p, tolerance) << whole->paths << " windows";
    }
}

TEST(ResampledHistory, RunsTheModelRefuses) {
    Plan plan{1000, 40, 0, 0, 30};
    Source source;
    source.history = Table("year,return,inflation\n2001,5,2\n2002,6,1\n2003,-3,2\n");
    const struct {
        int L;
        std::int64_t paths;
        const char* message;
    } cases[] = {
        {0, 100, "the resampled blocks must be 1 to 50 years long"},
        {51, 100, "the resampled blocks must be 1 to 50 years long"},
        {4, 100, "the returns file has no block of years to resample"},
        {3, 0, "there must be at least one path"},
    };
    for (const auto& c : cases) {
        source.blockYears = c.L;
        source.paths = c.paths;
        try {
            stress::Run(plan, source, 90);
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // A block of the whole table serves a retirement longer than the table.
    source.blockYears = 3;
    source.paths = 10;
    const auto result = stress::Run(plan, source, 90);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->paths, 10);
    EXPECT_EQ(result->balances.size(), 31u);
}

} // namespace
