// SPDX-License-Identifier: GPL-3.0-or-later
// A range of years keeps exactly the table's rows from its first year to its last, every column
// with them, and refuses a bound that is not one of the table's years or a first year after the
// last.

#include "stress/YearRange.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using stress::ReturnsYear;
using stress::YearRange;
using stress::YearRangeFault;

// Five years of stocks, bonds, inflation and a CAPE known from 2002 on.
stress::ReturnsTable Table() {
    stress::ReturnsTable table;
    table.name = "valuation.csv";
    table.stocksAndBonds = true;
    table.hasCape = true;
    table.years = {{2001, 10, 3, 2},
                   {2002, -20, 1.25, 4.5, 21.5},
                   {2003, 30, 0, -1, 18},
                   {2004, 5, 2, 3, 19.25},
                   {2005, -7, 4, 6, 17}};
    return table;
}

TEST(YearRange, KeepsTheRowsFromTheFirstYearToTheLastWithEveryColumn) {
    const stress::ReturnsTable table = Table();
    const std::vector<ReturnsYear>& all = table.years;
    const struct {
        const char* what;
        YearRange range;
        std::vector<ReturnsYear> kept;
    } cases[] = {
        {"no range", {}, all},
        {"the whole table", {2001, 2005}, all},
        {"from a year", {2003, std::nullopt}, {all[2], all[3], all[4]}},
        {"to a year", {std::nullopt, 2002}, {all[0], all[1]}},
        {"inside", {2002, 2004}, {all[1], all[2], all[3]}},
        {"one year", {2004, 2004}, {all[3]}},
        {"the first year alone", {std::nullopt, 2001}, {all[0]}},
        {"the last year alone", {2005, std::nullopt}, {all[4]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stress::CheckYearRange(table, c.range), YearRangeFault::None);
        const stress::ReturnsTable within = stress::WithinYears(table, c.range);
        EXPECT_EQ(within.years, c.kept);
        EXPECT_EQ(within.name, "valuation.csv");
        EXPECT_TRUE(within.stocksAndBonds);
        EXPECT_TRUE(within.hasCape);
    }
}

TEST(YearRange, ABoundOutsideTheTableOrAFirstYearAfterTheLastIsRefused) {
    const stress::ReturnsTable table = Table();
    const struct {
        const char* what;
        YearRange range;
        YearRangeFault fault;
    } cases[] = {
        {"from the year before", {2000, std::nullopt}, YearRangeFault::FromOutside},
        {"from the year after", {2006, std::nullopt}, YearRangeFault::FromOutside},
        {"to the year before", {std::nullopt, 2000}, YearRangeFault::ToOutside},
        {"to the year after", {std::nullopt, 2006}, YearRangeFault::ToOutside},
        {"both outside: the first is named", {1999, 2010}, YearRangeFault::FromOutside},
        {"from after to", {2004, 2003}, YearRangeFault::FromAfterTo},
        {"the extremes of the years", {INT_MIN, INT_MAX}, YearRangeFault::FromOutside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stress::CheckYearRange(table, c.range), c.fault);
        EXPECT_THROW(stress::WithinYears(table, c.range), std::invalid_argument);
    }
    // A table with no years holds no year, and without a range it is itself.
    const stress::ReturnsTable empty;
    EXPECT_EQ(stress::CheckYearRange(empty, {2001, std::nullopt}), YearRangeFault::FromOutside);
    EXPECT_EQ(stress::CheckYearRange(empty, {std::nullopt, 2001}), YearRangeFault::ToOutside);
    EXPECT_EQ(stress::WithinYears(empty, {}), empty);
}

} // namespace
