#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The descriptions of the five quantities. The main window's legend shows them beside the
// letters, the Calculate command copies the legend's captions into the record, and the
// report prints them in its parameter block from their third character on.
//
// Plain C++ with no Qt, so that records can be made with their captions on the engine alone.

#include "calc/DrawdownCase.h"

#include <array>
#include <cstddef>

namespace report {

inline constexpr std::array<const char*, 5> QuantityCaptions{{
    "= Starting Amount (balance forward)",
    "= Withdrawal amount at beginning of each year (yearly income)",
    "= Rate of return on balance",
    "= Inflation rate",
    "= Number of years until balance is zero",
}};

constexpr const char* QuantityCaption(TQuantity quantity) {
    return QuantityCaptions[static_cast<std::size_t>(quantity)];
}

} // namespace report
