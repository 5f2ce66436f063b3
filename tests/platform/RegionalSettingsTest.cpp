// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/regional/RegionalSettings.h"
#include "tests/common/SampleSettings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using regional::LocaleConventions;
using regional::RegionalSettings;

namespace {

TEST(RegionalSettingsTest, UnitedStatesConventions) {
    const RegionalSettings us = RegionalSettings::UnitedStates();
    EXPECT_EQ(us.CurrencySymbol, "$");
    EXPECT_EQ(us.DecimalSeparator, ".");
    EXPECT_EQ(us.ThousandSeparator, ",");
    EXPECT_EQ(RegionalSettings::PositiveLayout(us.PositiveCurrencyFormat), "SV");  // $1
    EXPECT_EQ(RegionalSettings::NegativeLayout(us.NegativeCurrencyFormat), "-SV"); // -$1
}

// Each negative case gives the C library's cs_precedes, sep_by_space and sign_posn, followed by
// the expected pattern number. Sign position 0 means parentheses, 1 a sign before everything, 2
// after everything, 3 just before the symbol and 4 just after it. Combinations without a pattern
// of their own map to the nearest one, and an unset sign position (CHAR_MAX) gives 1, "-$1".
TEST(RegionalSettingsTest, PosixPlacementMapsOntoTheNearestPattern) {
    struct Case {
        int precedes;
        int separated;
        int signPosition;
        int negativePattern;
    };
    // cs_precedes, sep_by_space, sign_posn as the C library has them.
    const Case cases[] = {
        {1, 0, 0, 0},        {0, 0, 0, 4},  {1, 1, 0, 14}, {0, 1, 0, 15}, // parentheses
        {1, 0, 1, 1},        {0, 0, 1, 5},  {1, 1, 1, 9},  {0, 1, 1, 8},  // sign in front
        {1, 0, 2, 3},        {0, 0, 2, 7},  {1, 1, 2, 11}, {0, 1, 2, 10}, // sign behind
        {1, 0, 3, 1},        {0, 0, 3, 6},  {0, 2, 3, 13},                // sign before the symbol
        {1, 0, 4, 2},        {1, 2, 4, 12}, {0, 1, 4, 10},                // sign after the symbol
        {1, 2, 1, 1}, // "- $1" has no pattern of its own: nearest is "-$1"
        {1, 1, 4, 2}, // "$- 1": nearest is "$-1"
        {1, 0, CHAR_MAX, 1},
    };
    for (const auto& c : cases) {
        LocaleConventions conventions;
        conventions.CurrencySymbol = "$";
        conventions.CurrencyPrecedesNegative = c.precedes;
        conventions.SeparatedBySpaceNegative = c.separated;
        conventions.NegativeSignPosition = c.signPosition;
        EXPECT_EQ(RegionalSettings::FromConventions(conventions).NegativeCurrencyFormat,
                  c.negativePattern)
            << c.precedes << " " << c.separated << " " << c.signPosition;
    }

    // Each row is precedes, separated and the expected positive pattern. A separation of 2 with
    // the symbol in front gives 0, "$1", the same as no space.
    const int positive[][3] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 2}, {0, 1, 3}, {1, 2, 0}};
    for (const auto& p : positive) {
        LocaleConventions conventions;
        conventions.CurrencySymbol = "$";
        conventions.CurrencyPrecedesPositive = p[0];
        conventions.SeparatedBySpacePositive = p[1];
        EXPECT_EQ(RegionalSettings::FromConventions(conventions).PositiveCurrencyFormat, p[2])
            << p[0] << " " << p[1];
    }
}

// Conventions like Germany's: the symbol after the amount with a space, "," for decimals and "."
// for grouping.
TEST(RegionalSettingsTest, GermanStyleLocaleGivesSymbolAfterAndCommaDecimal) {
    LocaleConventions conventions;
    conventions.CurrencySymbol = "€";
    conventions.CurrencyPrecedesPositive = 0;
    conventions.SeparatedBySpacePositive = 1;
    conventions.CurrencyPrecedesNegative = 0;
    conventions.SeparatedBySpaceNegative = 1;
    conventions.NegativeSignPosition = 1;
    conventions.DecimalPoint = ",";
    conventions.ThousandsSep = ".";
    const RegionalSettings settings = RegionalSettings::FromConventions(conventions);
    EXPECT_EQ(settings.CurrencySymbol, "€");
    EXPECT_EQ(settings.PositiveCurrencyFormat, 3); // 1 €
    EXPECT_EQ(settings.NegativeCurrencyFormat, 8); // -1 €
    EXPECT_EQ(settings.DecimalSeparator, ",");
    EXPECT_EQ(settings.ThousandSeparator, ".");

    // Separators of several bytes, or none at all, are kept as they are.
    conventions.ThousandsSep = "\u202F";
    EXPECT_EQ(RegionalSettings::FromConventions(conventions).ThousandSeparator, "\u202F");
    conventions.ThousandsSep = "";
    EXPECT_EQ(RegionalSettings::FromConventions(conventions).ThousandSeparator, "");
}

// Without a currency symbol the other conventions are ignored and the United States settings come
// back, even with a "," decimal point or a different symbol placement.
TEST(RegionalSettingsTest, NoCurrencyMeansUnitedStates) {
    LocaleConventions conventions; // what the C locale gives: no symbol, "." and no grouping
    conventions.DecimalPoint = ".";
    EXPECT_EQ(RegionalSettings::FromConventions(conventions), RegionalSettings::UnitedStates());
    conventions.DecimalPoint = ",";
    conventions.CurrencyPrecedesNegative = 0;
    EXPECT_EQ(RegionalSettings::FromConventions(conventions), RegionalSettings::UnitedStates());
}

TEST(RegionalSettingsTest, CLocaleGivesUnitedStates) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    const RegionalSettings settings = RegionalSettings::FromLocale();
    // Restores the saved locale as soon as the settings are read, so the tests after this one run
    // under it.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(settings, RegionalSettings::UnitedStates());
}

TEST(RegionalSettingsTest, InjectedSettingsAreCurrent) {
    // SetCurrent changes the settings for the whole process, so the previous ones are saved here
    // and put back at the end.
    const RegionalSettings saved = RegionalSettings::Current();
    RegionalSettings injected;
    injected.CurrencySymbol = "kr.";
    injected.DecimalSeparator = ",";
    RegionalSettings::SetCurrent(injected);
    EXPECT_EQ(RegionalSettings::Current(), injected);
    RegionalSettings::SetCurrent(saved);
    EXPECT_EQ(RegionalSettings::Current(), saved);
}

// Positive 3 and negative 15 still fall within the tables. 4, and -1 below their start, fall back
// to the United States layouts "SV" and "-SV".
TEST(RegionalSettingsTest, PatternNumbersOutsideTheTablesFallBack) {
    EXPECT_EQ(RegionalSettings::PositiveLayout(3), "V S");
    EXPECT_EQ(RegionalSettings::NegativeLayout(15), "(V S)");
    EXPECT_EQ(RegionalSettings::PositiveLayout(4), "SV");
    EXPECT_EQ(RegionalSettings::NegativeLayout(-1), "-SV");
}

// The regions the entry tests inject are the settings read from those locales, where the
// machine has them (the setup script generates them).
TEST(RegionalSettingsTest, SampleRegionsAreWhatTheirLocalesGive) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    int compared = 0;
    for (const auto& region : samples::Regions()) {
        // A sample region whose locale is not installed is skipped.
        if (!std::setlocale(LC_ALL, region.locale.c_str()))
            continue;
        ++compared;
        EXPECT_EQ(RegionalSettings::FromLocale(), region.settings) << region.locale;
    }
    // Puts back the locale saved before the loop.
    std::setlocale(LC_ALL, previous.c_str());
    // When nothing was compared, the test reports itself skipped instead of passing with nothing
    // checked.
    if (compared == 0)
        GTEST_SKIP() << "none of the sample regions' locales is installed";
}

} // namespace
