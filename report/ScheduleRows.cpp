// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ScheduleRows.h"

#include "calc/Extended.h"
#include "calc/MathErrors.h"

#include <cmath>

namespace report {

void StartScheduleRows(const TDrawdownCase& drawdownCase, TScheduleRowState& rows) {
    rows.RowLimit = WholeYears(drawdownCase.N);
    rows.YearWithdrawal = drawdownCase.W;
    rows.RunningBalance = drawdownCase.A;
    rows.RowYear = 1;
}

void ScheduleRowStep(const TDrawdownCase& drawdownCase, TScheduleRowState& rows,
                     const std::function<void(const TScheduleRowState& row)>& use) {
    {
        TFloatStatusScope fp;
        rows.BalanceAfterWithdrawal =
            ZeroBanded(fp.Store(Extended(rows.RunningBalance) - rows.YearWithdrawal));
        rows.RunningBalance =
            ZeroBanded(fp.Store(Extended(rows.BalanceAfterWithdrawal) * drawdownCase.ReturnFactor));
    }

    use(rows);

    {
        // A scope of its own: whatever the row's use left in the status is not ours.
        TFloatStatusScope fp;
        rows.YearWithdrawal =
            fp.Store(Extended(rows.YearWithdrawal) * drawdownCase.InflationFactor);
    }
}

bool NextScheduleYear(TScheduleRowState& rows) {
    // Wraps like the 32-bit counter it is rather than overflowing.
    rows.RowYear = static_cast<std::int32_t>(static_cast<std::uint32_t>(rows.RowYear) + 1u);
    return rows.RowYear <= rows.RowLimit;
}

std::vector<TScheduleRowState> ScheduleRowsOf(const TDrawdownCase& drawdownCase) {
    std::vector<TScheduleRowState> out;
    TScheduleRowState rows;
    StartScheduleRows(drawdownCase, rows);
    try {
        do {
            ScheduleRowStep(drawdownCase, rows,
                            [&](const TScheduleRowState& row) { out.push_back(row); });
        } while (NextScheduleYear(rows));
    } catch (const EMathError&) {
        // The rows so far are the ones there are.
    }
    return out;
}

} // namespace report
