// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ScheduleRows.h"

#include "calc/Extended.h"

#include <cmath>

namespace report {

namespace {

// Amounts closer to zero than this are taken as exactly zero.
constexpr double ZeroBand = 0.001;

} // namespace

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
        rows.BalanceAfterWithdrawal = fp.Store(Extended(rows.RunningBalance) - rows.YearWithdrawal);
        if (std::fabs(rows.BalanceAfterWithdrawal) < ZeroBand)
            rows.BalanceAfterWithdrawal = 0;
        rows.RunningBalance =
            fp.Store(Extended(rows.BalanceAfterWithdrawal) * drawdownCase.ReturnFactor);
        if (std::fabs(rows.RunningBalance) < ZeroBand)
            rows.RunningBalance = 0;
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

} // namespace report
