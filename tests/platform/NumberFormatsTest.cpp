// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/regional/NumberFormats.h"
#include "tests/common/SampleSettings.h"

#include <gtest/gtest.h>

#include <string>

using regional::FormatCurrency;
using regional::FormatGroupedWhole;
using regional::FormatPercent;
using regional::RegionalSettings;
using samples::European;

namespace {

// Default settings give the forms the United States column expects: a "$" before the amount, ","
// grouping, "." decimals, and a minus before the symbol.
RegionalSettings UnitedStates() {
    return RegionalSettings{};
}

// A value and its expected text under each of the two regions.
struct Case {
    double value;
    const char* unitedStates;
    const char* european;
};

// FormatCurrency rounds the double as stored, which is why 0.015 gives 0.01. A result that rounds
// to zero loses its minus sign. From 10^15 up, including 999999999999999.9 which rounds to it, the
// number switches to a scientific form with at most fifteen significant digits and no symbol. That
// form still uses the region's decimal separator.
TEST(NumberFormatsTest, CurrencyWithTwoDecimals) {
    const Case cases[] = {
        {0, "$0.00", "0,00 \u20ac"},
        {0.005, "$0.01", "0,01 \u20ac"},
        // The double nearest 0.015 lies just below the half.
        {0.015, "$0.01", "0,01 \u20ac"},
        // Rounds to zero: no negative pattern.
        {-0.004, "$0.00", "0,00 \u20ac"},
        {-0.005, "-$0.01", "-0,01 \u20ac"},
        {1000.005, "$1,000.01", "1.000,01 \u20ac"},
        {94500, "$94,500.00", "94.500,00 \u20ac"},
        {-163.28101818981122, "-$163.28", "-163,28 \u20ac"},
        {1234567.891, "$1,234,567.89", "1.234.567,89 \u20ac"},
        // Fifteen significant digits at most: the cents are dropped, halves raise.
        {123456789012345.67, "$123,456,789,012,346.00", "123.456.789.012.346,00 \u20ac"},
        // Rounds up to 10^15, so the scientific form applies.
        {999999999999999.9, "1E15", "1E15"},
        {1e15, "1E15", "1E15"},
        {-2.5e20, "-2.5E20", "-2,5E20"},
        {1.2345678901234568E18, "1.23456789012346E18", "1,23456789012346E18"},
        {1e100, "1E100", "1E100"},
    };
    // Every case is checked under both regions, and a failure prints the value.
    for (const Case& c : cases) {
        EXPECT_EQ(FormatCurrency(c.value, UnitedStates()), c.unitedStates) << c.value;
        EXPECT_EQ(FormatCurrency(c.value, European()), c.european) << c.value;
    }
}

// Beside smaller amounts in money, a large one keeps its symbol and sign where the patterns
// put them; below 10^15 it is FormatCurrency's.
TEST(NumberFormatsTest, CurrencyOfAnySizeKeepsTheSymbol) {
    // FormatCurrencyAnySize matches FormatCurrency below 10^15. At 10^15 and above it keeps the
    // symbol and sign where the region puts them: "$1E15" in one region and "1E15 €" in the other.
    const Case cases[] = {
        {94500, "$94,500.00", "94.500,00 \u20ac"},
        {-0.004, "$0.00", "0,00 \u20ac"},
        {999999999999999.9, "$1E15", "1E15 \u20ac"},
        {1.5e31, "$1.5E31", "1,5E31 \u20ac"},
        {-2.5e20, "-$2.5E20", "-2,5E20 \u20ac"},
        {1.2345678901234568E18, "$1.23456789012346E18", "1,23456789012346E18 \u20ac"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(regional::FormatCurrencyAnySize(c.value, UnitedStates()), c.unitedStates)
            << c.value;
        EXPECT_EQ(regional::FormatCurrencyAnySize(c.value, European()), c.european) << c.value;
    }
}

// Percentages are never grouped, even at 1234.50. A value rounding to zero drops its minus sign,
// and 99.999 carries over to 100.00.
TEST(NumberFormatsTest, PercentTwoDecimalsAsHeld) {
    const Case cases[] = {
        {5, "5.00%", "5,00%"},          {2.5, "2.50%", "2,50%"},
        {0, "0.00%", "0,00%"},          {0.005, "0.01%", "0,01%"},
        {0.015, "0.01%", "0,01%"},      {-3.456, "-3.46%", "-3,46%"},
        {-0.001, "0.00%", "0,00%"},     {1234.5, "1234.50%", "1234,50%"},
        {99.999, "100.00%", "100,00%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPercent(c.value, UnitedStates()), c.unitedStates) << c.value;
        EXPECT_EQ(FormatPercent(c.value, European()), c.european) << c.value;
    }
}

// FormatGroupedWhole rounds to a whole number and shows a zero result as empty text, so 0.4 gives
// "". 2.5 gives 3, so a half goes up here.
TEST(NumberFormatsTest, GroupedWholeNumber) {
    const Case cases[] = {
        {1000, "1,000", "1.000"},
        {0, "", ""},
        {0.4, "", ""},
        {0.5, "1", "1"},
        {2.5, "3", "3"},
        {999, "999", "999"},
        {1234567.5, "1,234,568", "1.234.568"},
        {-1000, "-1,000", "-1.000"},
        {1234567890123, "1,234,567,890,123", "1.234.567.890.123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatGroupedWhole(c.value, UnitedStates()), c.unitedStates) << c.value;
        EXPECT_EQ(FormatGroupedWhole(c.value, European()), c.european) << c.value;
    }
}

// NegativeCurrencyFormat selects one of sixteen patterns, 0 to 15, and PositiveCurrencyFormat one
// of four, 0 to 3. Each array lists the expected text in index order: pattern 0 wraps the amount
// in parentheses, and pattern 8 puts the minus first and a blank before a trailing symbol.
TEST(NumberFormatsTest, EveryNegativeAndPositivePattern) {
    const char* negative[16] = {"($1.50)", "-$1.50",  "$-1.50",   "$1.50-",  "(1.50$)", "-1.50$",
                                "1.50-$",  "1.50$-",  "-1.50 $",  "-$ 1.50", "1.50 $-", "$ 1.50-",
                                "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
    for (int pattern = 0; pattern < 16; ++pattern) {
        RegionalSettings s;
        s.NegativeCurrencyFormat = pattern;
        EXPECT_EQ(FormatCurrency(-1.5, s), negative[pattern]) << pattern;
    }
    const char* positive[4] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
    for (int pattern = 0; pattern < 4; ++pattern) {
        RegionalSettings s;
        s.PositiveCurrencyFormat = pattern;
        EXPECT_EQ(FormatCurrency(1.5, s), positive[pattern]) << pattern;
    }
}

// An empty separator inserts no grouping at all, in currency and in whole numbers alike.
TEST(NumberFormatsTest, EmptyThousandsSeparatorMeansNoGrouping) {
    RegionalSettings s;
    s.ThousandSeparator = "";
    EXPECT_EQ(FormatCurrency(1234567.5, s), "$1234567.50");
    EXPECT_EQ(FormatGroupedWhole(1234567, s), "1234567");
}

} // namespace
