#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Regional settings for the tests beyond United States conventions.

#include "platform/regional/RegionalSettings.h"

#include <string>
#include <vector>

namespace samples {

// Comma decimal, period grouping, the symbol after the amount with a blank, a minus sign in
// front of negatives: "1.234,50 €", "-1.234,50 €".
inline regional::RegionalSettings European() {
    regional::RegionalSettings s;
    s.CurrencySymbol = "\u20ac";
    s.PositiveCurrencyFormat = 3;
    s.NegativeCurrencyFormat = 8;
    s.DecimalSeparator = ",";
    s.ThousandSeparator = ".";
    return s;
}

// The regional settings of a locale, as the program reads them from its C library fields.
struct Region {
    std::string locale; // the locale's name, e.g. "de_DE.UTF-8"
    regional::RegionalSettings settings;
};

inline regional::RegionalSettings FromFields(const char* symbol, int precedes, int separated,
                                             int signPosition, const char* point,
                                             const char* group) {
    regional::LocaleConventions c;
    c.CurrencySymbol = symbol;
    c.CurrencyPrecedesPositive = c.CurrencyPrecedesNegative = precedes;
    c.SeparatedBySpacePositive = c.SeparatedBySpaceNegative = separated;
    c.NegativeSignPosition = signPosition;
    c.DecimalPoint = point;
    c.ThousandsSep = group;
    return regional::RegionalSettings::FromConventions(c);
}

// Regions with different separators and symbols, with the fields glibc gives them: "." or
// "," for decimals, and ".", ",", a narrow no-break space or a right single quote for
// thousands; symbols of one character or three letters.
inline std::vector<Region> Regions() {
    return {
        {"en_US.UTF-8", FromFields("$", 1, 0, 1, ".", ",")},
        {"en_GB.UTF-8", FromFields("\u00a3", 1, 0, 1, ".", ",")},
        {"de_DE.UTF-8", FromFields("\u20ac", 0, 1, 1, ",", ".")},
        {"fr_FR.UTF-8", FromFields("\u20ac", 0, 1, 1, ",", "\u202f")},
        {"de_CH.UTF-8", FromFields("CHF", 1, 1, 4, ".", "\u2019")},
    };
}

} // namespace samples
