// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/regional/RegionalSettings.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <string_view>
#include <vector>

namespace regional {
namespace {

// The Windows patterns written as layouts: S the currency symbol, V the amount, - the sign,
// parentheses and blanks as they appear.
constexpr std::array<std::string_view, 4> positiveLayouts = {"SV", "VS", "S V", "V S"};
// The negative layouts in Windows order, so each pattern's number is its index; NegativeLayout,
// nearestPattern and the header's numbering all rely on this order.
constexpr std::array<std::string_view, 16> negativeLayouts = {
    "(SV)", "-SV",  "S-V",  "SV-",  "(VS)", "-VS",  "V-S",   "VS-",
    "-V S", "-S V", "V S-", "S V-", "S -V", "V- S", "(S V)", "(V S)"};

// A placement field left open by the locale counts as the most common choice.
int orDefault(int value, int fallback) {
    // CHAR_MAX is what localeconv() puts in a field the locale does not set, and LocaleConventions
    // starts every placement field at it as well.
    return value == CHAR_MAX ? fallback : value;
}

// Puts one blank between the first neighbouring pair of a and b, in either order, and leaves the
// layout alone when they are not neighbours: "-SV" with 'S' and 'V' becomes "-S V".
void insertBlankBetween(std::string& layout, char a, char b) {
    for (std::size_t i = 0; i + 1 < layout.size(); ++i) {
        if ((layout[i] == a && layout[i + 1] == b) || (layout[i] == b && layout[i + 1] == a)) {
            layout.insert(i + 1, 1, ' ');
            return;
        }
    }
}

// Lays an amount out as the C library would (the cs_precedes, sep_by_space and sign_posn
// rules of localeconv()); `signPosition` < 0 lays out an amount without a sign.
std::string posixLayout(bool symbolFirst, int separation, int signPosition) {
    std::string layout = symbolFirst ? "SV" : "VS";
    // sign_posn 0 wraps the whole amount in parentheses and uses no sign character; the blank for
    // separation 1 goes inside them, giving "(S V)" or "(V S)".
    if (signPosition == 0) {
        if (separation == 1)
            insertBlankBetween(layout, 'S', 'V');
        return "(" + layout + ")";
    }
    bool adjacent = false; // sign string next to the symbol
    switch (signPosition) {
    case 1:
        layout.insert(0, 1, '-');
        adjacent = symbolFirst;
        break;
    case 2:
        layout.push_back('-');
        adjacent = !symbolFirst;
        break;
    case 3:
        // The sign goes just before the symbol, wherever the symbol stands: "VS" becomes "V-S".
        layout.insert(layout.find('S'), 1, '-');
        adjacent = true;
        break;
    case 4:
        // The sign goes just after the symbol: "SV" becomes "S-V".
        layout.insert(layout.find('S') + 1, 1, '-');
        adjacent = true;
        break;
    default: // no sign
        // Reached for -1 and for any position outside 1 to 4; only a blank between symbol and
        // amount can be added.
        if (separation == 1)
            insertBlankBetween(layout, 'S', 'V');
        return layout;
    }
    if (separation == 1) {
        // The blank parts the symbol (with the sign, when they stand together) from the amount.
        const std::size_t v = layout.find('V');
        const bool leftIsUnit = v > 0 && (layout[v - 1] == 'S' || layout[v - 1] == '-');
        // Symbol first with sign 1 gives "-SV": left of V is 'S', so the blank follows it and the
        // layout becomes "-S V" (pattern 9). Symbol after with sign 1 gives "-VS", not adjacent,
        // so the blank goes between V and S: "-V S" (pattern 8).
        const char neighbour = adjacent ? layout[leftIsUnit ? v - 1 : v + 1] : 'S';
        insertBlankBetween(layout, 'V', neighbour);
    } else if (separation == 2) {
        // Separation 2 puts the blank by the sign instead: between sign and symbol when they stand
        // together, else between sign and amount. "-SV" becomes "- SV", nearest to "-SV" (pattern
        // 1).
        insertBlankBetween(layout, '-', adjacent ? 'S' : 'V');
    }
    return layout;
}

// Levenshtein distance kept in one row: row[j] holds the cost for the prefixes so far, and
// diagonal holds the previous row's row[j-1]. Each insertion, deletion or substitution costs 1, so
// "S V" against "SV" is 1.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The pattern whose layout is nearest; on a tie the lower number.
template <std::size_t N>
int nearestPattern(const std::array<std::string_view, N>& layouts, std::string_view layout) {
    // Starts at pattern 0, and only a strictly smaller distance replaces the best, which is what
    // makes a tie go to the lower number.
    int best = 0;
    std::size_t bestDistance = editDistance(layouts[0], layout);
    for (std::size_t i = 1; i < N; ++i) {
        const std::size_t distance = editDistance(layouts[i], layout);
        if (distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// The locale strings are in the character set of their category's locale.
std::string toUtf8(const char* text, int category) {
    // A null pointer from localeconv() is read as an empty string.
    std::string bytes = text ? text : "";
    // ASCII bytes are returned as they are, without asking the locale for its codeset.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes;
    std::string codeset = "UTF-8";
    // The codeset is that of the locale named for `category`, which may differ from the process's
    // LC_CTYPE; a temporary locale with only LC_CTYPE set from that name is asked. If it cannot be
    // made, the text is taken as UTF-8.
    if (locale_t loc = newlocale(LC_CTYPE_MASK, std::setlocale(category, nullptr), nullptr)) {
        codeset = nl_langinfo_l(CODESET, loc);
        freelocale(loc);
    }
    if (codeset == "UTF-8")
        return bytes;
    // A failure to open or to complete the conversion gives an empty string; for the currency
    // symbol, that sends FromConventions to UnitedStates().
    iconv_t cd = iconv_open("UTF-8", codeset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    // Room for four output bytes per input byte, the most one UTF-8 character takes, so a single
    // iconv call suffices.
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1))
        return {};
    // outLeft is the part not written, so the string is cut down to the converted bytes.
    out.resize(out.size() - outLeft);
    return out;
}

std::optional<RegionalSettings>& currentStore() {
    static std::optional<RegionalSettings> current;
    return current;
}

} // namespace

std::string_view RegionalSettings::PositiveLayout(int format) {
    return format >= 0 && format < static_cast<int>(positiveLayouts.size())
               ? positiveLayouts[format]
               : positiveLayouts[0];
}

std::string_view RegionalSettings::NegativeLayout(int format) {
    return format >= 0 && format < static_cast<int>(negativeLayouts.size())
               ? negativeLayouts[format]
               : negativeLayouts[1];
}

RegionalSettings RegionalSettings::UnitedStates() {
    return RegionalSettings{};
}

RegionalSettings RegionalSettings::FromConventions(const LocaleConventions& conventions) {
    // The C/POSIX locale gives an empty currency_symbol, so it gets the United States settings
    // whole, separators included.
    if (conventions.CurrencySymbol.empty())
        return UnitedStates();
    RegionalSettings settings;
    settings.CurrencySymbol = conventions.CurrencySymbol;
    // Open fields count as symbol first and no blank, and sign position -1 leaves the sign out.
    // For example, p_cs_precedes 0 with p_sep_by_space 1 lays out "V S", which is pattern 3.
    settings.PositiveCurrencyFormat = nearestPattern(
        positiveLayouts, posixLayout(orDefault(conventions.CurrencyPrecedesPositive, 1) != 0,
                                     orDefault(conventions.SeparatedBySpacePositive, 0), -1));
    settings.NegativeCurrencyFormat = nearestPattern(
        negativeLayouts, posixLayout(orDefault(conventions.CurrencyPrecedesNegative, 1) != 0,
                                     orDefault(conventions.SeparatedBySpaceNegative, 0),
                                     orDefault(conventions.NegativeSignPosition, 1)));
    // An empty decimal point keeps "."; the thousands separator is copied even when empty, which
    // means no grouping.
    if (!conventions.DecimalPoint.empty())
        settings.DecimalSeparator = conventions.DecimalPoint;
    settings.ThousandSeparator = conventions.ThousandsSep;
    return settings;
}

RegionalSettings RegionalSettings::FromLocale() {
    // localeconv() reflects the locales in force right now, and its strings are copied into
    // `conventions` before any other call could overwrite them.
    const std::lconv* lc = std::localeconv();
    LocaleConventions conventions;
    conventions.CurrencySymbol = toUtf8(lc->currency_symbol, LC_MONETARY);
    conventions.CurrencyPrecedesPositive = lc->p_cs_precedes;
    conventions.SeparatedBySpacePositive = lc->p_sep_by_space;
    conventions.CurrencyPrecedesNegative = lc->n_cs_precedes;
    conventions.SeparatedBySpaceNegative = lc->n_sep_by_space;
    conventions.NegativeSignPosition = lc->n_sign_posn;
    conventions.DecimalPoint = toUtf8(lc->decimal_point, LC_NUMERIC);
    conventions.ThousandsSep = toUtf8(lc->thousands_sep, LC_NUMERIC);
    return FromConventions(conventions);
}

const RegionalSettings& RegionalSettings::Current() {
    auto& current = currentStore();
    // Only the first call reads the locale, and later locale changes are not seen; SetCurrent
    // replaces the stored value at any time.
    if (!current)
        current = FromLocale();
    return *current;
}

void RegionalSettings::SetCurrent(const RegionalSettings& settings) {
    currentStore() = settings;
}

} // namespace regional
