// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/StressFigures.h"

#include <cmath>

#include "platform/regional/NumberFormats.h"
#include "stress/SuccessMap.h"

namespace fields {

namespace {

// A figure that a spending rule does not define is a dash.
std::string AmountOrDash(std::optional<double> amount) {
    // An empty optional gives an em dash (U+2014); any present value, 0 included, is formatted as
    // currency.
    return amount ? regional::FormatCurrencyAnySize(*amount) : "\u2014";
}

std::string Whole(double value) {
    const std::string text = regional::FormatGroupedWhole(value);
    // Falls back to "0" whenever the regional formatter returns nothing, so a sentence never has a
    // gap where its count should stand.
    return text.empty() ? "0" : text;
}

} // namespace

std::string Years(int N) {
    // Only exactly 1 takes the singular, so 0 reads "0 years".
    return std::to_string(N) + (N == 1 ? " year" : " years");
}

std::string MapWorkProblem(std::int64_t paths, int N, std::int64_t cells) {
    // Counts the work in path-years, since each cell of the map runs every path for N years: 231
    // cells × 1,000,000 paths × 30 years = 6,930,000,000, which is above the cap, so the message
    // is built.
    const std::int64_t work = cells * paths * N;
    if (work <= stress::MaxMapPathYears)
        return {};
    // Uses the one-argument PathsSentence, so the count reads as plain "paths", whatever the
    // source.
    return "would work out " + Whole(double(work)) + " path-years (" + std::to_string(cells) +
           " cells of " + PathsSentence(paths) + " of " + Years(N) + "); a map works out at most " +
           Whole(double(stress::MaxMapPathYears));
}

std::string PathsSentence(std::int64_t paths) {
    return Whole(static_cast<double>(paths)) + (paths == 1 ? " path" : " paths");
}

std::string PathsSentence(std::int64_t paths, bool history) {
    // A history's paths are named as retirements, since each one is a start year; the model's are
    // named as simulated paths.
    if (history)
        return Whole(static_cast<double>(paths)) + (paths == 1 ? " retirement" : " retirements");
    return Whole(static_cast<double>(paths)) +
           (paths == 1 ? " simulated path" : " simulated paths");
}

std::string SuccessSentence(int N, double share) {
    // The share, from 0 to 1, is scaled to percent before formatting: 0.634 becomes 63.4.
    return "Chance the money lasts " + Years(N) + ": " + regional::FormatPercent(share * 100);
}

std::string LifetimeSentence(std::size_t people, double share) {
    // More than one person gives "either of you lives"; 0 or 1 gives "you live".
    return std::string("Chance the money lasts as long as ") +
           (people > 1 ? "either of you lives: " : "you live: ") +
           regional::FormatPercent(share * 100);
}

std::string AliveAfterSentence(std::size_t people, int N, double share) {
    return std::string(people > 1 ? "Chance either of you lives past year "
                                  : "Chance of living past year ") +
           std::to_string(N) + ": " + regional::FormatPercent(share * 100);
}

std::string YearsSentence(int N, int p10, int p50, int p90) {
    // The percentiles arrive already worked out; their order and their bound by N are not checked
    // here.
    return "Years it lasts (at most " + std::to_string(N) + "): " + std::to_string(p10) +
           " at the 10th, " + std::to_string(p50) + " at the 50th, " + std::to_string(p90) +
           " at the 90th percentile";
}

std::string SafeWithdrawalSentence(int N, double targetPercent,
                                   std::optional<double> safeWithdrawal) {
    // targetPercent is already in percent, so unlike share in SuccessSentence it is not multiplied
    // by 100.
    return "Safe withdrawal (lasts " + Years(N) + " in " + regional::FormatPercent(targetPercent) +
           " of paths): " + AmountOrDash(safeWithdrawal);
}

std::string NeededAmountSentence(int N, double targetPercent, std::optional<double> neededAmount) {
    return "Needed starting amount (lasts " + Years(N) + " in " +
           regional::FormatPercent(targetPercent) + " of paths): " + AmountOrDash(neededAmount);
}

std::string LowestSpendingSentence(double p10, double median) {
    return "Lowest yearly spending in first-year money: " + regional::FormatCurrencyAnySize(p10) +
           " at the 10th, " + regional::FormatCurrencyAnySize(median) + " at the 50th percentile";
}

std::string AverageSpendingSentence(double median) {
    return "Average yearly spending in first-year money: " +
           regional::FormatCurrencyAnySize(median) + " at the 50th percentile";
}

std::string WindowsSentence(std::int64_t windows, int firstStart, int lastStart) {
    // The count is printed as given, with no check against lastStart − firstStart + 1.
    return Whole(static_cast<double>(windows)) + (windows == 1 ? " retirement" : " retirements") +
           " starting " + std::to_string(firstStart) + " to " + std::to_string(lastStart);
}

// Truncates rather than rounds: 0.995 gives 99.5, which is floored to 99, and 1 gives 100.
std::string MapCellText(double share) {
    // The nudge keeps 0.29 (28.999... times 100) at 29.
    return std::to_string(static_cast<long long>(std::floor(share * 100 + 1e-9)));
}

namespace {

// " from 1990 to 2022", or nothing without a range.
std::string SpanWords(const std::optional<YearSpan>& range) {
    if (!range)
        return {};
    return " from " + std::to_string(range->first) + " to " + std::to_string(range->last);
}

} // namespace

std::string HistoryYearsProblem(std::size_t rows, std::optional<YearSpan> range) {
    // rows is both the count stated and the cap on the years.
    return "The history" + SpanWords(range) + " has " + std::to_string(rows) +
           " years; the years must be at most " + std::to_string(rows) + ".";
}

std::string ReturnsFileYearsProblem(std::size_t rows, int N, std::optional<YearSpan> range) {
    // rows is cast to int so that Years picks the singular or the plural: 1 row reads "1 year".
    return "The returns file" + SpanWords(range) + " has " + Years(static_cast<int>(rows)) + "; " +
           std::to_string(N) + " are needed.";
}

std::string SpanYearsProblem(bool history, std::int64_t longest, bool withCape, int needed,
                             bool block, std::optional<YearSpan> range) {
    // withCape picks the "at most … in a row with a CAPE" wording, since only the longest run of
    // years with a CAPE counts; otherwise the plain count is used. Both endings share the text up
    // to "; ".
    std::string text =
        std::string(history ? "The history" : "The returns file") + SpanWords(range) + " has " +
        (withCape ? "at most " + Years(static_cast<int>(longest)) + " in a row with a CAPE"
                  : Years(static_cast<int>(longest))) +
        "; ";
    if (block)
        return text + "a resampled block of " + Years(needed) + " needs " + std::to_string(needed) +
               ".";
    return text + std::to_string(needed) + " are needed.";
}

std::string WorstStartSentence(int worstStart, int worstYears, stress::SpendingRule rule) {
    // Only SpendingRule::Same speaks of a withdrawal; every other rule says "spending rule".
    return "Worst start: " + std::to_string(worstStart) + ", lasting " + Years(worstYears) +
           (rule == stress::SpendingRule::Same ? " with this withdrawal"
                                               : " with this spending rule");
}

std::string WindowsCsv(const std::vector<stress::WindowFigures>& windows) {
    // The header names five columns, and each row below writes exactly five comma-separated fields
    // ending in CR LF.
    std::string csv = "Start,Years lasted,Lowest balance,Ending balance,Largest withdrawal\r\n";
    // A window with no largest withdrawal leaves the last field empty, so its row ends in a comma.
    for (const stress::WindowFigures& w : windows)
        csv += std::to_string(w.start) + ',' + std::to_string(w.yearsLasted) + ',' +
               regional::FormatPlainAmount(w.lowestReal) + ',' +
               regional::FormatPlainAmount(w.endingReal) + ',' +
               (w.largestWithdrawal ? regional::FormatPlainAmount(*w.largestWithdrawal) : "") +
               "\r\n";
    // An empty vector gives the header line alone.
    return csv;
}

} // namespace fields
