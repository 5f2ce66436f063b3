#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The map of what survives: the share of paths that last N years over a grid of first-year
// withdrawal rates (2.00 % to 7.00 % of A in steps of 0.25 %: 21 columns) and stock shares
// (0 to 100 % in steps of 10: 11 rows). For the lognormal model the stock share is no
// dimension: its rows are volatilities, 0 to 20 % in steps of 2. Every cell is a run of the
// model (Run) with the plan and source given, W set to the cell's rate of A and the row's
// share or volatility; so each cell is what a run with that cell's inputs gives. Beside the
// share that lasts, each cell holds the 10th percentile of the paths' lowest yearly spending
// in first-year money (Result::spendingP10Lowest), the telling figure under a rule whose
// spending follows the balance.
//
// The plan's own cell. The plan's rate, W / A in percent, is a column of its own when it lies
// between two of the grid's (W 41,000 on 1,000,000: a 4.1 % column between 4 % and 4.25 %),
// and its stock share (volatility) a row of its own likewise; so the plan is always a cell of
// the map when it lies within the grid. A plan whose W is a step's rate of A to the cent is
// that step's column. A rate or row outside the grid adds nothing: the plan is then no cell.
#include "stress/StressModel.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace stress {

struct SuccessMap {
    std::vector<double> rates;                // percent of A, rising: the columns
    std::vector<double> rows;                 // stock shares or volatilities, percent, rising
    bool volatilityRows = false;              // rows are volatilities (the lognormal model)
    std::vector<std::vector<double>> success; // [row][column], the share of paths, 0 to 1
    // [row][column]: the 10th percentile of the paths' lowest yearly spending in first-year
    // money, every rule.
    std::vector<std::vector<double>> spendingP10Lowest;
    // With the plan's people only, else empty: each cell's chance that the money lasts as long
    // as someone lives (Lifetimes.h), [row][column] as `success`.
    std::vector<std::vector<double>> lifetime;
    // Each column's first-year withdrawal W (its rate of A to the cent; the plan's own W in the
    // plan's column), and what the plan's rule spends in year 1 with it (FirstYearSpending: the
    // floor or ceiling may change it, and re-solving does not use W at all).
    std::vector<double> withdrawals;
    std::vector<double> firstYearSpending;
    SpendingRule rule = SpendingRule::Same;
    // The plan's rate (W / A in percent; 0 when A is 0) and its stock share or volatility, and
    // the column and row that are the plan's: -1 when the plan lies outside the grid.
    double planRate = 0;
    double planRowValue = 0;
    int planColumn = -1;
    int planRow = -1;
    bool operator==(const SuccessMap&) const = default;
};

// The grid's rates and rows.
std::vector<double> MapRates();
std::vector<double> MapRows(bool volatility);

// The most work a map may take, in path-years: its cells times a cell's paths times N. So a
// map takes at most some tens of seconds; a million-year returns file at N = 30 would take
// 6.9 billion, a quarter of an hour.
inline constexpr std::int64_t MaxMapPathYears = 1000000000;

// The cells of the grid; and of the map of `plan` and `source`, with the plan's own column and
// row where they lie between the grid's.
std::int64_t MapCells();
std::int64_t MapCells(const Plan& plan, const Source& source);
// The work of the map of `plan` and `source`, in path-years.
std::int64_t MapPathYears(const Plan& plan, const Source& source);

// The map's rates, rows and plan's place (SuccessMap's rates, rows, volatilityRows, planRate,
// planRowValue, planColumn and planRow), with no cell worked out.
SuccessMap MapGrid(const Plan& plan, const Source& source);

// A cell's first-year withdrawal: `ratePercent` of A, to the cent.
double CellWithdrawal(double A, double ratePercent);

// The plan and source of one cell: W = rate percent of A; the stock share (or, for the
// lognormal model, the volatility) = row.
void SetCell(Plan& plan, Source& source, double ratePercent, double row);

// Runs every cell, on `control.threads` threads (0: one per processor), each cell's run on
// one. `control.progress` is called with the cells done and the cells in all; `cancel` stops
// the map, which then returns nothing. Throws std::invalid_argument for a map of more than
// MaxMapPathYears, and what a cell's run throws.
std::optional<SuccessMap> MapSuccess(const Plan& plan, const Source& source, double targetPercent,
                                     const RunControl& control = {});

} // namespace stress
