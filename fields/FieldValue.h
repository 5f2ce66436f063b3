#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a masked field takes a value that comes from outside the window (a command-line
// option, a plan file): the value must lie in the field's range (FieldRange.h) and be exactly
// what the field would hold, so a figure never changes on its way in by being rounded to the
// mask's decimals.
//
// Plain C++ with no Qt.

#include <string>

namespace fields {

enum class FieldFault {
    None,
    OutOfRange,      // beyond the bounds or the mask's integer positions, or not finite
    TooManyDecimals, // for a mask without decimals: not a whole number
};

FieldFault CheckFieldValue(double value, const char* mask, double low, double high);

// What is wrong, as the end of a sentence whose subject is the value: "is out of range",
// "has more than 2 decimals", "is not a whole number". Empty for FieldFault::None.
std::string FaultWords(FieldFault fault, const char* mask);

} // namespace fields
