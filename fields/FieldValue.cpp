// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/FieldValue.h"

#include "platform/entry/PictureMask.h"
#include "platform/regional/RegionalSettings.h"

#include <cmath>

namespace fields {

FieldFault CheckFieldValue(double value, const char* mask, double low, double high) {
    // A count or a year that is no whole number is that first, wherever it lies.
    if (std::isfinite(value) && std::trunc(value) != value &&
        entry::PictureMask(mask).Decimals() == 0)
        return FieldFault::TooManyDecimals;
    if (!std::isfinite(value) || value < low || value > high)
        return FieldFault::OutOfRange;
    // The field's own editor says what it holds: the value rounded to the mask's decimals,
    // which must be the value given, in the integer positions the mask has.
    entry::MaskEditor field(entry::PictureMask(mask), regional::RegionalSettings::UnitedStates());
    field.SetValue(value);
    const int positions = field.IntegerDigitCount() + (field.IsNegative() ? 1 : 0);
    if (positions > field.Mask().IntegerDigits() ||
        (field.IsNegative() && !field.Mask().AllowsSign()))
        return FieldFault::OutOfRange;
    return field.Value() == value ? FieldFault::None : FieldFault::TooManyDecimals;
}

std::string FaultWords(FieldFault fault, const char* mask) {
    switch (fault) {
    case FieldFault::None:
        return {};
    case FieldFault::OutOfRange:
        return "is out of range";
    case FieldFault::TooManyDecimals:
        break;
    }
    const int decimals = entry::PictureMask(mask).Decimals();
    if (decimals == 0)
        return "is not a whole number";
    return "has more than " + std::to_string(decimals) + " decimal" + (decimals == 1 ? "" : "s");
}

} // namespace fields
