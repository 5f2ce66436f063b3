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

// A cell's run of its own: W typed as the rate of A in cents.
stress::Result CellApart(Plan plan, Source source, double W, double row) {
    plan.W = W;
    if (source.history)
        source.stockShare = row;
    else
        source.sigma = row;
    return *stress::Run(plan, source, 90);
}

TEST(SuccessMap, EachCellIsARunWithThatCellsInputs) {
    Source history;
    history.history = stress::UsHistory();
    history.feePercent = 0.5;
    history.stockShare = 60; // a row of the grid
    Source lognormal;
    lognormal.paths = 1000;
    lognormal.seed = 5;
    Plan guardrails{1000000, 0, 0, 0, 30};
    guardrails.rule = stress::SpendingRule::Guardrails;
    guardrails.floor = 30000;
    guardrails.ceiling = 60000;
    Plan percent{1234567.89, 0, 6, 3, 30};
    percent.rule = stress::SpendingRule::Percent;
    percent.income = {{"Pension", 12000, 10, 30, true}};
    Plan resolve{1000000, 0, 5, 2.5, 25};
    resolve.rule = stress::SpendingRule::Resolve;
    resolve.floor = 35000;
    const struct {
        const char* what;
        Source source;
        Plan plan;
    } cases[] = {{"history", history, {1000000, 0, 0, 0, 30}},
                 {"lognormal", lognormal, {1234567.89, 0, 6, 3, 30}},
                 {"history, guardrails", history, guardrails},
                 {"lognormal, percent of balance and a pension", lognormal, percent},
                 {"lognormal, re-solving with a floor", lognormal, resolve}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto map = stress::MapSuccess(c.plan, c.source, 90);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->volatilityRows, !c.source.history);
        ASSERT_EQ(map->success.size(), 11u);
        ASSERT_EQ(map->success[0].size(), 21u);
        ASSERT_EQ(map->spendingP10Lowest.size(), 11u);
        ASSERT_EQ(map->spendingP10Lowest[0].size(), 21u);
        // Corners, the middle and a cell between: rates 2 %, 4.25 %, 7 %.
        const struct {
            std::size_t row, column;
        } cells[] = {{0, 0}, {10, 20}, {5, 9}, {7, 0}, {3, 20}};
        bool someSpendingDiffers = false;
        for (const auto& cell : cells) {
            const double rate = map->rates[cell.column];
            const double W = std::llround(c.plan.A * rate) / 100.0; // the rate of A, in cents
            const stress::Result apart = CellApart(c.plan, c.source, W, map->rows[cell.row]);
            EXPECT_EQ(map->success[cell.row][cell.column], apart.success)
                << cell.row << ", " << cell.column;
            EXPECT_EQ(map->spendingP10Lowest[cell.row][cell.column], apart.spendingP10Lowest)
                << cell.row << ", " << cell.column;
            someSpendingDiffers =
                someSpendingDiffers ||
                map->spendingP10Lowest[cell.row][cell.column] != map->spendingP10Lowest[0][0];
        }
        EXPECT_TRUE(someSpendingDiffers);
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
    history.stockShare = 70;
    EXPECT_EQ(stress::MapPathYears({1000000, 0, 6, 3, 30}, history), 231LL * 123 * 30);
    // The plan's own row and column are cells too: stocks 75 and W 41,000 add a row and a
    // column.
    history.stockShare = 75;
    EXPECT_EQ(stress::MapPathYears({1000000, 41000, 6, 3, 30}, history), 22LL * 12 * 123 * 30);
}

// The plan's own withdrawal rate and stock share (or volatility) are a column and a row of the
// map: a step of the grid when they are one, else one of their own in order between the
// steps; outside the grid, none.
TEST(SuccessMap, ThePlansRateAndRowAreAColumnAndARowInOrder) {
    const struct {
        const char* what;
        double A, W;
        bool history;
        double row;   // stock share or volatility
        int column;   // the plan's column, -1 for none
        double rate;  // rates[column]
        int rowIndex; // the plan's row, -1 for none
        int columns, rows;
    } cases[] = {
        {"on a step", 1000000, 40000, true, 70, 8, 4.0, 7, 21, 11},
        {"between steps", 1000000, 41000, true, 75, 9, 4.1, 8, 22, 12},
        {"a step to the cent, not as a quotient", 1234567.89, 49382.72, true, 60, 8, 4.0, 6, 21,
         11},
        {"between steps, of an amount of cents", 1234567.89, 50000, false, 15, 9,
         50000 * 100 / 1234567.89, 8, 22, 12},
        {"at the low ends", 1000000, 20000, true, 0, 0, 2.0, 0, 21, 11},
        {"at the high ends", 1000000, 70000, false, 20, 20, 7.0, 10, 21, 11},
        {"just inside the ends", 1000000, 69999.99, false, 19.5, 20, 6.999999, 10, 22, 12},
        {"beyond the ends", 1000000, 80000, false, 25, -1, 0, -1, 21, 11},
        {"below the ends", 1000000, 15000, true, 0, -1, 0, 0, 21, 11},
        {"no starting amount", 0, 15000, true, 55, -1, 0, 6, 21, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Plan plan{c.A, c.W, 6, 3, 30};
        Source source;
        if (c.history)
            source.history = stress::UsHistory();
        (c.history ? source.stockShare : source.sigma) = c.row;
        const stress::SuccessMap grid = stress::MapGrid(plan, source);
        ASSERT_EQ(int(grid.rates.size()), c.columns);
        ASSERT_EQ(int(grid.rows.size()), c.rows);
        EXPECT_TRUE(std::is_sorted(grid.rates.begin(), grid.rates.end()));
        EXPECT_EQ(std::adjacent_find(grid.rates.begin(), grid.rates.end()), grid.rates.end());
        EXPECT_TRUE(std::is_sorted(grid.rows.begin(), grid.rows.end()));
        EXPECT_EQ(std::adjacent_find(grid.rows.begin(), grid.rows.end()), grid.rows.end());
        EXPECT_EQ(grid.planColumn, c.column);
        EXPECT_EQ(grid.planRow, c.rowIndex);
        if (c.column >= 0) {
            EXPECT_DOUBLE_EQ(grid.rates[std::size_t(c.column)], c.rate);
            EXPECT_EQ(grid.planRate, grid.rates[std::size_t(c.column)]);
            EXPECT_EQ(grid.withdrawals[std::size_t(c.column)], c.W); // the plan's own W
        }
        if (c.rowIndex >= 0) {
            EXPECT_EQ(grid.rows[std::size_t(c.rowIndex)], c.row);
        }
        EXPECT_EQ(grid.planRowValue, c.row);
        // The other columns keep the grid's rates, each W its rate of A in cents.
        std::size_t step = 0;
        for (std::size_t column = 0; column < grid.rates.size(); ++column) {
            if (int(column) == c.column && c.columns == 22)
                continue;
            EXPECT_EQ(grid.rates[column], 2 + 0.25 * double(step++));
            if (int(column) != c.column) {
                EXPECT_EQ(grid.withdrawals[column], std::llround(c.A * grid.rates[column]) / 100.0);
            }
        }
    }
    // The plan's cell is the plan: its run with the plan's W and row.
    Source lognormal;
    lognormal.paths = 500;
    lognormal.sigma = 13;
    Plan plan{1000000, 41000, 6, 3, 30};
    plan.rule = stress::SpendingRule::Guardrails;
    plan.floor = 30000;
    const auto map = stress::MapSuccess(plan, lognormal, 90);
    ASSERT_TRUE(map);
    const stress::Result own = *stress::Run(plan, lognormal, 90);
    const auto row = std::size_t(map->planRow), column = std::size_t(map->planColumn);
    EXPECT_EQ(map->rates[column], 4.1);
    EXPECT_EQ(map->rows[row], 13);
    EXPECT_EQ(map->success[row][column], own.success);
    EXPECT_EQ(map->spendingP10Lowest[row][column], own.spendingP10Lowest);
}

// Each column's first-year withdrawal, and what the rule spends in year 1 with it: under
// guardrails with a ceiling of 60,000 on 1,000,000 the 6.5 % and 7 % columns spend 60,000,
// a floor of 30,000 raises 2 % and 2.75 %; re-solving spends its own answer whatever W is.
TEST(SuccessMap, EachColumnSaysWhatTheRuleSpendsInYearOne) {
    Source source;
    source.paths = 100;
    Plan guardrails{1000000, 40000, 6, 3, 30};
    guardrails.rule = stress::SpendingRule::Guardrails;
    guardrails.floor = 30000;
    guardrails.ceiling = 60000;
    const auto map = stress::MapSuccess(guardrails, source, 90);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->withdrawals.size(), 21u);
    ASSERT_EQ(map->firstYearSpending.size(), 21u);
    EXPECT_EQ(map->rule, stress::SpendingRule::Guardrails);
    for (std::size_t column = 0; column < 21; ++column) {
        const double W = 20000 + 2500 * double(column); // 2 % to 7 % of 1,000,000
        EXPECT_EQ(map->withdrawals[column], W);
        EXPECT_EQ(map->firstYearSpending[column], std::clamp(W, 30000.0, 60000.0)) << column;
    }
    // Re-solving: the engine's withdrawal for 1,000,000 over 30 years at 6 % and 3 %, raised to
    // the floor when below it.
    Plan resolve = guardrails;
    resolve.rule = stress::SpendingRule::Resolve;
    resolve.ceiling = 0;
    const auto resolved = stress::MapSuccess(resolve, source, 90);
    ASSERT_TRUE(resolved);
    // Level real withdrawals over 30 years, taken at the start of each: A / sum (i/r)^(k-1).
    double annuity = 0;
    for (int k = 0; k < 30; ++k)
        annuity += std::pow(1.03 / 1.06, k);
    for (const double spend : resolved->firstYearSpending)
        EXPECT_NEAR(spend, std::max(30000.0, 1000000 / annuity), 0.01);
}

} // namespace
