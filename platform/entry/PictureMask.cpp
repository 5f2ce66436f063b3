// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/entry/PictureMask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace entry {

// Decodes one sequence per step, taking its length from the lead byte. For example, bytes 0xC3
// 0xA9 give length 2 and cp = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A continuation byte (0x80 to 0xBF) as lead gets length 0, so it is marked invalid below.
        int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        char32_t cp = length == 1   ? lead
                      : length == 2 ? lead & 0x1F
                      : length == 3 ? lead & 0x0F
                                    : lead & 0x07;
        // A sequence is rejected when the lead byte is 0xF8 or above, when it runs past the end of
        // the text, or when a following byte is not of the form 10xxxxxx.
        bool valid = length > 0 && lead < 0xF8 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // On a bad sequence, one U+FFFD is written and only one byte is skipped, so decoding
        // resumes on the very next byte.
        if (!valid) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

// Writes one to four bytes per code point by range. For example, U+20AC gives 0xE2 0x82 0xAC.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    // Each code point takes at least one byte, so the input size is a lower bound for the output.
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The mask

PictureMask::PictureMask(std::string_view mask) : text_(mask) {
    // Every rejection reports the whole mask text.
    const auto invalid = [&] {
        return std::invalid_argument("Invalid picture mask \"" + std::string(mask) + "\"");
    };
    // Once the '.' has been seen, digit positions count as decimals. A ',' or '$' after it, or a
    // second '.', is an error.
    bool point = false;
    // Separators seen since the last digit position, walking from the right.
    std::vector<char> integerPart;
    for (char c : mask) {
        switch (c) {
        case '#':
        case '9':
            if (point) {
                ++decimals_;
            } else {
                ++integerDigits_;
                // A sign is allowed if any integer position is '#'. Decimal '#' positions do not
                // count.
                sign_ = sign_ || c == '#';
                integerPart.push_back(c);
            }
            break;
        case '.':
            if (point)
                throw invalid();
            point = true;
            break;
        case ',':
            if (point)
                throw invalid();
            grouping_ = true;
            integerPart.push_back(c);
            break;
        case '$':
            if (point || currency_)
                throw invalid();
            currency_ = true;
            break;
        default:
            throw invalid();
        }
    }
    // A mask with no digit positions at all, such as "$" or ",", is rejected.
    if (integerDigits_ + decimals_ == 0)
        throw invalid();
    // groupBefore_[d] marks a ',' written just left of integer digit d, counted from the right
    // with units at 0. For example, "#,###" walks '#'(0) '#'(1) '#'(2) ',' and sets
    // groupBefore_[2]. A ',' right of every digit sees digit = -1 and marks nothing.
    groupBefore_.assign(static_cast<std::size_t>(integerDigits_), false);
    int digit = -1; // digit number from the right of the last digit position passed
    for (auto it = integerPart.rbegin(); it != integerPart.rend(); ++it) {
        if (*it == ',') {
            if (digit >= 0)
                groupBefore_[static_cast<std::size_t>(digit)] = true;
        } else {
            ++digit;
        }
    }
}

// Below the leftmost position, the separators written in the mask decide. From the leftmost
// position on, including digits of values that outgrow the mask, a separator goes before every
// third digit. For example, with "#,###", i=2 uses groupBefore_[2], and i=5 gives 5 % 3 == 2, so
// true.
bool PictureMask::GroupBefore(int i) const {
    if (!grouping_ || i < 0)
        return false;
    if (i < integerDigits_ - 1)
        return groupBefore_[static_cast<std::size_t>(i)];
    return i % 3 == 2;
}

// ---------------------------------------------------------------------------------------------
// The number in the mask

namespace {

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// Covers space, tab and the no-break, figure, thin and narrow no-break spaces that regional
// formats may use between digit groups.
bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u2007' || c == U'\u2009' ||
           c == U'\u202F';
}

// The one code point of a regional string, or 0 when it is empty or longer.
char32_t singleCodePoint(const std::string& text) {
    const std::u32string decoded = DecodeUtf8(text);
    return decoded.size() == 1 ? decoded[0] : 0;
}

// An empty part never matches, so an empty regional separator is never consumed.
bool startsWithAt(std::u32string_view text, std::size_t at, const std::u32string& part) {
    return !part.empty() && text.substr(at, part.size()) == part;
}

} // namespace

// The value starts at zero, with decimals_ holding one '0' per mask decimal, and the display is
// built at once.
MaskEditor::MaskEditor(PictureMask mask, regional::RegionalSettings settings)
    : mask_(std::move(mask)), settings_(std::move(settings)),
      decimals_(static_cast<std::size_t>(mask_.Decimals()), '0') {
    render();
}

// Non-finite input is shown as zero. to_chars with the mask's decimals does the rounding. For
// example, with two decimals, -0.004 gives "-0.00", and the zero check below then drops the sign.
// Integer digits beyond the mask are kept in full.
void MaskEditor::SetValue(double value) {
    if (!std::isfinite(value))
        value = 0;
    // Fixed notation of the exact binary value: 1e308 has 309 digits, plus sign and decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, mask_.Decimals());
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    negative_ = !text.empty() && text.front() == '-';
    if (negative_)
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    integer_ = std::string(text.substr(0, point));
    decimals_ =
        point == std::string_view::npos ? std::string() : std::string(text.substr(point + 1));
    // With zero decimals to_chars writes no point, and this leaves decimals_ empty. Otherwise it
    // pads to exactly the mask's count.
    decimals_.resize(static_cast<std::size_t>(mask_.Decimals()), '0');
    // integer_ never keeps leading zeros; an empty integer_ means an integer part of 0.
    stripLeadingZeros();
    if (isZero())
        negative_ = false;
    caret_ = {};
    render();
}

// Rebuilds a plain text such as "-12.50" from the stored digits and parses it. This way the value
// read back is exactly the one that is displayed.
double MaskEditor::Value() const {
    if (isZero())
        return 0.0;
    std::string text = negative_ ? "-" : "";
    text += integer_.empty() ? "0" : integer_;
    if (!decimals_.empty())
        text += "." + decimals_;
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Clears a sign left standing on zero, for example after "-" was typed over an emptied field.
void MaskEditor::DropSignOfZero() {
    if (negative_ && isZero()) {
        negative_ = false;
        render();
    }
}

// Accepts blanks around the number, one leading '+' or '-', digits and one point. The point may be
// '.' or the regional separator. For example, with separator ",", " -1,5 " becomes "-1.5".
// "1.234,5" fails because ',' comes after the '.' already taken as the point.
std::optional<double> MaskEditor::ParseDecimal(std::string_view text,
                                               const regional::RegionalSettings& settings) {
    const std::u32string decoded = DecodeUtf8(text);
    const std::u32string separator = DecodeUtf8(settings.DecimalSeparator);
    std::size_t i = 0;
    std::size_t end = decoded.size();
    while (i < end && isBlank(decoded[i]))
        ++i;
    while (end > i && isBlank(decoded[end - 1]))
        --end;
    std::string normal;
    if (i < end && (decoded[i] == U'-' || decoded[i] == U'+')) {
        if (decoded[i] == U'-')
            normal.push_back('-');
        ++i;
    }
    bool digits = false;
    bool point = false;
    while (i < end) {
        if (isDigit(decoded[i])) {
            normal.push_back(static_cast<char>(decoded[i]));
            digits = true;
            ++i;
        } else if (!point && decoded[i] == U'.') {
            normal.push_back('.');
            point = true;
            ++i;
        } else if (!point && startsWithAt(decoded, i, separator)) {
            normal.push_back('.');
            point = true;
            i += separator.size();
        } else {
            return std::nullopt;
        }
    }
    // A text with only a sign or a point, such as "-." or "+", is not a number.
    if (!digits)
        return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // Out-of-range magnitudes that from_chars reports as errors are refused here.
    if (result.ec != std::errc() || result.ptr != normal.data() + normal.size())
        return std::nullopt;
    return value;
}

bool MaskEditor::isZero() const {
    return integer_.empty() &&
           std::all_of(decimals_.begin(), decimals_.end(), [](char c) { return c == '0'; });
}

// A minus sign takes a free digit position; the currency symbol has the mask's '$'.
bool MaskEditor::fitsWith(std::size_t integerDigits, bool negative) const {
    return static_cast<int>(integerDigits) + (negative ? 1 : 0) <= mask_.IntegerDigits();
}

// Returns how many zeros went so callers can shift a caret index; "000" becomes empty and returns
// 3.
int MaskEditor::stripLeadingZeros() {
    const std::size_t zeros = std::min(integer_.find_first_not_of('0'), integer_.size());
    integer_.erase(0, zeros);
    return static_cast<int>(zeros);
}

// Builds display_ and cells_ side by side, with one cell per code point saying what that character
// is. Digit and decimal cells carry their index. The order is the body (integer with separators,
// point, decimals), then the sign and symbol in front, then left padding.
void MaskEditor::render() {
    std::u32string body;
    std::vector<Cell> bodyCells;
    const auto put = [&](std::u32string_view text, CellKind kind, int index = -1) {
        body += text;
        // A separator of several code points yields several Group cells, keeping cells_ aligned
        // with display_.
        bodyCells.insert(bodyCells.end(), text.size(), Cell{kind, index});
    };
    const std::u32string group = DecodeUtf8(settings_.ThousandSeparator);
    if (integer_.empty()) {
        put(U"0", CellKind::Zero);
    } else {
        const int count = static_cast<int>(integer_.size());
        for (int i = 0; i < count; ++i) {
            const char32_t digit = static_cast<char32_t>(integer_[static_cast<std::size_t>(i)]);
            put(std::u32string_view(&digit, 1), CellKind::Digit, i);
            // A separator after digit i stands before the digit fromRight-1 from the right. For
            // example, "1234" under "#,###" puts ',' after '1' because GroupBefore(2) is true,
            // giving "1,234".
            const int fromRight = count - 1 - i;
            if (fromRight > 0 && mask_.GroupBefore(fromRight - 1))
                put(group, CellKind::Group);
        }
    }
    if (mask_.Decimals() > 0) {
        std::u32string point = DecodeUtf8(settings_.DecimalSeparator);
        // An empty regional decimal separator falls back to '.', matching Paste.
        put(point.empty() ? U"." : point, CellKind::Point);
        for (int j = 0; j < mask_.Decimals(); ++j) {
            const char32_t digit = static_cast<char32_t>(decimals_[static_cast<std::size_t>(j)]);
            put(std::u32string_view(&digit, 1), CellKind::Decimal, j);
        }
    }

    // The mask's '$' floats: the symbol stands just left of the leftmost digit, and a minus
    // sign left of the symbol, whatever placement the regional patterns give amounts in text.
    const std::u32string symbol = mask_.HasCurrency() ? DecodeUtf8(settings_.CurrencySymbol) : U"";
    std::u32string text;
    std::vector<Cell> cells;
    if (negative_) {
        text += U'-';
        cells.push_back({CellKind::Sign, -1});
    }
    text += symbol;
    cells.insert(cells.end(), symbol.size(), Cell{CellKind::Currency, -1});
    text += body;
    cells.insert(cells.end(), bodyCells.begin(), bodyCells.end());
    // Text wider than the mask is left as it is; only shorter text is padded on the left.
    const int width = mask_.Width();
    if (static_cast<int>(text.size()) < width) {
        const std::size_t blanks = static_cast<std::size_t>(width) - text.size();
        text.insert(0, blanks, U' ');
        cells.insert(cells.begin(), blanks, Cell{CellKind::Blank, -1});
    }
    display_ = std::move(text);
    cells_ = std::move(cells);
    // The caret is stored logically, so its screen position has to be recomputed after every
    // rebuild.
    caretPosition_ = positionOf(caret_);
}

// Returns the first cell of that kind, with any index when index is negative, or -1 when there is
// none.
int MaskEditor::cellOf(CellKind kind, int index) const {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].kind == kind && (index < 0 || cells_[i].index == index))
            return static_cast<int>(i);
    return -1;
}

// Maps a screen position to a logical caret by counting digit and decimal cells to its left. For
// example, at position 4 of " 1,234.50" it has passed two digits, so the index is 2, before '3'.
MaskEditor::Position MaskEditor::logicalAt(int position) const {
    Position caret;
    int integers = 0;
    int decimals = 0;
    const int end = std::clamp(position, 0, static_cast<int>(cells_.size()));
    for (int i = 0; i < end; ++i) {
        switch (cells_[static_cast<std::size_t>(i)].kind) {
        case CellKind::Digit:
            ++integers;
            break;
        case CellKind::Decimal:
            ++decimals;
            break;
        case CellKind::Point:
            caret.inDecimals = true;
            break;
        default:
            break;
        }
    }
    caret.index = caret.inDecimals ? decimals : integers;
    return caret;
}

// Inverse of logicalAt. A decimal index k > 0 sits right of decimal k-1, clamped to the mask.
// Index 0 sits right of the point. Integer index 0 sits left of the first digit, so separators and
// blanks stay on the correct side.
int MaskEditor::positionOf(Position caret) const {
    if (caret.inDecimals && mask_.Decimals() > 0) {
        if (caret.index > 0)
            return cellOf(CellKind::Decimal, std::min(caret.index, mask_.Decimals()) - 1) + 1;
        int last = -1;
        for (std::size_t i = 0; i < cells_.size(); ++i)
            if (cells_[i].kind == CellKind::Point)
                last = static_cast<int>(i);
        return last + 1;
    }
    if (integer_.empty())
        return cellOf(CellKind::Zero, -1) + 1;
    const int index = std::clamp(caret.index, 0, static_cast<int>(integer_.size()));
    if (index == 0)
        return cellOf(CellKind::Digit, 0);
    return cellOf(CellKind::Digit, index - 1) + 1;
}

// Removes the digits and signs in [start, end) and returns where the caret goes.
MaskEditor::Position MaskEditor::removeRange(int start, int end) {
    Position caret = logicalAt(start);
    std::string integer;
    std::string decimals;
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
        const Cell& cell = cells_[static_cast<std::size_t>(i)];
        const bool inside = i >= start && i < end;
        if (cell.kind == CellKind::Digit && !inside)
            integer.push_back(integer_[static_cast<std::size_t>(cell.index)]);
        else if (cell.kind == CellKind::Decimal && !inside)
            decimals.push_back(decimals_[static_cast<std::size_t>(cell.index)]);
        else if (cell.kind == CellKind::Sign && inside)
            negative_ = false;
    }
    decimals.resize(decimals_.size(), '0');
    integer_ = std::move(integer);
    decimals_ = std::move(decimals);
    const int zeros = stripLeadingZeros();
    if (!caret.inDecimals)
        caret.index = std::max(0, caret.index - zeros);
    return caret;
}

// May leave integer_ changed even when it returns false. Its callers run it on a copy, which is
// dropped on rejection. A leading '0' is stripped again, so inserting it at the front of "12" is
// accepted, and the caret stays at index 0.
bool MaskEditor::insertDigit(Position& caret, char digit) {
    if (caret.inDecimals)
        return putDecimal(caret, digit);
    const std::size_t before = integer_.size();
    const std::size_t at =
        static_cast<std::size_t>(std::clamp(caret.index, 0, static_cast<int>(before)));
    integer_.insert(at, 1, digit);
    const int zeros = stripLeadingZeros();
    if (integer_.size() > before && !fitsWith(integer_.size(), negative_))
        return false;
    caret.index = std::max(0, static_cast<int>(at) + 1 - zeros);
    return true;
}

// Decimals are overwritten in place and never grow; typing past the last decimal is refused.
bool MaskEditor::putDecimal(Position& caret, char digit) {
    if (caret.index >= mask_.Decimals())
        return false;
    decimals_[static_cast<std::size_t>(caret.index)] = digit;
    ++caret.index;
    return true;
}

// Needs a '#' integer position in the mask and a free position for the minus sign.
bool MaskEditor::makeNegative() {
    if (negative_)
        return true;
    if (!mask_.AllowsSign() || !fitsWith(integer_.size(), true))
        return false;
    negative_ = true;
    return true;
}

// Puts the selection in order and clamps both ends to the display, so reversed or stale positions
// are safe to index with.
std::pair<int, int> MaskEditor::ordered(int a, int b) const {
    const int size = static_cast<int>(display_.size());
    return {std::clamp(std::min(a, b), 0, size), std::clamp(std::max(a, b), 0, size)};
}

// Without a selection, a caret before an existing integer digit overwrites it. For example, "123"
// with the caret before '2' becomes "153" after typing '5'. A caret in the blanks, sign or symbol
// left of the number inserts instead.
EditResult MaskEditor::typeDigit(char digit, int start, int end) {
    Position caret;
    if (start < end) {
        caret = removeRange(start, end);
        if (!insertDigit(caret, digit))
            return EditResult::Rejected;
    } else {
        caret = logicalAt(start);
        const int count = static_cast<int>(integer_.size());
        if (!caret.inDecimals && caret.index < count && start >= cellOf(CellKind::Digit, 0)) {
            // Overwrite mode: the digit under the caret is replaced.
            integer_[static_cast<std::size_t>(caret.index)] = digit;
            const int zeros = stripLeadingZeros();
            caret.index = std::max(0, caret.index + 1 - zeros);
        } else if (!insertDigit(caret, digit)) {
            return EditResult::Rejected;
        }
    }
    caret_ = caret;
    return EditResult::Changed;
}

// When the selection covers every digit, zero and decimal cell, the value is cleared and the sign
// set, as in typing over the number. Otherwise '-' toggles the sign.
EditResult MaskEditor::typeMinus(int start, int end) {
    bool everything = start < end;
    for (int i = 0; everything && i < static_cast<int>(cells_.size()); ++i) {
        const CellKind kind = cells_[static_cast<std::size_t>(i)].kind;
        if ((kind == CellKind::Digit || kind == CellKind::Zero || kind == CellKind::Decimal) &&
            (i < start || i >= end))
            everything = false;
    }
    Position caret = logicalAt(start);
    if (everything) {
        caret = removeRange(start, end);
        if (!makeNegative())
            return EditResult::Rejected;
    } else if (negative_) {
        negative_ = false;
    } else if (!makeNegative()) {
        return EditResult::Rejected;
    }
    caret_ = caret;
    return EditResult::Changed;
}

char32_t MaskEditor::DecimalKey() const {
    // A decimal separator of several characters cannot be typed as one key: "." stands in.
    const char32_t key = singleCodePoint(settings_.DecimalSeparator);
    return key != 0 ? key : U'.';
}

// Returns 0 when the thousands separator is not a single code point or equals the decimal key, so
// the two keys never collide.
char32_t MaskEditor::groupKey() const {
    const char32_t key = singleCodePoint(settings_.ThousandSeparator);
    return key == DecimalKey() ? 0 : key;
}

// A selection is removed first; the caret then moves to the first decimal, where digits overwrite.
EditResult MaskEditor::typePoint(int start, int end) {
    if (mask_.Decimals() == 0)
        return EditResult::Rejected;
    if (start < end)
        removeRange(start, end);
    caret_ = {true, 0};
    return EditResult::Changed;
}

// All edits go to a copy, which replaces this editor only on Changed. A rejected keystroke
// therefore leaves the value, caret and display exactly as they were.
EditResult MaskEditor::Type(char32_t key, int selectionStart, int selectionEnd) {
    const auto [start, end] = ordered(selectionStart, selectionEnd);
    MaskEditor edited = *this;
    EditResult result = EditResult::Rejected;
    if (isDigit(key)) {
        result = edited.typeDigit(static_cast<char>(key), start, end);
    } else if (key == DecimalKey()) {
        result = edited.typePoint(start, end);
    } else if (key == U'-') {
        result = edited.typeMinus(start, end);
    } else if (key == U'+') {
        edited.negative_ = false;
        // The selection is not removed by '+', and the cells used are still this editor's,
        // unchanged by the sign.
        edited.caret_ = logicalAt(start);
        result = EditResult::Changed;
    } else if (key != 0 && key == groupKey() && mask_.HasGrouping()) {
        // Typing "1,000,000" as written: the separators come by themselves. A "." or ","
        // that is neither the regional decimal nor the thousands separator is rejected: it
        // is never guessed to mean one of them.
        result = EditResult::Unchanged;
    }
    if (result == EditResult::Changed) {
        edited.render();
        *this = std::move(edited);
    }
    return result;
}

// With no selection, Backspace removes the nearest digit, decimal or sign to the left of the
// caret. It skips separators, blanks, the symbol and the zero cell.
EditResult MaskEditor::Backspace(int selectionStart, int selectionEnd) {
    const auto [start, end] = ordered(selectionStart, selectionEnd);
    if (start < end) {
        caret_ = removeRange(start, end);
        render();
        return EditResult::Changed;
    }
    return eraseNearest(start, start - 1, -1);
}

EditResult MaskEditor::Delete(int selectionStart, int selectionEnd) {
    const auto [start, end] = ordered(selectionStart, selectionEnd);
    if (start < end)
        return Backspace(start, end);
    return eraseNearest(start, start, 1);
}

// Walks from `from` by `step` until it meets a sign, digit or decimal cell. For example, "1,234"
// with the caret at position 2 skips ',' at 1 and removes '1' at 0. If it meets none of these, the
// result is Unchanged.
EditResult MaskEditor::eraseNearest(int caret, int from, int step) {
    for (int i = from; i >= 0 && i < static_cast<int>(cells_.size()); i += step) {
        const Cell cell = cells_[static_cast<std::size_t>(i)];
        if (cell.kind == CellKind::Sign) {
            caret_ = logicalAt(caret);
            negative_ = false;
        } else if (cell.kind == CellKind::Digit || cell.kind == CellKind::Decimal) {
            caret_ = removeRange(i, i + 1);
        } else {
            continue;
        }
        render();
        return EditResult::Changed;
    }
    return EditResult::Unchanged;
}

namespace {

// Whether a thousands separator at `at` in pasted text stands where one belongs: after a
// digit, and followed by exactly three digits before the next separator, the decimal
// separator or the end. "1.5" under a "." grouping is not a thousand and a half.
bool groupsThreeDigits(std::u32string_view text, std::size_t at, std::size_t length,
                       const std::u32string& group, const std::u32string& point) {
    // For example, with group ",", the ',' in "1,234.5" follows '1' and is followed by "234" and
    // the point, so it is accepted.
    if (at == 0 || !isDigit(text[at - 1]))
        return false;
    std::size_t i = at + length;
    int digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++digits;
        ++i;
    }
    if (digits != 3)
        return false;
    // A trailing blank or ')' also ends a group, so accounting forms like "(1,234)" pass.
    return i == text.size() || startsWithAt(text, i, group) || startsWithAt(text, i, point) ||
           isBlank(text[i]) || text[i] == U')';
}

} // namespace

// Reads the pasted text left to right into a copy and inserts digits at the caret one by one.
// Blanks, '$' and the regional symbol are skipped. The first point moves the caret to the
// decimals, well-placed separators are skipped, and '-', '(' or ')' mark the value negative. Any
// other character rejects the whole paste.
EditResult MaskEditor::Paste(std::u32string_view text, int selectionStart, int selectionEnd) {
    const auto [start, end] = ordered(selectionStart, selectionEnd);
    const std::u32string symbol = DecodeUtf8(settings_.CurrencySymbol);
    const char32_t groupChar = groupKey();
    // When the thousands and decimal separators coincide, the point test below comes first, so the
    // first such character is read as the point.
    const std::u32string group =
        groupChar != 0 ? std::u32string(1, groupChar) : DecodeUtf8(settings_.ThousandSeparator);
    const std::u32string regionalPoint = DecodeUtf8(settings_.DecimalSeparator);
    const std::u32string point = regionalPoint.empty() ? U"." : regionalPoint;
    const char32_t pointKey = DecimalKey();

    MaskEditor edited = *this;
    // A selection is replaced: its content is removed first and the paste goes in where it began.
    Position caret = start < end ? edited.removeRange(start, end) : logicalAt(start);
    bool digits = false;
    bool sawPoint = false;
    bool negative = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = text[i];
        if (isDigit(c)) {
            if (!edited.insertDigit(caret, static_cast<char>(c)))
                return EditResult::Rejected;
            digits = true;
            ++i;
        } else if (isBlank(c) || c == U'$') {
            ++i;
        } else if (startsWithAt(text, i, symbol)) {
            i += symbol.size();
        } else if (!sawPoint && startsWithAt(text, i, point)) {
            if (mask_.Decimals() == 0)
                return EditResult::Rejected;
            caret = {true, 0};
            sawPoint = true;
            i += point.size();
        } else if (!sawPoint && c == pointKey) {
            // The "." that stands in for a decimal separator of several characters.
            if (mask_.Decimals() == 0)
                return EditResult::Rejected;
            caret = {true, 0};
            sawPoint = true;
            ++i;
        } else if (!sawPoint && startsWithAt(text, i, group) &&
                   groupsThreeDigits(text, i, group.size(), group, point)) {
            i += group.size();
        } else if (c == U'-' || c == U'(' || c == U')') {
            negative = true;
            ++i;
        } else {
            return EditResult::Rejected;
        }
    }
    // For example, "(1,234.50)" into "##,###.99" gives 1234.50 and needs 4 + 1 <= 5 positions for
    // the sign. Into "#,###.99" that paste would be rejected.
    if (!digits || (negative && !edited.makeNegative()))
        return EditResult::Rejected;
    edited.caret_ = caret;
    edited.render();
    *this = std::move(edited);
    return EditResult::Changed;
}

} // namespace entry
