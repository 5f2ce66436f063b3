// SPDX-License-Identifier: GPL-3.0-or-later
// A field's range is what its mask can hold, narrowed by its bounds; the stress test's table
// never promises a value that its own field could not take.

#include "fields/FieldRange.h"
#include "fields/QuantityFields.h"
#include "fields/StressFields.h"
#include "platform/regional/RegionalSettings.h"

#include <gtest/gtest.h>

namespace {

// A leading digit position can hold a minus sign instead of a digit, so "##.##" spans -9.99 to
// 99.99 and "###" spans -99 to 999. A bound inside the mask's span replaces that end, as the low
// of 1 gives 1.00. Both ends are shown with the mask's number of decimals.
TEST(FieldRange, TheMaskAndTheBoundsGiveTheRange) {
    const struct {
        const char* mask;
        double low, high;
        const char* words;
    } cases[] = {
        {"##.##", -1e300, 1e300, "a number from -9.99 to 99.99 with at most 2 decimals"},
        {"$#,###,###,###.##", -1e300, 1e300,
         "a number from -999999999.99 to 9999999999.99 with at most 2 decimals"},
        {"##.##", 1, 1e300, "a number from 1.00 to 99.99 with at most 2 decimals"},
        {"#,###,###", 1000, 1000000, "a whole number from 1000 to 1000000"},
        {"###", -1e300, 1e300, "a whole number from -99 to 999"},
        {"###.#", 50, 120, "a number from 50.0 to 120.0 with at most 1 decimal"},
    };
    for (const auto& c : cases) {
        // The mask labels any failure, so it can be told which of the six cases broke.
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(fields::RangeWords(c.mask, c.low, c.high), c.words);
    }
}

// Each bound must come back unchanged from RangeOf, so no bound in the table lies beyond what its
// mask can hold, and each initial value lies between the bounds.
TEST(FieldRange, EveryStressFieldsBoundsLieWithinItsMask) {
    for (const fields::StressField& field : fields::StressFields) {
        SCOPED_TRACE(field.option);
        const fields::FieldRange range = fields::RangeOf(field.mask, field.low, field.high);
        // Neither bound is cut by the mask: what the table says is what the field takes.
        EXPECT_EQ(range.smallest, field.low);
        EXPECT_EQ(range.largest, field.high);
        EXPECT_GE(field.initial, field.low);
        EXPECT_LE(field.initial, field.high);
        // A field is flagged whole exactly when its mask has no decimals.
        EXPECT_EQ(field.whole, range.decimals == 0);
    }
}

// The same bound and initial-value checks as for the stress fields, without the whole-number one.
TEST(FieldRange, EveryLifetimeFieldsBoundsLieWithinItsMask) {
    for (const fields::LifetimeField& field : fields::LifetimeFields) {
        SCOPED_TRACE(field.key);
        const fields::FieldRange range = fields::RangeOf(field.mask, field.low, field.high);
        EXPECT_EQ(range.smallest, field.low);
        EXPECT_EQ(range.largest, field.high);
        EXPECT_GE(field.initial, field.low);
        EXPECT_LE(field.initial, field.high);
    }
}

TEST(FieldRange, AWindowShowsTheBoundsInTheRegionalFormats) {
    // Only four fields differ from the United States settings. Format 3 places the symbol after
    // the amount, with a space between them.
    regional::RegionalSettings german = regional::RegionalSettings::UnitedStates();
    german.CurrencySymbol = "€";
    german.PositiveCurrencyFormat = 3; // "1 €"
    german.DecimalSeparator = ",";
    german.ThousandSeparator = ".";
    const struct {
        const regional::RegionalSettings settings;
        double value;
        const char* mask;
        const char* shown;
    } cases[] = {
        {regional::RegionalSettings::UnitedStates(), 9999999999.99, "$#,###,###,###.##",
         "$9,999,999,999.99"},
        {regional::RegionalSettings::UnitedStates(), 1000000, "#,###,###", "1,000,000"},
        {regional::RegionalSettings::UnitedStates(), 0, "#,###,###", "0"},
        {regional::RegionalSettings::UnitedStates(), 999999999, "#########", "999999999"},
        {regional::RegionalSettings::UnitedStates(), -9.99, "##.##", "-9.99"},
        {german, -9.99, "##.##", "-9,99"},
        {german, 1000000, "#,###,###", "1.000.000"},
    };
    // The current settings are saved here and restored after the loop, so later tests in the
    // process see what they saw before. EXPECT failures do not return early, so the restore always
    // runs.
    const regional::RegionalSettings previous = regional::RegionalSettings::Current();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        regional::RegionalSettings::SetCurrent(c.settings);
        // The bound is shown with the current separators. A mask with "$" adds the currency
        // symbol, and a mask without it shows none.
        EXPECT_EQ(fields::RegionalBound(c.value, c.mask), c.shown);
    }
    regional::RegionalSettings::SetCurrent(previous);
}

} // namespace
