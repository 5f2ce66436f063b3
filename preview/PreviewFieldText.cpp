// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/PreviewFieldText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Leading blanks are skipped; the number must run to the very end of the text.
std::string SkipLeadingBlanks(const QString& text) {
    // Only the space character counts as a blank here, so a leading tab stays in the text and
    // makes either parse fail.
    qsizetype first = 0;
    while (first < text.size() && text[first] == QLatin1Char(' '))
        ++first;
    return text.mid(first).toStdString();
}

} // namespace

std::optional<float> ParseZoomText(const QString& text,
                                   const regional::RegionalSettings& settings) {
    QString normal = text;
    // The regional decimal separator is how the field shows the zoom.
    const QString separator = QString::fromStdString(settings.DecimalSeparator);
    // The swap is skipped when the text already holds a full stop, so "1.5" reads the same under
    // any separator, and "1,5.0" keeps its comma and is refused; replace() changes every
    // separator, so "1,2,3" becomes "1.2.3", which the scan below refuses.
    if (!separator.isEmpty() && separator != QLatin1String(".") &&
        !normal.contains(QLatin1Char('.')))
        normal.replace(separator, QLatin1String("."));
    const std::string s = SkipLeadingBlanks(normal);
    // sign, digits with at most one point (at least one digit), then an optional exponent
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    // A lone sign or point, such as "-" or ".", has no digit and is refused before from_chars sees
    // it.
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++exponentDigits;
        // An exponent mark without digits, as in "2e", is refused rather than read as 2.
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    // from_chars reads the full stop whatever the process locale; it takes no plus sign.
    const std::size_t start = s[0] == '+' ? 1 : 0;
    double value = 0;
    const auto [end, error] = std::from_chars(s.data() + start, s.data() + s.size(), value);
    // The number is read as a double first, so 1e39 passes from_chars but fails the float maximum
    // test instead of overflowing the cast, while 1e400 already fails in from_chars with
    // result_out_of_range.
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value) ||
        std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

std::optional<std::int32_t> ParsePageText(const QString& text) {
    const std::string s = SkipLeadingBlanks(text);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    // An empty text or a lone sign gives nothing.
    if (i == s.size())
        return std::nullopt;
    for (std::size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9')
            return std::nullopt;
    std::int32_t value = 0;
    const std::size_t start = s[0] == '+' ? 1 : 0;
    // A number beyond 32 bits, such as 3000000000, gives result_out_of_range and so nothing; "-0"
    // gives 0.
    const auto [end, error] = std::from_chars(s.data() + start, s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

QString FormatZoomText(double zoom, const regional::RegionalSettings& settings) {
    // The width of 4 pads short results, so 1.5 gives "1.50" and 0.5 gives "0.50", while left(10)
    // cuts a very large zoom to its first ten characters.
    QString text = QString::asprintf("%4.2f", zoom).left(10);
    const QString separator = QString::fromStdString(settings.DecimalSeparator);
    // An empty regional separator leaves the full stop in place.
    if (!separator.isEmpty())
        text.replace(QLatin1Char('.'), separator);
    return text;
}
