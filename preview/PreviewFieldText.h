#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the preview window's zoom and page fields: what a typed text means, and how a
// zoom is written back into its field.

#include "platform/regional/RegionalSettings.h"

#include <QString>

#include <cstdint>
#include <optional>

// A decimal real number as typed in the zoom field, in single precision: leading blanks, an
// optional sign, digits with at most one decimal point (a full stop, or the regional decimal
// separator when the text has no full stop), an optional exponent, and nothing after it.
// Nothing when the text is not such a number or lies beyond single precision.
std::optional<float>
ParseZoomText(const QString& text,
              const regional::RegionalSettings& settings = regional::RegionalSettings::Current());

// A whole decimal number that fits 32 bits, as typed in the page field: leading blanks, an
// optional sign, digits to the end of the text.
std::optional<std::int32_t> ParsePageText(const QString& text);

// The zoom with two decimals, right-aligned in at least four characters, at most ten kept,
// with the regional decimal separator, as the zoom field shows it.
QString
FormatZoomText(double zoom,
               const regional::RegionalSettings& settings = regional::RegionalSettings::Current());
