// SPDX-License-Identifier: GPL-3.0-or-later
// The map of what survives: its grid, and each cell against a run of the model made apart with
// that cell's inputs, for the history (rows of stock shares) and the lognormal model (rows of
// volatilities).

#include "stress/SuccessMap.h"
#include "stress/StressModel.h"
#include "stress/UsHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace {

using stress::Plan;
using stress::Source;

TEST(SuccessMap, TheGridIsRatesByStockSharesOrVolatilities) {
    const std::vector<double> rates = stress::MapRates();
    ASSERT_EQ(rates.size(), 21u);
    EXPECT_EQ(rates.front(), 2.0);
    EXPECT_EQ(rates[1], 2.25);
    EXPECT_EQ(rates.back(), 7.0);
    EXPECT_EQ(stress::MapRows(false),
              (std::vector<double>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(stress::MapRows(true), (std::vector<double>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
}

// A cell's success from a run of its own: W typed as the rate of A in cents.
double CellApart(Plan plan, Source source, double W, double row) {
    plan.W = W;
    if (source.history)
        source.stockShare = row;
    else
        source.sigma = row;
    return stress::Run(plan, source, 90)->success;
}

TEST(SuccessMap, EachCellIsARunWithThatCellsInputs) {
    Source history;
    history.history = stress::UsHistory();
    history.feePercent = 0.5;
    Source lognormal;
    lognormal.paths = 1000;
    lognormal.seed = 5;
    const struct {
        const char* what;
        Source source;
        Plan plan;
    } cases[] = {{"history", history, {1000000, 0, 0, 0, 30}},
                 {"lognormal", lognormal, {1234567.89, 0, 6, 3, 30}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto map = stress::MapSuccess(c.plan, c.source, 90);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->volatilityRows, !c.source.history);
        ASSERT_EQ(map->success.size(), 11u);
        ASSERT_EQ(map->success[0].size(), 21u);
        // Corners, the middle and a cell between: rates 2 %, 4.25 %, 7 %.
        const struct {
            std::size_t row, column;
        } cells[] = {{0, 0}, {10, 20}, {5, 9}, {7, 0}, {3, 20}};
        for (const auto& cell : cells) {
            const double rate = map->rates[cell.column];
            const double W = std::llround(c.plan.A * rate) / 100.0; // the rate of A, in cents
            EXPECT_EQ(map->success[cell.row][cell.column],
                      CellApart(c.plan, c.source, W, map->rows[cell.row]))
                << cell.row << ", " << cell.column;
        }
        // More spending never lasts more often.
        for (const auto& row : map->success)
            EXPECT_TRUE(std::is_sorted(row.rbegin(), row.rend()));
    }
    // A lognormal map of 1,234,567.89 at 4.25 %: W is 52,469.14, to the cent.
    Plan plan{1234567.89, 0, 6, 3, 30};
    Source source;
    stress::SetCell(plan, source, 4.25, 12);
    EXPECT_EQ(plan.W, 52469.14);
    EXPECT_EQ(source.sigma, 12);
}

TEST(SuccessMap, ACancelledMapGivesNothing) {
    Source source;
    source.paths = 1000;
    std::atomic<bool> cancel{false};
    stress::RunControl control;
    control.cancel = &cancel;
    int reports = 0;
    control.progress = [&](int done, int total) {
        EXPECT_EQ(total, 231);
        EXPECT_LE(done, total);
        if (++reports == 3)
            cancel = true;
    };
    EXPECT_FALSE(stress::MapSuccess({1000000, 0, 6, 3, 30}, source, 90, control));
}

// The map's work is its cells times a cell's paths times N; beyond the cap the map is refused
// before any of it is done.
TEST(SuccessMap, AMapBeyondItsWorksCapIsRefusedBeforeAnyWork) {
    Source source;
    source.paths = 1000000;
    EXPECT_EQ(stress::MapCells(), 21 * 11);
    EXPECT_EQ(stress::MapPathYears({1000000, 0, 6, 3, 4}, source), 231LL * 1000000 * 4);
    EXPECT_EQ(stress::MapPathYears({1000000, 0, 6, 3, 5}, source), 1155000000LL);
    bool worked = false;
    stress::RunControl control;
    control.progress = [&](int, int) { worked = true; };
    EXPECT_THROW(stress::MapSuccess({1000000, 0, 6, 3, 5}, source, 90, control),
                 std::invalid_argument);
    EXPECT_FALSE(worked);
    // A history's paths are its windows of N years.
    Source history;
    history.history = stress::ReturnsTable{};
    history.history->years.resize(152);
    EXPECT_EQ(stress::MapPathYears({1000000, 0, 6, 3, 30}, history), 231LL * 123 * 30);
}

} // namespace
