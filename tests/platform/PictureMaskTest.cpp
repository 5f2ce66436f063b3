// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/entry/PictureMask.h"
#include "tests/common/SampleSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

using entry::DecodeUtf8;
using entry::EditResult;
using entry::MaskEditor;
using entry::PictureMask;
using regional::RegionalSettings;
using samples::European;

namespace {

// The money mask: a currency symbol, ten integer digits grouped in threes and two decimals, 17
// cells wide. The display cases pad shorter values on the left to that width, so zero shows as
// twelve blanks followed by "$0.00".
const char* const money = "$#,###,###,###.##";

RegionalSettings unitedStates() {
    return RegionalSettings::UnitedStates();
}

// As European(), but grouped by a narrow no-break space: separators of more than one byte.
RegionalSettings narrowSpace() {
    RegionalSettings s = European();
    // U+202F takes three bytes in UTF-8 but only one cell, so the cases using it check that the
    // display counts the separator as a single character.
    s.ThousandSeparator = "\u202F";
    return s;
}

// United States symbols with the accounting patterns: "$ 1" and "($1)".
RegionalSettings accounting() {
    RegionalSettings s = unitedStates();
    s.PositiveCurrencyFormat = 2;
    s.NegativeCurrencyFormat = 0;
    return s;
}

// Looks up a sample region by its exact locale name. An unknown name throws, so a mistyped locale
// in a case table fails the test instead of running under other settings.
RegionalSettings regionOf(const std::string& locale) {
    for (const auto& region : samples::Regions())
        if (region.locale == locale)
            return region.settings;
    throw std::invalid_argument("no sample region " + locale);
}

// Types `keys` with [start, end) selected, "\b" as Backspace and "\x7f" as Delete; returns
// how many were rejected.
int typeKeys(MaskEditor& editor, int start, int end, const char* keys) {
    int rejected = 0;
    for (char32_t key : DecodeUtf8(keys)) {
        const EditResult result = key == U'\b'     ? editor.Backspace(start, end)
                                  : key == U'\x7f' ? editor.Delete(start, end)
                                                   : editor.Type(key, start, end);
        // A rejected key leaves the selection as it was. A change collapses the selection to the
        // editor's caret, so with everything selected the first key of "12" replaces the whole
        // field and the "2" then lands after the "1". Any other result keeps the old selection.
        if (result == EditResult::Rejected)
            ++rejected;
        else if (result == EditResult::Changed)
            start = end = editor.Caret();
    }
    return rejected;
}

std::string leftTrimmed(const std::string& text) {
    // find_first_not_of gives npos for an empty or all-blank string. Taking the minimum with
    // size() turns that into an empty result, where substr would otherwise throw for a start past
    // the end.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// Each value is rounded to the mask's decimals and shown right-aligned. For example, 12.346 under
// "##.##" shows "12.35" and reads back 12.35, while -0.004 rounds to zero and shows no sign. A
// value wider than the mask, such as 1e10 in money, widens the display to 18 cells rather than
// being cut.
TEST(PictureMaskTest, DisplaysValueRoundedAtTheRightEndOfTheMask) {
    struct Case {
        RegionalSettings settings;
        const char* mask;
        double value;
        const char* shown;
        double readBack;
    };
    const Case cases[] = {
        {unitedStates(), money, 0, "            $0.00", 0},
        {unitedStates(), money, 1234.5, "        $1,234.50", 1234.5},
        {unitedStates(), money, -1234.5, "       -$1,234.50", -1234.5},
        {unitedStates(), money, 9999999999.99, "$9,999,999,999.99", 9999999999.99},
        {unitedStates(), money, 0.004, "            $0.00", 0},
        {unitedStates(), money, -0.004, "            $0.00", 0},   // no "-$0.00"
        {unitedStates(), money, 1e10, "$10,000,000,000.00", 1e10}, // more than the mask holds
        {unitedStates(), "##.##", 6.1234, " 6.12", 6.12},
        {unitedStates(), "##.##", 12.346, "12.35", 12.35},
        {unitedStates(), "##.##", 0, " 0.00", 0},
        {unitedStates(), "##.##", -5, "-5.00", -5},
        {unitedStates(), "###", 29.6, " 30", 30},
        {unitedStates(), "###", 2.5, "  2", 2}, // halves to even, as the year count is rounded
        {unitedStates(), "###", 0, "  0", 0},
        {unitedStates(), "###", 1000, "1000", 1000},
        {unitedStates(), "###.##", 200, "200.00", 200},
        {unitedStates(), "###.##", 10, " 10.00", 10},
        {unitedStates(), "999", 1, "  1", 1},
        {unitedStates(), "999", 0, "  0", 0},
        {European(), money, 0, "            €0,00", 0},
        {European(), money, 1234.5, "        €1.234,50", 1234.5},
        {European(), money, -1234.5, "       -€1.234,50", -1234.5},
        {European(), money, 1e10, "€10.000.000.000,00", 1e10},
        {European(), "##.##", 6.1234, " 6,12", 6.12},
        {European(), "###", 1000, "1000", 1000},
        {European(), "###.##", 83.456, " 83,46", 83.46},
        {European(), "999", 42, " 42", 42},
        {narrowSpace(), money, 1234567.5, "    €1\u202F234\u202F567,50", 1234567.5},
        // The regional placement of the symbol is for amounts in text; the mask keeps its own.
        {accounting(), money, -1234.5, "       -$1,234.50", -1234.5},
        {accounting(), money, 1234.5, "        $1,234.50", 1234.5},
    };
    for (const auto& c : cases) {
        MaskEditor editor(PictureMask(c.mask), c.settings);
        editor.SetValue(c.value);
        EXPECT_EQ(editor.DisplayUtf8(), c.shown) << c.mask << " " << c.value;
        // Display() holds one code point per cell, so its size matches Cells() even where the
        // UTF-8 text is longer, as with "€" or the narrow space.
        EXPECT_EQ(editor.Display().size(), editor.Cells().size());
        // readBack is the rounded value, not the one set: 29.6 under "###" reads back 30.
        EXPECT_DOUBLE_EQ(editor.Value(), c.readBack) << c.mask << " " << c.value;
    }
}

TEST(PictureMaskTest, TypedKeysEditTheNumberWithinTheMask) {
    enum class Start { All, End, Front };
    struct Case {
        RegionalSettings settings;
        const char* mask;
        double value;
        Start start;      // everything selected (as on entry), caret at the end, caret at the front
        const char* keys; // \b Backspace, \x7f Delete
        const char* shown; // leading blanks left out
        double readBack;
        int rejected;
    };
    // A minus typed anywhere flips the sign, so "--" gives back 25. The sign takes one of money's
    // 17 cells, so "-9999999999" keeps nine integer digits and the tenth 9 is refused. Backspace
    // at the end removes decimals first, then integer digits, leaving zeros behind: three presses
    // turn 1234.56 into 123.00. A digit typed at the front overwrites, so "5" on 12.34 gives
    // 52.34. "999" takes no sign, so its "-" is refused. Under the United States, "," is passed
    // over in money but refused in "##.##", which has no grouping.
    const Case cases[] = {
        {unitedStates(), money, 0, Start::All, "1000000", "$1,000,000.00", 1e6, 0},
        {unitedStates(), money, 0, Start::All, "1,000,000", "$1,000,000.00", 1e6, 0},
        {unitedStates(), money, 75, Start::All, "1234.5", "$1,234.50", 1234.5, 0},
        {unitedStates(), money, 250, Start::All, "-25", "-$25.00", -25, 0},
        {unitedStates(), money, 25, Start::End, "-", "-$25.00", -25, 0},
        {unitedStates(), money, 25, Start::End, "--", "$25.00", 25, 0},
        {unitedStates(), money, 0, Start::All, "12345678901", "$1,234,567,890.00", 1234567890, 1},
        {unitedStates(), money, 0, Start::All, "-9999999999", "-$999,999,999.00", -999999999, 1},
        {unitedStates(), money, 50, Start::All, "abc", "$50.00", 50, 3},
        {unitedStates(), money, 1234.56, Start::All, "\b", "$0.00", 0, 0},
        {unitedStates(), money, 1234.56, Start::End, "\b\b\b", "$123.00", 123, 0},
        {unitedStates(), money, 1234.56, Start::Front, "\x7f", "$234.56", 234.56, 0},
        {unitedStates(), money, 1e10, Start::End, "\b\b\b", "$1,000,000,000.00", 1e9, 0},
        {unitedStates(), money, 1e10, Start::End, "5", "$10,000,000,000.00", 1e10, 1},
        {unitedStates(), "##.##", 0, Start::All, "6.5", "6.50", 6.5, 0},
        {unitedStates(), "##.##", 0, Start::All, ".5", "0.50", 0.5, 0},
        {unitedStates(), "##.##", 0, Start::All, "123", "12.00", 12, 1},
        {unitedStates(), "##.##", 0, Start::All, "-5", "-5.00", -5, 0},
        {unitedStates(), "##.##", 0, Start::All, "12-", "12.00", 12, 1},
        {unitedStates(), "##.##", 0, Start::All, "6.555", "6.55", 6.55, 1},
        {unitedStates(), "##.##", 0, Start::All, "6,5", "65.00", 65, 1},
        {unitedStates(), "##.##", 6.25, Start::End, "\b", "6.20", 6.2, 0},
        {unitedStates(), "##.##", 12.34, Start::Front, "5", "52.34", 52.34, 0}, // overwrites
        {unitedStates(), "##.##", 12.34, Start::Front, "\x7f", "2.34", 2.34, 0},
        {unitedStates(), "###", 0, Start::All, "1000", "100", 100, 1},
        {unitedStates(), "###", 0, Start::All, "25.5", "255", 255, 1},
        {unitedStates(), "###", 1000, Start::All, "42", "42", 42, 0},
        {unitedStates(), "###.##", 83.47, Start::All, "150", "150.00", 150, 0},
        {unitedStates(), "###.##", 0, Start::All, "1500", "150.00", 150, 1},
        {unitedStates(), "999", 0, Start::All, "-5", "5", 5, 1},
        {unitedStates(), "999", 3, Start::All, "42", "42", 42, 0},
        {European(), money, 0, Start::All, "1000000", "€1.000.000,00", 1e6, 0},
        {European(), money, 0, Start::All, "1234,5", "€1.234,50", 1234.5, 0},
        // "." is the thousands separator here: passed over, never taken for the decimals.
        {European(), money, 0, Start::All, "1234.5", "€12.345,00", 12345, 0},
        {European(), money, 250, Start::All, "-25", "-€25,00", -25, 0},
        {European(), money, 25, Start::End, "-", "-€25,00", -25, 0},
        {European(), money, 1234.56, Start::End, "\b\b\b", "€123,00", 123, 0},
        {European(), "##.##", 0, Start::All, "6,5", "6,50", 6.5, 0},
        {European(), "##.##", 0, Start::All, "6.5", "65,00", 65, 1}, // no grouping to pass
        {European(), "##.##", 0, Start::All, "123", "12,00", 12, 1},
        {European(), "###", 0, Start::All, "2,5", "25", 25, 1},
        {European(), "###.##", 0, Start::All, "99,99", "99,99", 99.99, 0},
        {European(), "999", 0, Start::All, "-7", "7", 7, 1},
        {narrowSpace(), money, 0, Start::All, "1234567,5\b", "€1\u202F234\u202F567,00", 1234567, 0},
    };
    for (const auto& c : cases) {
        MaskEditor editor(PictureMask(c.mask), c.settings);
        editor.SetValue(c.value);
        const int size = static_cast<int>(editor.Display().size());
        // Start::All selects [0, size). End puts the caret after the last cell. Front begins at 0
        // and is moved forward below.
        int start = c.start == Start::All ? 0 : c.start == Start::End ? size : 0;
        int end = c.start == Start::All ? size : start;
        if (c.start == Start::Front) {
            // On the first character of the number.
            while (editor.Display()[static_cast<std::size_t>(start)] == U' ' ||
                   editor.Display()[static_cast<std::size_t>(start)] == U'$')
                ++start;
            end = start;
        }
        const int rejected = typeKeys(editor, start, end, c.keys);
        const std::string what =
            std::string(c.mask) + " " + std::to_string(c.value) + " \"" + c.keys + "\"";
        // Leading blanks depend on the mask width, so they are trimmed before comparing with the
        // case's text.
        EXPECT_EQ(leftTrimmed(editor.DisplayUtf8()), c.shown) << what;
        EXPECT_DOUBLE_EQ(editor.Value(), c.readBack) << what;
        EXPECT_EQ(rejected, c.rejected) << what;
    }
}

// Typing into the money and rate masks, everything selected first, under each region: the
// regional decimal separator goes to the decimals, the regional thousands separator is
// passed over, and a "." or "," that is neither is rejected.
TEST(PictureMaskTest, KeysFollowTheRegionalSeparators) {
    struct Case {
        const char* locale;
        const char* mask;
        const char* keys;
        double value;
        int rejected;
    };
    // Under en_US, "1.000" fills both decimals and refuses the last 0, reading 1. Under de_DE the
    // "." groups, so the same keys read 1000. Under fr_FR the "." is neither separator, so it is
    // refused and the digits join the integers as 1000. de_CH groups with U+2019 and takes "." for
    // the decimals.
    const Case cases[] = {
        {"en_US.UTF-8", money, "1.000", 1, 1}, // the third decimal does not fit
        {"en_US.UTF-8", money, "1,234,567.89", 1234567.89, 0},
        {"en_US.UTF-8", "##.##", "6.5", 6.5, 0},
        {"en_US.UTF-8", "##.##", "6,5", 65, 1},
        {"en_GB.UTF-8", money, "1,234,567.89", 1234567.89, 0},
        {"en_GB.UTF-8", "##.##", "6.5", 6.5, 0},
        {"de_DE.UTF-8", money, "1.000", 1000, 0},
        {"de_DE.UTF-8", money, "1.234.567,89", 1234567.89, 0},
        {"de_DE.UTF-8", "##.##", "6,5", 6.5, 0},
        {"de_DE.UTF-8", "##.##", "6.5", 65, 1},
        {"fr_FR.UTF-8", money, "1.000", 1000, 1}, // "." is neither: rejected
        {"fr_FR.UTF-8", money, "1234567,89", 1234567.89, 0},
        {"fr_FR.UTF-8", money, "1,5", 1.5, 0},
        {"fr_FR.UTF-8", "##.##", "6.5", 65, 1},
        {"de_CH.UTF-8", money, "1\u2019234\u2019567.89", 1234567.89, 0},
        {"de_CH.UTF-8", money, "1,5", 15, 1}, // "," is neither: rejected
        {"de_CH.UTF-8", "##.##", "6.5", 6.5, 0},
    };
    for (const auto& c : cases) {
        const RegionalSettings settings = regionOf(c.locale);
        MaskEditor editor(PictureMask(c.mask), settings);
        // No SetValue is called: the field starts from the value the editor is built with, with
        // every cell selected so the first key replaces it.
        const int rejected = typeKeys(editor, 0, static_cast<int>(editor.Display().size()), c.keys);
        const std::string what = std::string(c.locale) + " " + c.mask + " \"" + c.keys + "\"";
        EXPECT_DOUBLE_EQ(editor.Value(), c.value) << what;
        EXPECT_EQ(rejected, c.rejected) << what;
    }
}

// Pasted text follows the same rule; a thousands separator counts only between groups of
// three digits, so that "1.5" under a "." grouping is refused rather than read as 15.
TEST(PictureMaskTest, PastedTextFollowsTheRegionalSeparators) {
    struct Case {
        const char* locale;
        const char* pasted;
        std::optional<double> value; // none: refused, the field unchanged
    };
    // Symbols and blanks around the number are accepted, as "$" in front or " €" behind. Under
    // de_DE, "1.5" is refused because one digit after the "." cannot be a group of three, and
    // "1,234.50" is refused because its separators are the wrong way round.
    const Case cases[] = {
        {"en_US.UTF-8", "$1,234,567.89", 1234567.89},
        {"en_US.UTF-8", "1234.5", 1234.5},
        {"en_US.UTF-8", "1.234,50", std::nullopt},
        {"en_US.UTF-8", "12,5", std::nullopt},
        {"en_GB.UTF-8", "\u00a31,000.25", 1000.25},
        {"en_GB.UTF-8", "-1,000", -1000},
        {"de_DE.UTF-8", "1.234.567,89 \u20ac", 1234567.89},
        {"de_DE.UTF-8", "-1.000", -1000},
        {"de_DE.UTF-8", "1.5", std::nullopt},
        {"de_DE.UTF-8", "1,234.50", std::nullopt},
        {"fr_FR.UTF-8", "1\u202f234\u202f567,89 \u20ac", 1234567.89},
        {"fr_FR.UTF-8", "1 000,5", 1000.5},
        {"fr_FR.UTF-8", "1.000", std::nullopt},
        {"de_CH.UTF-8", "CHF 1\u2019234.50", 1234.5},
        {"de_CH.UTF-8", "1,5", std::nullopt},
    };
    for (const auto& c : cases) {
        const RegionalSettings settings = regionOf(c.locale);
        MaskEditor editor(PictureMask(money), settings);
        // A known value before pasting lets value_or(7) check that a refused paste leaves the
        // field as it was.
        editor.SetValue(7);
        const int size = static_cast<int>(editor.Display().size());
        const EditResult result = editor.Paste(DecodeUtf8(c.pasted), 0, size);
        const std::string what = std::string(c.locale) + " \"" + c.pasted + "\"";
        // Changed must be returned exactly when a value is expected.
        EXPECT_EQ(result == EditResult::Changed, c.value.has_value()) << what;
        EXPECT_DOUBLE_EQ(editor.Value(), c.value.value_or(7)) << what;
    }
}

TEST(PictureMaskTest, RejectedKeystrokeChangesNothing) {
    MaskEditor editor(PictureMask("##.##"), unitedStates());
    editor.SetValue(12.34);
    // A copy taken before the edits. The last check shows that editing the original leaves the
    // copy's display as it was.
    const MaskEditor before = editor;
    EXPECT_EQ(editor.Type(U'x', 0, 5), EditResult::Rejected); // everything selected stays
    // With the caret after the last decimal, no cell is left to take the digit.
    EXPECT_EQ(editor.Type(U'7', 5, 5), EditResult::Rejected); // past the last decimal
    // At cell 0 the digit overwrites the "1", giving "72.34".
    EXPECT_EQ(editor.Type(U'7', 0, 0), EditResult::Changed);
    EXPECT_EQ(editor.DisplayUtf8(), "72.34");
    EXPECT_EQ(before.DisplayUtf8(), "12.34");
}

TEST(PictureMaskTest, CaretStandsBeforeTheDecimalsWhileIntegerDigitsAreTyped) {
    MaskEditor editor(PictureMask(money), unitedStates());
    // Typing into the fully selected 17-cell field replaces it. Since "$6.00" ends the field,
    // blanks fill cells 0 to 11, "$" is cell 12, "6" is cell 13 and the point is cell 14.
    EXPECT_EQ(editor.Type(U'6', 0, 17), EditResult::Changed);
    EXPECT_EQ(editor.DisplayUtf8(), "            $6.00");
    EXPECT_EQ(editor.Caret(), 14); // on the decimal point
    // Typing the decimal separator while on the point moves the caret past it, so the next digit
    // goes into the decimals.
    EXPECT_EQ(editor.Type(U'.', editor.Caret(), editor.Caret()), EditResult::Changed);
    EXPECT_EQ(editor.Caret(), 15); // on the first decimal
}

TEST(PictureMaskTest, PasteTypesTheNumberThroughTheMask) {
    struct Case {
        RegionalSettings settings;
        const char* mask;
        const char* pasted;
        const char* shown; // everything was selected
        bool taken;
    };
    // Pasted text is taken whole or not at all. "(75.10)" reads as negative and surrounding blanks
    // are dropped. Eleven integer digits, a third decimal, or a decimal point under "###" each
    // refuse the paste and leave the field showing zero.
    const Case cases[] = {
        {unitedStates(), money, "$1,234.50", "$1,234.50", true},
        {unitedStates(), money, " -2,000 ", "-$2,000.00", true},
        {unitedStates(), money, "(75.10)", "-$75.10", true},
        {unitedStates(), money, "12345678901", "$0.00", false},
        {unitedStates(), "##.##", "6.125", "0.00", false},
        {unitedStates(), "##.##", "abc", "0.00", false},
        {unitedStates(), "###", "1.5", "0", false},
        {European(), money, "1.234,50 €", "€1.234,50", true},
    };
    for (const auto& c : cases) {
        MaskEditor editor(PictureMask(c.mask), c.settings);
        const int size = static_cast<int>(editor.Display().size());
        const EditResult result = editor.Paste(DecodeUtf8(c.pasted), 0, size);
        EXPECT_EQ(result == EditResult::Changed, c.taken) << c.pasted;
        EXPECT_EQ(leftTrimmed(editor.DisplayUtf8()), c.shown) << c.pasted;
    }
}

TEST(PictureMaskTest, MaskKnowsWhatItHolds) {
    struct Case {
        const char* mask;
        int integers;
        int decimals;
        bool currency;
        bool sign;
    };
    const Case cases[] = {
        {money, 10, 2, true, true},    {"##.##", 2, 2, false, true}, {"###", 3, 0, false, true},
        {"###.##", 3, 2, false, true}, {"999", 3, 0, false, false},
    };
    // The mask string is read on construction. "999" holds the same three integer digits as "###"
    // but allows no sign.
    for (const auto& c : cases) {
        const PictureMask mask(c.mask);
        EXPECT_EQ(mask.IntegerDigits(), c.integers) << c.mask;
        EXPECT_EQ(mask.Decimals(), c.decimals) << c.mask;
        EXPECT_EQ(mask.HasCurrency(), c.currency) << c.mask;
        EXPECT_EQ(mask.AllowsSign(), c.sign) << c.mask;
    }
    // Each of these throws: an empty mask, a symbol without digits, a letter, two decimal points,
    // two symbols, a grouping comma after the point, and a symbol after the point.
    for (const char* bad : {"", "$", "##a", "#.#.#", "$$#", "#.,#", "#.$#"})
        EXPECT_THROW(PictureMask{bad}, std::invalid_argument) << bad;
}

// ParseDecimal accepts leading blanks, a "+" or "-", and a point with digits missing on one side.
// Grouping, exponents, empty text and a lone point give no value. Besides ".", the regional
// decimal separator is accepted, so European settings take both "83,46" and "83.46", while under
// the United States "12,5" is refused.
TEST(PictureMaskTest, ParsesDecimalTextWithEitherSeparator) {
    struct Case {
        RegionalSettings settings;
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {unitedStates(), "  200.00", 200.0},
        {unitedStates(), "10.00", 10.0},
        {unitedStates(), "-5", -5.0},
        {unitedStates(), "+7.", 7.0},
        {unitedStates(), ".5", 0.5},
        {unitedStates(), "12,5", std::nullopt},
        {unitedStates(), "1 000", std::nullopt},
        {unitedStates(), "", std::nullopt},
        {unitedStates(), " . ", std::nullopt},
        {unitedStates(), "1e3", std::nullopt},
        {European(), " 83,46", 83.46},
        {European(), "83.46", 83.46},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskEditor::ParseDecimal(c.text, c.settings), c.value) << c.text;
}

} // namespace
