// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/CompareFigures.h"

#include "fields/StressFigures.h"
#include "platform/regional/NumberFormats.h"

#include <QCoreApplication>

#include <cmath>

namespace chart {

namespace {

// The regional formatters and the figures' sentences come as UTF-8 in a std::string; fromStdString
// reads them as UTF-8.
QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Free functions have no QObject's tr, so the texts here are looked up in the "CompareFigures"
// context.
QString tr(const char* text) {
    return QCoreApplication::translate("CompareFigures", text);
}

// An amount, or the dash where the model has none.
QString Money(double amount) {
    // Not finite (NaN or an infinity): the dash rather than a formatted number.
    return std::isfinite(amount) ? Text(regional::FormatCurrencyAnySize(amount)) : NoFigure();
}

} // namespace

QString NoFigure() {
    return QStringLiteral("—");
}

QString CompareRowName(CompareRow row) {
    switch (row) {
    case CompareRow::Success:
        return tr("Chance the money lasts its years");
    case CompareRow::SafeWithdrawal:
        return tr("Safe withdrawal at its target");
    case CompareRow::NeededAmount:
        return tr("Needed starting amount at its target");
    case CompareRow::YearsP10:
        return tr("Years it lasts, 10th percentile");
    }
    // Reached only by a value outside the enumerators: an empty name.
    return {};
}

CompareCell CompareFigure(CompareRow row, const plan::PlanInputs& inputs,
                          const stress::Result& result) {
    const int N = inputs.N;
    const double target = inputs.targetPercent;
    // Each row gives a pair: the short figure for the table's cell and the sentence that explains
    // it.
    switch (row) {
    case CompareRow::Success:
        // The chance is held as a share and formatted as a percent: 0.9 goes in as 90.
        return {Text(regional::FormatPercent(result.success * 100)),
                Text(fields::SuccessSentence(N, result.success))};
    case CompareRow::SafeWithdrawal:
        // No finite amount: the dash, and a sentence saying why in place of the figure's own.
        if (!std::isfinite(result.safeWithdrawal))
            return {NoFigure(), tr("Safe withdrawal: not defined for the plan's spending rule")};
        return {Money(result.safeWithdrawal),
                Text(fields::SafeWithdrawalSentence(N, target, result.safeWithdrawal))};
    case CompareRow::NeededAmount:
        if (!std::isfinite(result.neededAmount))
            return {NoFigure(),
                    tr("Needed starting amount: not defined for the plan's spending rule")};
        return {Money(result.neededAmount),
                Text(fields::NeededAmountSentence(N, target, result.neededAmount))};
    case CompareRow::YearsP10:
        // Years as a whole count out of the plan's N: 23 of 30, say.
        return {tr("%1 of %2").arg(result.yearsP10).arg(N),
                Text(fields::YearsSentence(N, result.yearsP10, result.yearsP50, result.yearsP90))};
    }
    return {};
}

} // namespace chart
