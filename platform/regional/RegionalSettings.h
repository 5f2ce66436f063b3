#pragma once
// The user's regional settings for money and numbers: currency symbol and placement,
// negative pattern, decimal and thousands separators. Read once from the process locale;
// tests inject their own.

#include <string>

namespace regional {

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

    // The settings in force: read from the locale on first use unless set before.
    static const RegionalSettings& Current();
    static void SetCurrent(const RegionalSettings& settings);
};

} // namespace regional
