// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/IncomeOption.h"

#include "cli/Commands.h"
#include "plan/PlanFields.h"

namespace cli {

namespace {

// Quoted at the end of every message about a malformed value, so the user sees all three accepted
// shapes at once.
const QString Form = QStringLiteral("NAME:AMOUNT:FIRST:LAST, NAME:AMOUNT:FIRST:LAST:fixed or "
                                    "NAME:AMOUNT:FIRST:LAST:as-paid");

// Splits the value at each ':' and checks the parts in order: their count, the optional kind word,
// the name, the amount, then both years against 1 to N. It throws at the first fault. A name that
// contains ':' therefore fails on the part count. Example: "Pension:12000:3:20" with N = 30 gives
// a 12000 item for years 3 to 20, in first-year money rising with prices.
stress::IncomeItem ParseIncome(const QString& value, int N) {
    const QString context = QStringLiteral("--income \"%1\":").arg(value);
    const QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() != 4 && parts.size() != 5)
        throw UsageProblem(QStringLiteral("%1 give %2").arg(context, Form));
    if (parts.size() == 5 && parts[4] != QLatin1String("fixed") &&
        parts[4] != QLatin1String("as-paid"))
        throw UsageProblem(QStringLiteral("%1 \"%2\" is neither \"fixed\" nor \"as-paid\"; give %3")
                               .arg(context, parts[4], Form));
    stress::IncomeItem item;
    item.name = parts[0].toStdString();
    // A plan file's rule for names, in the command line's words.
    if (std::string fault = plan::NameFault(item.name); !fault.empty()) {
        // NameFault words its message for a plan file's "name" key. Only a message that begins
        // with that key has it swapped for "the name"; any other message is passed on unchanged.
        const std::string subject = "\"name\"";
        if (fault.rfind(subject, 0) == 0)
            fault.replace(0, subject.size(), "the name");
        throw UsageProblem(QStringLiteral("%1 %2").arg(context, QString::fromStdString(fault)));
    }
    const plan::NumberLimits& amount = plan::IncomeAmountLimits;
    item.amount = ParseFieldValue(context + QStringLiteral(" the amount"), parts[1], amount.mask,
                                  amount.low, amount.high);
    // The "####" mask admits only whole numbers, so the cast loses nothing. A year past N is
    // refused here rather than later.
    item.firstYear = static_cast<int>(
        ParseFieldValue(context + QStringLiteral(" the first year"), parts[2], "####", 1, N));
    item.lastYear = static_cast<int>(
        ParseFieldValue(context + QStringLiteral(" the last year"), parts[3], "####", 1, N));
    // Equal years are allowed and make a one-year item.
    if (item.firstYear > item.lastYear)
        throw UsageProblem(
            QStringLiteral("%1 the first year %2 is after the last year %3")
                .arg(context, QString::number(item.firstYear), QString::number(item.lastYear)));
    // "fixed": paid as written every year; "as-paid": AMOUNT is what is paid in year FIRST,
    // rising with prices from there; else AMOUNT is in first-year money, rising with prices.
    item.risesWithPrices = parts.size() == 4 || parts[4] == QLatin1String("as-paid");
    // The two flags together tell the three forms apart: no kind word gives (rises, not as-paid),
    // fixed gives (does not rise, not as-paid), and as-paid gives (rises, as-paid).
    item.amountAsPaid = parts.size() == 5 && parts[4] == QLatin1String("as-paid");
    return item;
}

} // namespace

std::vector<stress::IncomeItem> ParseIncomeOptions(const QStringList& values, int N) {
    // The count is checked before any value is parsed, so too many items is reported even when
    // every value is well formed.
    if (static_cast<std::size_t>(values.size()) > plan::MaxIncomeItems)
        throw UsageProblem(
            QStringLiteral("--income is given %1 times; a plan holds at most %2 items")
                .arg(values.size())
                .arg(plan::MaxIncomeItems));
    std::vector<stress::IncomeItem> items;
    for (const QString& value : values)
        items.push_back(ParseIncome(value, N));
    return items;
}

} // namespace cli
