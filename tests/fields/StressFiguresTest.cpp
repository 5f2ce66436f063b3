// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's figures in words: one year is "1 year", and an amount of any size stays an
// amount in the currency.

#include "fields/StressFigures.h"
#include "platform/regional/RegionalSettings.h"

#include <gtest/gtest.h>

namespace {

// The current settings are switched to United States before the cases are built, and restored once
// the loop ends.
TEST(StressFigures, SentencesSayOneYearAndKeepTheCurrencyOfLargeAmounts) {
    const regional::RegionalSettings previous = regional::RegionalSettings::Current();
    regional::RegionalSettings::SetCurrent(regional::RegionalSettings::UnitedStates());
    // The sentences are computed while this array is initialized, after the line above, so every
    // figure is formatted under United States conventions. SuccessSentence, LifetimeSentence and
    // AliveAfterSentence take a fraction (0.5 becomes 50.00%). SafeWithdrawalSentence and
    // NeededAmountSentence take a percentage (90 becomes 90.00%). Amounts as large as 1.5e31 are
    // shown in E notation and keep the "$". An absent amount is shown as an em dash. A first
    // argument of 2 in the lifetime sentences gives the "either of you" wording.
    const struct {
        std::string sentence;
        const char* expected;
    } cases[] = {
        {fields::SuccessSentence(1, 0.5), "Chance the money lasts 1 year: 50.00%"},
        {fields::SuccessSentence(2, 1), "Chance the money lasts 2 years: 100.00%"},
        {fields::SafeWithdrawalSentence(1, 100, 200),
         "Safe withdrawal (lasts 1 year in 100.00% of paths): $200.00"},
        {fields::SafeWithdrawalSentence(30, 90, 1.5e31),
         "Safe withdrawal (lasts 30 years in 90.00% of paths): $1.5E31"},
        {fields::NeededAmountSentence(30, 90, 2.5e20),
         "Needed starting amount (lasts 30 years in 90.00% of paths): $2.5E20"},
        // A spending rule that defines no safe withdrawal or needed amount.
        {fields::SafeWithdrawalSentence(30, 90, std::nullopt),
         "Safe withdrawal (lasts 30 years in 90.00% of paths): \u2014"},
        {fields::NeededAmountSentence(1, 95.5, std::nullopt),
         "Needed starting amount (lasts 1 year in 95.50% of paths): \u2014"},
        {fields::LowestSpendingSentence(0, 38123.456),
         "Lowest yearly spending in first-year money: $0.00 at the 10th, $38,123.46 at the 50th "
         "percentile"},
        {fields::AverageSpendingSentence(40100),
         "Average yearly spending in first-year money: $40,100.00 at the 50th percentile"},
        {fields::LifetimeSentence(1, 0.8765), "Chance the money lasts as long as you live: 87.65%"},
        {fields::LifetimeSentence(2, 0.5),
         "Chance the money lasts as long as either of you lives: 50.00%"},
        {fields::AliveAfterSentence(1, 30, 0.147), "Chance of living past year 30: 14.70%"},
        {fields::AliveAfterSentence(2, 1, 1), "Chance either of you lives past year 1: 100.00%"},
        {fields::WorstStartSentence(1966, 1),
         "Worst start: 1966, lasting 1 year with this withdrawal"},
        {fields::WorstStartSentence(1929, 30, stress::SpendingRule::Guardrails),
         "Worst start: 1929, lasting 30 years with this spending rule"},
    };
    // Each sentence is compared as a whole, wording and figures together.
    for (const auto& c : cases)
        EXPECT_EQ(c.sentence, c.expected);
    regional::RegionalSettings::SetCurrent(previous);
}

// A rule without a largest withdrawal leaves its cell empty, not 0.
TEST(StressFigures, WindowsCsvLeavesAnUndefinedLargestWithdrawalEmpty) {
    // The five CSV columns come from the first five values in order; the sixth value, which is
    // also optional, takes no column here. 45000.125 is written with two decimals as 45000.13, and
    // 1234.5 as 1234.50.
    stress::WindowFigures defined{1990, 30, 1234.5, 2000, 45000.125, 900000, 0, 0};
    stress::WindowFigures undefined{1991, 12, 0, 0, std::nullopt, std::nullopt, 0, 0};
    // Each line, the header included, ends in "\r\n". An absent largest withdrawal leaves the last
    // cell empty after its comma.
    EXPECT_EQ(fields::WindowsCsv({defined, undefined}),
              "Start,Years lasted,Lowest balance,Ending balance,Largest withdrawal\r\n"
              "1990,30,1234.50,2000.00,45000.13\r\n"
              "1991,12,0.00,0.00,\r\n");
}

} // namespace
