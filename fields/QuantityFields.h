#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the input dialog shows for each quantity in one of its four fields: the prompt of the
// field's label and the field's picture mask. The main window sets them per question; the
// command line takes the masks' ranges for its numbers.
//
// Plain C++ with no Qt.

#include "calc/DrawdownCase.h"

#include <array>
#include <cstddef>

struct TFieldInfo {
    TQuantity Quantity;
    const char* Prompt; // the label's text
    const char* Mask;   // the field's picture mask
    // What the field holds, told by screen readers beside the prompt.
    const char* Description;
};

inline constexpr std::array<TFieldInfo, 5> FieldTable{{
    {TQuantity::A, "Enter starting amount (A):", "$#,###,###,###.##", "Starting amount (A)"},
    {TQuantity::W, "Enter withdrawal (W) amount:", "$#,###,###,###.##", "Yearly withdrawal (W)"},
    {TQuantity::R, "Enter rate of return (R) on balance:", "##.##", "Rate of return (R), percent"},
    {TQuantity::I, "Enter inflation rate (I):", "##.##", "Inflation rate (I), percent"},
    {TQuantity::N, "Enter number of years (N) until balance is zero:", "###",
     "Number of years (N)"},
}};

constexpr const TFieldInfo& FieldInfo(TQuantity quantity) {
    return FieldTable[static_cast<std::size_t>(quantity)];
}
