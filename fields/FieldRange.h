#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one wording of what a masked field takes, for the command line's messages and the
// windows' alike: the range is what the picture mask can hold (its integer positions, a sign
// only where it has one, its decimals), narrowed by the field's own bounds.
//
// Plain C++ with no Qt.

#include <string>

namespace fields {

struct FieldRange {
    double smallest = 0;
    double largest = 0;
    int decimals = 0;
    // The bounds as plain decimals with the mask's decimals ("-9.99", "9999999999.99").
    std::string smallestText;
    std::string largestText;
};

FieldRange RangeOf(const char* mask, double low, double high);

// "a number from -9.99 to 99.99 with at most 2 decimals", "a whole number from 1000 to
// 1000000".
std::string RangeWords(const FieldRange& range);
std::string RangeWords(const char* mask, double low, double high);

// A bound as a window shows it, in the regional formats: money for a mask with a currency
// sign, grouped where the mask groups thousands, the mask's decimals ("$9,999,999,999.99",
// "1,000,000", "-9.99").
std::string RegionalBound(double value, const char* mask);

} // namespace fields
