// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's figures in words: one year is "1 year", and an amount of any size stays an
// amount in the currency.

#include "fields/StressFigures.h"
#include "platform/regional/RegionalSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(StressFigures, SentencesSayOneYearAndKeepTheCurrencyOfLargeAmounts) {
    const regional::RegionalSettings previous = regional::RegionalSettings::Current();
    regional::RegionalSettings::SetCurrent(regional::RegionalSettings::UnitedStates());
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.sentence, c.expected);
    regional::RegionalSettings::SetCurrent(previous);
}

} // namespace
