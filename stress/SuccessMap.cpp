// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/SuccessMap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace stress {

// Quarters 8 to 28 give the 21 rates. Building each one from an integer keeps every rate an exact
// binary value, so PlaceIn's lower_bound and the != test compare exactly.
std::vector<double> MapRates() {
    std::vector<double> rates;
    for (int quarter = 8; quarter <= 28; ++quarter) // 2.00 % to 7.00 %
        rates.push_back(quarter * 0.25);
    return rates;
}

// There are 11 rows either way: stock shares 0, 10, …, 100, or volatilities 0, 2, …, 20.
std::vector<double> MapRows(bool volatility) {
    std::vector<double> rows;
    for (int k = 0; k <= 10; ++k)
        rows.push_back(volatility ? 2.0 * k : 10.0 * k);
    return rows;
}

// These are the bare grid's 21 × 11 = 231 cells, counted without the plan's own column or row.
std::int64_t MapCells() {
    return static_cast<std::int64_t>(MapRates().size() * MapRows(false).size());
}

namespace {

// The index of `value` in a rising grid: the step it equals, else a step of its own inserted in
// order between its neighbours; -1 outside the grid (or not a number).
int PlaceIn(std::vector<double>& grid, double value) {
    if (!(value >= grid.front() && value <= grid.back()))
        return -1;
    auto at = std::lower_bound(grid.begin(), grid.end(), value);
    // Inserting shifts the later steps up by one. For rates, 4.1 goes in at index 9, after the
    // nine steps 2.00 to 4.00, and 4.25 moves to index 10.
    if (*at != value)
        at = grid.insert(at, value);
    return static_cast<int>(at - grid.begin());
}

} // namespace

SuccessMap MapGrid(const Plan& plan, const Source& source) {
    SuccessMap map;
    map.volatilityRows = !source.history;
    map.rates = MapRates();
    map.rows = MapRows(map.volatilityRows);
    map.rule = plan.rule;
    map.planRowValue = source.history ? source.stockShare : source.sigma;
    // PlaceIn may add a row here, giving 12 rows, so the map is sized from map.rows and not from
    // MapRows.
    map.planRow = PlaceIn(map.rows, map.planRowValue);
    // When A is 0 or less, planRate stays 0 and planColumn stays -1, so every column takes
    // CellWithdrawal of its rate.
    if (plan.A > 0) {
        // For example, W 41,000 on A 1,000,000 gives 4.1.
        map.planRate = plan.W * 100 / plan.A;
        // A W that is a step's rate of A to the cent is that step, whatever the quotient's
        // last digits.
        const auto step = std::find_if(map.rates.begin(), map.rates.end(), [&](double rate) {
            return CellWithdrawal(plan.A, rate) == plan.W;
        });
        if (step != map.rates.end()) {
            map.planRate = *step;
            map.planColumn = static_cast<int>(step - map.rates.begin());
        } else {
            // Inserting here grows rates to 22, and the withdrawals loop below then covers the new
            // column too.
            map.planColumn = PlaceIn(map.rates, map.planRate);
        }
    }
    // Withdrawals holds one entry per final column. The plan's column uses plan.W itself rather
    // than a rounded rate, so that cell runs the plan's exact W.
    for (std::size_t column = 0; column < map.rates.size(); ++column)
        map.withdrawals.push_back(static_cast<int>(column) == map.planColumn
                                      ? plan.W
                                      : CellWithdrawal(plan.A, map.rates[column]));
    return map;
}

// With an inserted column and row this is at most 22 × 12 = 264.
std::int64_t MapCells(const Plan& plan, const Source& source) {
    const SuccessMap grid = MapGrid(plan, source);
    return static_cast<std::int64_t>(grid.rates.size() * grid.rows.size());
}

std::int64_t MapPathYears(const Plan& plan, const Source& source) {
    // A negative N counts as zero years, so the map's work is 0.
    return MapCells(plan, source) * PathCount(source, plan.N) * std::max(plan.N, 0);
}

// For example, A 1,000,000 at 4.25 gives llround(4,250,000) = 4,250,000 cents, which is 42,500.00.
double CellWithdrawal(double A, double ratePercent) {
    // The rate is a whole number of hundredths of a percent: W in cents, as typed.
    return static_cast<double>(std::llround(A * ratePercent)) / 100;
}

void SetCell(Plan& plan, Source& source, double ratePercent, double row) {
    plan.W = CellWithdrawal(plan.A, ratePercent);
    if (source.history)
        source.stockShare = row;
    else
        source.sigma = row;
}

std::optional<SuccessMap> MapSuccess(const Plan& plan, const Source& source, double targetPercent,
                                     const RunControl& control) {
    // The limit is checked before anything is allocated or any thread starts.
    if (MapPathYears(plan, source) > MaxMapPathYears)
        throw std::invalid_argument("the map would take more than " +
                                    std::to_string(MaxMapPathYears) + " path-years");
    SuccessMap map = MapGrid(plan, source);
    const std::size_t columns = map.rates.size();
    const std::size_t cells = map.rows.size() * columns;
    map.success.assign(map.rows.size(), std::vector<double>(columns, 0.0));
    map.spendingP10Lowest = map.success;
    // Without people, lifetime stays empty, and operator== compares it as empty.
    if (!plan.people.empty())
        map.lifetime = map.success;
    // What each column's W spends in year 1 by the plan's own rule (failing as its cells would).
    for (const double W : map.withdrawals) {
        Plan first = plan;
        first.W = W;
        map.firstYearSpending.push_back(FirstYearSpending(first));
    }

    // hardware_concurrency may return 0; the clamp below then raises the count to 1, and it also
    // caps threads at the number of cells.
    int threads = control.threads > 0 ? control.threads
                                      : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, static_cast<int>(cells));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex report; // one progress report, or one failure, at a time
    // Cells run in parallel with each other, so each cell's own run gets one thread and shares the
    // caller's cancel flag.
    RunControl cellControl;
    cellControl.threads = 1;
    cellControl.wants = Wants::LastingAndSpending();
    cellControl.cancel = control.cancel;
    auto worker = [&] {
        // next++ hands each cell index to exactly one worker. Once stop is set, every worker quits
        // before taking another cell.
        for (std::size_t cell; !stop && (cell = next++) < cells;) {
            if (control.cancel && control.cancel->load())
                return;
            // Cells are row-major: with 21 columns, cell 22 is row 1, column 1.
            const std::size_t row = cell / columns, column = cell % columns;
            Plan cellPlan = plan;
            Source cellSource = source;
            cellPlan.W = map.withdrawals[column];
            (source.history ? cellSource.stockShare : cellSource.sigma) = map.rows[row];
            try {
                const std::optional<Result> result =
                    Run(cellPlan, cellSource, targetPercent, cellControl);
                if (!result)
                    return; // cancelled
                // Only one thread ever writes a given cell, so no lock is needed. The results are
                // read only after the threads are joined.
                map.success[row][column] = result->success;
                map.spendingP10Lowest[row][column] = result->spendingP10Lowest;
                if (result->lifetimeSuccess)
                    map.lifetime[row][column] = *result->lifetimeSuccess;
                if (control.progress) {
                    // Incrementing done under the lock makes the reported counts rise by one at a
                    // time.
                    const std::lock_guard lock(report);
                    control.progress(static_cast<int>(++done), static_cast<int>(cells));
                }
            } catch (...) {
                const std::lock_guard lock(report);
                if (!failure)
                    failure = std::current_exception();
                stop = true;
                return;
            }
        }
    };
    {
        // Each jthread joins when this block ends, so failure and map are read only after every
        // worker has finished.
        std::vector<std::jthread> pool;
        try {
            for (int t = 1; t < threads; ++t)
                pool.emplace_back(worker);
        } catch (...) {
            // A thread that cannot be started: those started stop, and the map fails.
            const std::lock_guard lock(report);
            failure = std::current_exception();
            stop = true;
        }
        // The calling thread works as well, which is why the loop above starts threads - 1 extra
        // workers.
        worker();
    }
    if (failure)
        std::rethrow_exception(failure);
    // A cancel seen after the join returns nothing, even if every cell finished.
    if (control.cancel && control.cancel->load())
        return std::nullopt;
    return map;
}

} // namespace stress
