#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's regional settings for money and numbers: currency symbol and placement,
// negative pattern, decimal and thousands separators. Read once from the process locale;
// tests inject their own.

#include <climits>
#include <string>
#include <string_view>

namespace regional {

// The POSIX fields of a locale that the settings are made from (see localeconv()), with the
// strings already in UTF-8. A placement field holds CHAR_MAX when the locale leaves it open.
struct LocaleConventions {
    std::string CurrencySymbol;              // LC_MONETARY currency_symbol
    int CurrencyPrecedesPositive = CHAR_MAX; // p_cs_precedes
    int SeparatedBySpacePositive = CHAR_MAX; // p_sep_by_space
    int CurrencyPrecedesNegative = CHAR_MAX; // n_cs_precedes
    int SeparatedBySpaceNegative = CHAR_MAX; // n_sep_by_space
    int NegativeSignPosition = CHAR_MAX;     // n_sign_posn
    std::string DecimalPoint;                // LC_NUMERIC decimal_point
    std::string ThousandsSep;                // LC_NUMERIC thousands_sep
};

struct RegionalSettings {
    // UTF-8 text; a separator may be empty (no thousands grouping) or several bytes long.
    std::string CurrencySymbol = "$";
    // Placement of the symbol for a positive amount: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int PositiveCurrencyFormat = 0;
    // The sixteen negative patterns, numbered as on Windows:
    //  0 ($1)   1 -$1   2 $-1   3 $1-   4 (1$)   5 -1$   6 1-$   7 1$-
    //  8 -1 $   9 -$ 1 10 1 $- 11 $ 1- 12 $ -1 13 1- $ 14 ($ 1) 15 (1 $)
    int NegativeCurrencyFormat = 1;
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator = ",";

    bool operator==(const RegionalSettings&) const = default;

    // United States conventions: "$", ".", ",", "$1", "-$1". Also what the C/POSIX locale,
    // which defines no currency, falls back to.
    static RegionalSettings UnitedStates();
    // Read from the process locale (LC_MONETARY, LC_NUMERIC) as set by setlocale(LC_ALL, "").
    static RegionalSettings FromLocale();
    // The same from the locale's fields: the POSIX placement of symbol, sign and blank is
    // mapped onto the nearest of the patterns above. No currency symbol gives UnitedStates().
    static RegionalSettings FromConventions(const LocaleConventions& conventions);

    // A pattern written out: 'S' the currency symbol, 'V' the amount, '-' the sign, and the
    // blanks and parentheses where they stand ("-V S" for 8). A number outside the patterns
    // counts as 0 (positive) or 1 (negative).
    static std::string_view PositiveLayout(int format);
    static std::string_view NegativeLayout(int format);

    // The settings in force: read from the locale on first use unless set before.
    static const RegionalSettings& Current();
    static void SetCurrent(const RegionalSettings& settings);
};

} // namespace regional
