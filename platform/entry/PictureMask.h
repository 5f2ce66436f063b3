#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Picture masks of the numeric entry fields, free of Qt: what a mask holds, how a number is
// shown in it with the regional symbol and separators, and how keystrokes edit it.
//
// The number stands at the right end of the mask with blanks in the free positions to its
// left. Text is handled in code points, since a regional symbol or separator may be several
// bytes long; positions given to and returned by the editor count code points.

#include "platform/regional/RegionalSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace entry {

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

class PictureMask {
public:
    // '#' digit (or a free position for the minus sign), '9' digit only, '.' decimal
    // separator, ',' thousands separator, '$' floating currency symbol. Throws
    // std::invalid_argument for any other character, a second '.' or '$', or no digit at all.
    explicit PictureMask(std::string_view mask);

    const std::string& Text() const { return text_; }
    int Width() const { return static_cast<int>(text_.size()); }
    int IntegerDigits() const { return integerDigits_; }
    int Decimals() const { return decimals_; }
    bool HasCurrency() const { return currency_; }
    bool HasGrouping() const { return grouping_; }
    // A minus sign needs a '#' to stand in; a mask of '9's takes digits only.
    bool AllowsSign() const { return sign_; }
    // Whether a thousands separator stands to the left of integer digit `i`, counted from the
    // units digit (0). Digits beyond the mask keep grouping by threes.
    bool GroupBefore(int i) const;

private:
    std::string text_;
    int integerDigits_ = 0;
    int decimals_ = 0;
    bool currency_ = false;
    bool grouping_ = false;
    bool sign_ = false;
    std::vector<bool> groupBefore_;
};

// What a character of the display is.
enum class CellKind : std::uint8_t {
    Blank,    // free position of the mask
    Sign,     // minus sign
    Currency, // part of the currency symbol
    Group,    // part of a thousands separator
    Digit,    // integer digit
    Zero,     // the 0 shown when there are no integer digits
    Point,    // part of the decimal separator
    Decimal,  // decimal place
};

struct Cell {
    CellKind kind;
    int index; // digit number from the left, for Digit and Decimal; otherwise -1
};

// What a keystroke did.
enum class EditResult { Rejected, Unchanged, Changed };

// A number held in a mask, its display and the keystrokes that edit it. Every edit either
// applies whole or is rejected and changes nothing.
class MaskEditor {
public:
    MaskEditor(PictureMask mask, regional::RegionalSettings settings);

    const PictureMask& Mask() const { return mask_; }
    const regional::RegionalSettings& Settings() const { return settings_; }

    // The value is rounded to the mask's decimals (to nearest on its exact binary value); a
    // value that does not fit the mask is kept and shown in full. A value that is not finite
    // is taken as zero.
    void SetValue(double value);
    // The number shown, read back as a double.
    double Value() const;
    bool IsNegative() const { return negative_; }
    int IntegerDigitCount() const { return static_cast<int>(integer_.size()); }
    // A minus sign left on a zero while typing is dropped (done when the field is left).
    void DropSignOfZero();

    // Decimal text as a program writes it: blanks around it, an optional sign, digits, and
    // '.' or the regional decimal separator with more digits. Nothing else.
    static std::optional<double> ParseDecimal(std::string_view text,
                                              const regional::RegionalSettings& settings);

    const std::u32string& Display() const { return display_; }
    std::string DisplayUtf8() const { return EncodeUtf8(display_); }
    const std::vector<Cell>& Cells() const { return cells_; }
    // Where the caret stands after the last edit, as a display position.
    int Caret() const { return caretPosition_; }

    // Editing. [selectionStart, selectionEnd) is the selected part of the display; equal
    // positions mean no selection and the caret there.
    //
    // A digit replaces the selection; without one it overwrites the digit under the caret,
    // or is added in front of or after the integer digits, or overwrites a decimal place.
    // The regional decimal separator goes to the decimals; '-' makes the value negative when
    // everything is selected and otherwise switches the sign; '+' makes it positive; the
    // regional thousands separator is passed over. The mask rejects other characters (a "."
    // or "," that is neither regional separator among them), an integer digit beyond its
    // positions and a minus sign without a free position.
    EditResult Type(char32_t key, int selectionStart, int selectionEnd);
    // Remove the selection, or the digit or sign before (Backspace) or after (Delete) the
    // caret; removed decimal places move the later ones left.
    EditResult Backspace(int selectionStart, int selectionEnd);
    EditResult Delete(int selectionStart, int selectionEnd);
    // Text pasted at the selection: its digits and regional decimal separator are typed there,
    // a minus sign or parentheses make the value negative; blanks, the currency symbol and
    // regional thousands separators between groups of three digits are passed over. Anything
    // else, or more than the mask holds, is rejected.
    EditResult Paste(std::u32string_view text, int selectionStart, int selectionEnd);

    // The key that types the decimal separator: the regional one, or "." where the regional
    // separator is several characters long.
    char32_t DecimalKey() const;

private:
    struct Position {
        bool inDecimals = false;
        int index = 0; // digits to the left of the caret, in its part
    };

    std::pair<int, int> ordered(int a, int b) const;
    bool fitsWith(std::size_t integerDigits, bool negative) const;
    bool isZero() const;
    Position logicalAt(int position) const;
    int positionOf(Position caret) const;
    int cellOf(CellKind kind, int index) const;
    Position removeRange(int start, int end);
    int stripLeadingZeros();
    bool insertDigit(Position& caret, char digit);
    bool putDecimal(Position& caret, char digit);
    bool makeNegative();
    void render();
    EditResult typeDigit(char digit, int start, int end);
    EditResult typeMinus(int start, int end);
    EditResult typePoint(int start, int end);
    // The key of the regional thousands separator, or 0 when it has none of one character.
    char32_t groupKey() const;
    // Backspace and Delete without a selection: from cell `from`, walking by `step`, the
    // first sign, digit or decimal separator is removed; literals and separators are passed
    // over.
    EditResult eraseNearest(int caret, int from, int step);

    PictureMask mask_;
    regional::RegionalSettings settings_;
    bool negative_ = false;
    std::string integer_;  // integer digits, no leading zeros: empty for zero
    std::string decimals_; // exactly Decimals() digits
    Position caret_;
    std::u32string display_;
    std::vector<Cell> cells_;
    int caretPosition_ = 0;
};

} // namespace entry
