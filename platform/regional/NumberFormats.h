#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Figures as the report prints them, in the user's regional conventions: money with two
// decimals, percentages "#0.00%" and grouped whole numbers "###,###,###".
//
// All three start from the value written out to 18 significant digits (nearest) and round
// that expansion, halves away from zero, so a double just below a half (0.015) rounds down.

#include "platform/regional/RegionalSettings.h"

#include <string>

namespace regional {

// Two decimals, at most 15 significant digits, the regional currency symbol placed by the
// positive or negative pattern and the regional separators. From 10^15 on: general scientific
// form ("1.23456789012346E18"), no symbol and no grouping. A value that rounds to zero has no
// minus sign.
std::string FormatCurrency(double value,
                           const RegionalSettings& settings = RegionalSettings::Current());

// The same below 10^15; from there on the scientific form of FormatCurrency stands where the
// regional patterns put an amount, with the symbol and sign ("$1.5E31", "-1,5E31 €"): for
// amounts shown beside smaller ones in money (a chart's axis), where a bare number among
// currency amounts would read as another unit.
std::string FormatCurrencyAnySize(double value,
                                  const RegionalSettings& settings = RegionalSettings::Current());

// "#0.00%": the value as held (5 gives "5.00%", not multiplied by 100), at least one integer
// digit, the regional decimal separator, no grouping, a leading minus when negative.
std::string FormatPercent(double value,
                          const RegionalSettings& settings = RegionalSettings::Current());

// "###,###,###": rounded to a whole number, grouped by the regional thousands separator; a
// value that rounds to 0 gives empty text.
std::string FormatGroupedWhole(double value,
                               const RegionalSettings& settings = RegionalSettings::Current());

// An amount for a table that spreadsheets read: the same cents as FormatCurrency, written as a
// plain decimal whatever the regional settings (a full stop, two decimals, a minus sign where
// negative, no symbol, no grouping), in full also past 10^15 ("-41354891078475400000.00").
std::string FormatPlainAmount(double value);

} // namespace regional
