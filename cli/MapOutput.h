#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// quimbly stress --map: the map of what survives (stress/SuccessMap.h) as the command prints it.

#include "stress/SuccessMap.h"

#include <QString>

#include <cstddef>
#include <functional>

namespace cli {

// One line of JSON: {"rates":[2,2.25,...,7],"rows":[0,10,...,100],"success":[[...],...],
// "spending_p10_lowest":[[...],...],"plan_rate":4.1,"plan_row":75}, the rates in percent of A
// and the rows the stock shares (or volatilities) in percent, each with the plan's own where it
// lies between the grid's steps; success[i] the shares of paths (0 to 1) that last with row i,
// one per rate, and spending_p10_lowest[i] the 10th percentile of their lowest yearly spending
// in first-year money; plan_rate and plan_row the plan's W / A in percent (0 when A is 0) and
// its stock share or volatility, found in "rates" and "rows" unless outside the grid; numbers
// in the form of the figures' JSON. With the plan's people, "lifetime_success" (after
// "spending_p10_lowest") adds each cell's chance that the money lasts as long as someone
// lives, in the same form.
QString MapJson(const stress::SuccessMap& map);

// A table for people: a line saying what it holds, then a line of the rates and a line per
// row (in rising order), each cell the percent of paths that last N years in whole percent,
// rounded down as the window's map labels it (100 only when every path lasts); the rates and
// rows in the regional percent format; the plan's own rate and row marked "*" and told below.
// With the plan's people (one or two, `people`), a second
// table of each cell's chance that the money lasts as long as someone lives, rounded down too.
QString MapTable(const stress::SuccessMap& map, int N, std::size_t people = 0);

// The map's progress on standard error while it is worked out, when standard error is a
// terminal (a person waiting), one line rewritten in place: "quimbly: working out the map:
// 57 of 231 cells"; the line is cleared when the object goes. Nothing for a script.
class MapProgress {
public:
    MapProgress();
    ~MapProgress();
    MapProgress(const MapProgress&) = delete;
    MapProgress& operator=(const MapProgress&) = delete;

    // The report to give the map's run (stress::RunControl::progress); empty when standard
    // error is no terminal.
    std::function<void(int, int)> Report();

private:
    bool shown_ = false;
    qsizetype width_ = 0;
};

} // namespace cli
