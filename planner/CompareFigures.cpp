// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/CompareFigures.h"

#include "fields/StressFigures.h"
#include "platform/regional/NumberFormats.h"

#include <QCoreApplication>

#include <optional>

namespace planner {

namespace {

// fromStdString reads the bytes as UTF-8, which is what the fields and regional formats give.
QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Every string here is translated in the "CompareFigures" context, whatever class calls it.
QString tr(const char* text) {
    return QCoreApplication::translate("CompareFigures", text);
}

// An amount, or the dash where the plan's spending rule has none.
QString Money(std::optional<double> amount) {
    // An empty optional means the spending rule does not define the amount, and the cell shows the
    // dash.
    return amount ? Text(regional::FormatCurrencyAnySize(*amount)) : NoFigure();
}

} // namespace

// The same dash is used by the money cells in this file.
QString NoFigure() {
    return QStringLiteral("—");
}

QString CompareRowName(CompareRow row) {
    switch (row) {
    case CompareRow::Success:
        return tr("Chance the money lasts");
    case CompareRow::SafeWithdrawal:
        return tr("Safe withdrawal");
    case CompareRow::NeededAmount:
        return tr("Needed starting amount");
    case CompareRow::YearsP10:
        return tr("Years it lasts, 10th percentile");
    case CompareRow::LowestSpending:
        return tr("Lowest spending, 10th percentile");
    }
    // This is reached only for a value outside the enumeration, and gives an empty heading.
    return {};
}

QString CompareRowNote(CompareRow row) {
    switch (row) {
    case CompareRow::Success:
        return tr("The share of paths on which the money lasts the plan's years");
    case CompareRow::SafeWithdrawal:
        return tr("The largest first-year withdrawal that lasts the plan's years in its target "
                  "share of paths; a dash for a spending rule that has none");
    case CompareRow::NeededAmount:
        return tr("The smallest starting amount that lasts the plan's years with its withdrawal "
                  "in its target share of paths; a dash for a spending rule that has none");
    case CompareRow::YearsP10:
        return tr("The years the money lasts on the path at the 10th percentile, of the plan's "
                  "years");
    case CompareRow::LowestSpending:
        return tr("The 10th percentile of the paths' lowest yearly spending, in first-year money "
                  "(nothing from the year a path runs out)");
    }
    return {};
}

// N and the target come from the inputs passed with the result, so the sentences match the plan
// that produced these figures.
CompareCell CompareFigure(CompareRow row, const plan::PlanInputs& inputs,
                          const stress::Result& result) {
    const int N = inputs.N;
    const double target = inputs.targetPercent;
    switch (row) {
    case CompareRow::Success:
        // success is a fraction, so 0.634 is formatted as 63.4 percent.
        return {Text(regional::FormatPercent(result.success * 100)),
                Text(fields::SuccessSentence(N, result.success))};
    case CompareRow::SafeWithdrawal:
        return {Money(result.safeWithdrawal),
                Text(fields::SafeWithdrawalSentence(N, target, result.safeWithdrawal))};
    case CompareRow::NeededAmount:
        return {Money(result.neededAmount),
                Text(fields::NeededAmountSentence(N, target, result.neededAmount))};
    case CompareRow::YearsP10:
        // For example, yearsP10 of 24 in a 30-year plan reads "24 of 30".
        return {tr("%1 of %2").arg(result.yearsP10).arg(N),
                Text(fields::YearsSentence(N, result.yearsP10, result.yearsP50, result.yearsP90))};
    case CompareRow::LowestSpending:
        return {Money(result.spendingP10Lowest),
                Text(fields::LowestSpendingSentence(result.spendingP10Lowest,
                                                    result.spendingMedianLowest))};
    }
    return {};
}

} // namespace planner
