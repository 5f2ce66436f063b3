// SPDX-License-Identifier: GPL-3.0-or-later
// A value from outside a window is taken only when its field would hold it unchanged: within
// the bounds and the mask's positions, with no more decimals than the mask has.

#include "fields/FieldValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using fields::FieldFault;

TEST(FieldValue, AValueIsTakenOnlyWhenTheFieldHoldsItUnchanged) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* mask;
        double low, high, value;
        FieldFault fault;
    } cases[] = {
        {"$#,###,###,###.##", 0, 9999999999.99, 0.1, FieldFault::None},
        {"$#,###,###,###.##", 0, 9999999999.99, 9999999999.99, FieldFault::None},
        {"$#,###,###,###.##", 0, 9999999999.99, 10000000000, FieldFault::OutOfRange},
        {"$#,###,###,###.##", 0, 9999999999.99, 0.105, FieldFault::TooManyDecimals},
        {"$#,###,###,###.##", 0, 9999999999.99, 1e-7, FieldFault::TooManyDecimals},
        {"$#,###,###,###.##", 0, 9999999999.99, -0.01, FieldFault::OutOfRange},
        // The mask's own positions bound a field whose bounds do not: the sign takes one.
        {"$#,###,###,###.##", -inf, inf, -999999999.99, FieldFault::None},
        {"$#,###,###,###.##", -inf, inf, -1000000000, FieldFault::OutOfRange},
        {"##.##", -inf, inf, 99.99, FieldFault::None},
        {"##.##", -inf, inf, 100, FieldFault::OutOfRange},
        {"##.##", -inf, inf, -10, FieldFault::OutOfRange},
        {"####", 1, 30, 30, FieldFault::None},
        {"####", 1, 30, 2.5, FieldFault::TooManyDecimals},
        {"####", 1, 30, 31, FieldFault::OutOfRange},
        // A count that is no whole number is that first, in range or not.
        {"#,###,###", 1000, 1000000, 1.005, FieldFault::TooManyDecimals},
        {"#,###,###", 1000, 1000000, 2e6 + 0.5, FieldFault::TooManyDecimals},
        {"#,###,###", 1000, 1000000, 999, FieldFault::OutOfRange},
        {"999", -inf, inf, -1, FieldFault::OutOfRange}, // digits only: no room for a sign
        {"##.##", -inf, inf, std::nan(""), FieldFault::OutOfRange},
        {"##.##", -inf, inf, inf, FieldFault::OutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.value));
        EXPECT_EQ(fields::CheckFieldValue(c.value, c.mask, c.low, c.high), c.fault);
    }
}

TEST(FieldValue, TheFaultIsSaidInTheMasksTerms) {
    EXPECT_EQ(fields::FaultWords(FieldFault::None, "##.##"), "");
    EXPECT_EQ(fields::FaultWords(FieldFault::OutOfRange, "##.##"), "is out of range");
    EXPECT_EQ(fields::FaultWords(FieldFault::TooManyDecimals, "##.##"), "has more than 2 decimals");
    EXPECT_EQ(fields::FaultWords(FieldFault::TooManyDecimals, "#.#"), "has more than 1 decimal");
    EXPECT_EQ(fields::FaultWords(FieldFault::TooManyDecimals, "####"), "is not a whole number");
}

} // namespace
