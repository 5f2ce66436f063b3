#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's figures in words, as the window shows them beside its chart and the
// command line prints them: one sentence each, in the regional formats.
//
// Plain C++ with no Qt.

#include "stress/StressModel.h"
#include "stress/SuccessMap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fields {

// "10,000 paths"
std::string PathsSentence(std::int64_t paths);
// The same in the words a window uses for what the paths are: "123 retirements" for a
// history's (each a start year), "10,000 simulated paths" for the model's.
std::string PathsSentence(std::int64_t paths, bool history);
// "Chance the money lasts 30 years: 63.40%"; `share` from 0 to 1.
std::string SuccessSentence(int N, double share);
// With one or two people (`people`): "Chance the money lasts as long as you live: 87.65%", or
// "... as long as either of you lives: ..."; `share` from 0 to 1.
std::string LifetimeSentence(std::size_t people, double share);
// "Chance of living past year 30: 14.70%", or "Chance either of you lives past year 30: ...".
std::string AliveAfterSentence(std::size_t people, int N, double share);
// "Years it lasts (at most 30): 13 at the 10th, 24 at the 50th, 30 at the 90th percentile"
std::string YearsSentence(int N, int p10, int p50, int p90);
// "Safe withdrawal (lasts 30 years in 90.00% of paths): $28,971.81"; `targetPercent` in
// percent. A spending rule that defines no safe withdrawal: "...: —".
std::string SafeWithdrawalSentence(int N, double targetPercent,
                                   std::optional<double> safeWithdrawal);

// "Needed starting amount (lasts 30 years in 90.00% of paths): $1,234,567.89", or "...: —".
std::string NeededAmountSentence(int N, double targetPercent, std::optional<double> neededAmount);
// "Lowest yearly spending in first-year money: $31,200.00 at the 10th, $38,000.00 at the 50th
// percentile"
std::string LowestSpendingSentence(double p10, double median);
// "Average yearly spending in first-year money: $40,100.00 at the 50th percentile"
std::string AverageSpendingSentence(double median);
// "123 retirements starting 1871 to 1993"
std::string WindowsSentence(std::int64_t windows, int firstStart, int lastStart);
// The first and last year of a range of a table's years.
struct YearSpan {
    int first = 0;
    int last = 0;
};
// "The history has 152 years; the years must be at most 152."; of a range of its years, "The
// history from 1990 to 2022 has 33 years; the years must be at most 33."
std::string HistoryYearsProblem(std::size_t rows, std::optional<YearSpan> range = std::nullopt);
// "The returns file has 20 years; 30 are needed.", "The returns file from 1990 to 2009 has 20
// years; 30 are needed."
std::string ReturnsFileYearsProblem(std::size_t rows, int N,
                                    std::optional<YearSpan> range = std::nullopt);
// Too few of a table's years in a row for the CAPE-based rule's windows (`withCape`: only
// years with a CAPE count) or for a resampled block (`block`): "The history has at most 142
// years in a row with a CAPE; 150 are needed.", "The returns file from 2015 to 2020 has 6
// years; a resampled block of 10 years needs 10."
std::string SpanYearsProblem(bool history, std::int64_t longest, bool withCape, int needed,
                             bool block, std::optional<YearSpan> range = std::nullopt);
// "Worst start: 1966, lasting 25 years with this withdrawal" (the first spending rule), "...
// with this spending rule" (the others).
std::string WorstStartSentence(int worstStart, int worstYears,
                               stress::SpendingRule rule = stress::SpendingRule::Same);

// The table of a historical source's windows for spreadsheets: a header, then per window its
// start year, the years it lasted, its lowest and ending balance and its largest withdrawal
// in first-year money, plain decimals to the cent (the largest withdrawal empty under a rule
// that has none), CR LF line ends.
std::string WindowsCsv(const std::vector<stress::WindowFigures>& windows);

// A cell of the map of what survives: the share (0 to 1) of paths that last as a whole
// percent, never rounded up to a share of paths that did not last ("96" for 0.9675).
std::string MapCellText(double share);

// Why a map of `paths` paths of N years is not worked out, after its subject ("The map",
// "--map"): "would work out 6,930,000,000 path-years (231 cells of 1,000,000 paths of 30
// years); a map works out at most 1,000,000,000"; empty when it is within the cap. `cells`:
// the map's (stress::MapCells of the plan: the grid's, and the plan's own column and row).
std::string MapWorkProblem(std::int64_t paths, int N, std::int64_t cells = stress::MapCells());

// "1 year", "30 years".
std::string Years(int N);

} // namespace fields
