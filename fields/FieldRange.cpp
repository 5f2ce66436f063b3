// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/FieldRange.h"

#include "platform/entry/PictureMask.h"
#include "platform/regional/NumberFormats.h"
#include "platform/regional/RegionalSettings.h"

#include <algorithm>
#include <cstdio>

namespace fields {

namespace {

// Negative counts clamp to zero, so Nines(-1) is "" and Nines(3) is "999".
std::string Nines(int count) {
    return std::string(static_cast<std::size_t>(std::max(count, 0)), '9');
}

// "%.*f" rounds to the given decimals, e.g. Fixed(0, 2) is "0.00" and Fixed(5, 1) is "5.0".
std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

} // namespace

// For a signed mask with 2 integer positions and 2 decimals, the mask alone gives "-9.99" to
// "99.99". A low of -5 then narrows this to "-5.00", and a high of 1000 leaves "99.99".
FieldRange RangeOf(const char* mask, double low, double high) {
    const entry::PictureMask picture(mask);
    FieldRange range;
    range.decimals = picture.Decimals();
    const std::string fraction = range.decimals > 0 ? "." + Nines(range.decimals) : std::string();
    range.largestText = Nines(picture.IntegerDigits()) + fraction;
    // A minus sign takes one of the integer positions.
    range.smallestText = picture.AllowsSign() && picture.IntegerDigits() > 1
                             ? "-" + Nines(picture.IntegerDigits() - 1) + fraction
                             : Fixed(0, range.decimals);
    // The numbers are parsed back from the texts, so each bound and its text agree exactly.
    range.smallest = std::stod(range.smallestText);
    range.largest = std::stod(range.largestText);
    // Bounds narrower than the mask's own.
    if (low > range.smallest) {
        range.smallest = low;
        range.smallestText = Fixed(low, range.decimals);
    }
    if (high < range.largest) {
        range.largest = high;
        range.largestText = Fixed(high, range.decimals);
    }
    return range;
}

std::string RangeWords(const FieldRange& range) {
    if (range.decimals == 0)
        return "a whole number from " + range.smallestText + " to " + range.largestText;
    return "a number from " + range.smallestText + " to " + range.largestText + " with at most " +
           std::to_string(range.decimals) + (range.decimals == 1 ? " decimal" : " decimals");
}

std::string RangeWords(const char* mask, double low, double high) {
    return RangeWords(RangeOf(mask, low, high));
}

std::string RegionalBound(double value, const char* mask) {
    const std::string picture(mask);
    // Currency is checked first, then grouped whole numbers, then plain decimals with the regional
    // separator.
    if (picture.find('$') != std::string::npos)
        return regional::FormatCurrency(value);
    const int decimals = entry::PictureMask(mask).Decimals();
    if (decimals == 0 && picture.find(',') != std::string::npos) {
        const std::string grouped = regional::FormatGroupedWhole(value);
        return grouped.empty() ? "0" : grouped;
    }
    std::string text = Fixed(value, decimals);
    const std::size_t point = text.find('.');
    // Fixed writes at most one point, so one replacement is enough.
    if (point != std::string::npos)
        text.replace(point, 1, regional::RegionalSettings::Current().DecimalSeparator);
    return text;
}

} // namespace fields
