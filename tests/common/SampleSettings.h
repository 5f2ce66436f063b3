#pragma once
// Regional settings for the tests beyond United States conventions.

#include "platform/regional/RegionalSettings.h"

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

} // namespace samples
