// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/regional/NumberFormats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace regional {

namespace {

// A finite value written out as decimal digits: value = 0.D1D2D3... x 10^PointPos, so
// PointPos is the number of digits before the decimal point (zero or negative for values
// below 1). Digits beyond the string are zeros.
struct DecimalDigits {
    bool Negative = false;
    std::string Digits;
    int PointPos = 0;

    char DigitAt(int index) const {
        return index >= 0 && index < static_cast<int>(Digits.size())
                   ? Digits[static_cast<std::size_t>(index)]
                   : '0';
    }
    bool IsZero() const { return Digits.find_first_not_of('0') == std::string::npos; }
};

// The value to 18 significant digits, nearest.
DecimalDigits Expand18(double value) {
    DecimalDigits d;
    d.Negative = std::signbit(value);
    if (value == 0) {
        d.Digits = "0";
        d.PointPos = 1;
        return d;
    }
    // "d.ddddddddddddddddde+XX", correctly rounded from the double's exact value.
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                                       std::chars_format::scientific, 17);
    *written.ptr = '\0';
    d.Digits.push_back(buffer[0]);
    const char* p = buffer + 2;
    while (*p >= '0' && *p <= '9')
        d.Digits.push_back(*p++);
    if (*p == 'e')
        d.PointPos = std::atoi(p + 1) + 1;
    return d;
}

// Keeps the first `keep` digits; a dropped part of one half or more raises the magnitude by
// one unit of the last kept digit.
void RoundToDigits(DecimalDigits& d, int keep) {
    const int size = static_cast<int>(d.Digits.size());
    if (keep >= size)
        return;
    if (keep < 0) {
        d.Digits = "0";
        return;
    }
    const bool roundUp = d.Digits[static_cast<std::size_t>(keep)] >= '5';
    d.Digits.resize(static_cast<std::size_t>(keep));
    if (!roundUp) {
        if (d.Digits.empty())
            d.Digits = "0";
        return;
    }
    int i = keep - 1;
    while (i >= 0 && d.Digits[static_cast<std::size_t>(i)] == '9')
        d.Digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
        ++d.Digits[static_cast<std::size_t>(i)];
    } else {
        d.Digits.insert(d.Digits.begin(), '1');
        ++d.PointPos;
    }
}

// The integer digits, grouped by threes with `separator`; "0" when there are none.
std::string IntegerPart(const DecimalDigits& d, const std::string& separator) {
    if (d.PointPos <= 0)
        return "0";
    std::string out;
    for (int i = 0; i < d.PointPos; ++i) {
        if (i > 0 && (d.PointPos - i) % 3 == 0)
            out += separator;
        out.push_back(d.DigitAt(i));
    }
    return out;
}

std::string TwoDecimals(const DecimalDigits& d) {
    return {d.DigitAt(d.PointPos), d.DigitAt(d.PointPos + 1)};
}

std::string NonFinite(double value) {
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Fills a placement template: '$' stands for the currency symbol, 'n' for the number.
std::string Place(const char* pattern, const std::string& symbol, const std::string& number) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '$')
            out += symbol;
        else if (*p == 'n')
            out += number;
        else
            out.push_back(*p);
    }
    return out;
}

constexpr std::array<const char*, 4> PositivePatterns{"$n", "n$", "$ n", "n $"};
constexpr std::array<const char*, 16> NegativePatterns{
    "($n)", "-$n",  "$-n",  "$n-",  "(n$)", "-n$",  "n-$",   "n$-",
    "-n $", "-$ n", "n $-", "$ n-", "$ -n", "n- $", "($ n)", "(n $)"};

// General scientific form: first digit, then the rest after the decimal separator (trailing
// zeros dropped), "E", and the power of ten with at least two digits.
std::string Scientific(const DecimalDigits& d, const std::string& decimalSeparator) {
    std::string digits = d.Digits;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = d.Negative ? "-" : "";
    out.push_back(digits[0]);
    if (digits.size() > 1)
        out += decimalSeparator + digits.substr(1);
    const int power = d.PointPos - 1;
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%s%02d", power < 0 ? "-" : "", std::abs(power));
    return out + exponent;
}

// The amount `number` (digits and separators, no sign) with the currency symbol and sign where
// the regional patterns put them.
std::string PlaceCurrency(bool negative, const std::string& number,
                          const RegionalSettings& settings) {
    if (negative) {
        const int pattern = settings.NegativeCurrencyFormat;
        return Place(pattern >= 0 && pattern < 16 ? NegativePatterns[std::size_t(pattern)]
                                                  : NegativePatterns[1],
                     settings.CurrencySymbol, number);
    }
    const int pattern = settings.PositiveCurrencyFormat;
    return Place(pattern >= 0 && pattern < 4 ? PositivePatterns[std::size_t(pattern)]
                                             : PositivePatterns[0],
                 settings.CurrencySymbol, number);
}

std::string Currency(double value, const RegionalSettings& settings, bool placeScientific) {
    if (!std::isfinite(value))
        return NonFinite(value);
    DecimalDigits d = Expand18(value);
    constexpr int MaxSignificant = 15;
    RoundToDigits(d, std::min(MaxSignificant, d.PointPos + 2));
    if (d.IsZero())
        d.Negative = false;
    else if (d.PointPos > MaxSignificant) {
        if (!placeScientific)
            return Scientific(d, settings.DecimalSeparator);
        const bool negative = d.Negative;
        d.Negative = false;
        return PlaceCurrency(negative, Scientific(d, settings.DecimalSeparator), settings);
    }
    return PlaceCurrency(d.Negative,
                         IntegerPart(d, settings.ThousandSeparator) + settings.DecimalSeparator +
                             TwoDecimals(d),
                         settings);
}

} // namespace

std::string FormatCurrency(double value, const RegionalSettings& settings) {
    return Currency(value, settings, false);
}

std::string FormatCurrencyAnySize(double value, const RegionalSettings& settings) {
    return Currency(value, settings, true);
}

std::string FormatPercent(double value, const RegionalSettings& settings) {
    if (!std::isfinite(value))
        return NonFinite(value);
    DecimalDigits d = Expand18(value);
    RoundToDigits(d, d.PointPos + 2);
    const bool negative = d.Negative && !d.IsZero();
    return (negative ? "-" : "") + IntegerPart(d, "") + settings.DecimalSeparator + TwoDecimals(d) +
           "%";
}

std::string FormatGroupedWhole(double value, const RegionalSettings& settings) {
    if (!std::isfinite(value))
        return NonFinite(value);
    DecimalDigits d = Expand18(value);
    RoundToDigits(d, d.PointPos);
    if (d.IsZero() || d.PointPos <= 0)
        return {};
    return (d.Negative ? "-" : "") + IntegerPart(d, settings.ThousandSeparator);
}

namespace {

// The report's money format with no symbol and no grouping: the same rounding, so the same
// cents, whatever the user's regional settings.
const RegionalSettings& PlainSettings() {
    static const RegionalSettings plain = [] {
        RegionalSettings s;
        s.CurrencySymbol.clear();
        s.PositiveCurrencyFormat = 0; // "1"
        s.NegativeCurrencyFormat = 1; // "-1"
        s.DecimalSeparator = ".";
        s.ThousandSeparator.clear();
        return s;
    }();
    return plain;
}

// From 10^15 on the report prints an amount in scientific form to 15 significant digits
// ("2.04644098782511E28"); the table writes that same value out as a plain decimal.
std::string PlainDecimal(const std::string& scientific) {
    const std::size_t e = scientific.find('E');
    if (e == std::string::npos)
        return scientific;
    std::string out;
    std::size_t i = 0;
    if (scientific[0] == '-') {
        out.push_back('-');
        i = 1;
    }
    std::string digits;
    for (; i < e; ++i)
        if (scientific[i] != '.')
            digits.push_back(scientific[i]);
    // The form is d.ddd...E+XX with a non-negative power here (the value is at least 10^15).
    const int power = std::stoi(scientific.substr(e + 1));
    const std::size_t integerDigits = static_cast<std::size_t>(power) + 1;
    if (digits.size() < integerDigits)
        digits.append(integerDigits - digits.size(), '0');
    return out + digits + ".00";
}

} // namespace

std::string FormatPlainAmount(double value) {
    return PlainDecimal(FormatCurrency(value, PlainSettings()));
}

} // namespace regional
