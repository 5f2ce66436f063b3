// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/PlanLines.h"

#include "fields/StressFigures.h"
#include "platform/regional/NumberFormats.h"
#include "stress/UsHistory.h"

#include <QCoreApplication>

namespace planner {

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString Money(double value) {
    return Text(regional::FormatCurrencyAnySize(value));
}

QString Percent(double value) {
    return Text(regional::FormatPercent(value));
}

// When the grouped formatter returns nothing, the line shows 0 rather than a blank.
QString Whole(double value) {
    const QString text = Text(regional::FormatGroupedWhole(value));
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// Looks translations up under the "planner::PlanLines" context, as this code has no QObject to
// supply one.
QString tr(const char* text) {
    return QCoreApplication::translate("planner::PlanLines", text);
}

} // namespace

// With no years the name stands alone; otherwise the span comes from the first and last rows and
// the count from the number of rows.
QString ReturnsFileWords(const stress::ReturnsTable& table) {
    if (table.years.empty())
        return Text(table.name);
    return tr("%1, %2 to %3 (%4)")
        .arg(Text(table.name))
        .arg(table.years.front().year)
        .arg(table.years.back().year)
        .arg(Text(fields::Years(static_cast<int>(table.years.size()))));
}

// The lines come in a fixed order: the plan's amounts, then where returns come from, then the fee
// when there is one, then the target and the kind of money.
QStringList PlanLines(const stress::Plan& plan, const stress::Source& source, double targetPercent,
                      bool firstYearMoney) {
    QStringList lines;
    lines << tr("Plan: starting amount (A) %1, withdrawal in year 1 (W) %2, rate of return (R) "
                "%3, inflation rate (I) %4, years (N) %5.")
                 .arg(Money(plan.A), Money(plan.W), Percent(plan.R), Percent(plan.I),
                      QString::number(plan.N));
    // A returns table in the source replaces the lognormal model, so sigma, paths and seed are
    // said to be unused and the path count comes from stress::PathCount for N years.
    if (source.history) {
        // The built-in table is told apart from a file by comparing the whole table with
        // stress::UsHistory().
        const bool builtIn = *source.history == stress::UsHistory();
        lines << (builtIn ? tr("Returns and inflation from the built-in %1: every %2 in a row is "
                               "a path, %3 paths. Volatility (σ), paths and seed are not used; R "
                               "and I only draw the report's line.")
                          : tr("Returns and inflation from the file %1: every %2 in a row is a "
                               "path, %3 paths. Volatility (σ), paths and seed are not used; R "
                               "and I only draw the report's line."))
                     .arg(ReturnsFileWords(*source.history), Text(fields::Years(plan.N)),
                          Whole(double(stress::PathCount(source, plan.N))));
        // The mix is named only for a table that holds both stocks and bonds; bonds get the rest
        // of the share, so 60 gives 40.
        if (source.history->stocksAndBonds)
            lines << tr("Stocks %1, bonds %2, back to that mix every year.")
                         .arg(Percent(source.stockShare), Percent(100 - source.stockShare));
    } else {
        lines << tr("Returns: lognormal, mean R, volatility (σ) %1; %2 paths, seed %3.")
                     .arg(Percent(source.sigma), Whole(double(source.paths)),
                          QString::number(source.seed));
    }
    // A fee of exactly zero adds no line.
    if (source.feePercent != 0)
        lines << tr("A yearly fee of %1 of the balance.").arg(Percent(source.feePercent));
    // The same target line is worded for first-year or nominal amounts, matching the chart the
    // lines go with.
    lines << (firstYearMoney ? tr("Target success: %1. Amounts in first-year money (each year's "
                                  "divided by the rise of prices since the start).")
                             : tr("Target success: %1. Amounts as paid, in each year's money "
                                  "(nominal)."))
                 .arg(Percent(targetPercent));
    return lines;
}

} // namespace planner
