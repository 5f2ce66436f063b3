#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's figures in words, as the window shows them beside its chart and the
// command line prints them: one sentence each, in the regional formats.
//
// Plain C++ with no Qt.

#include <cstdint>
#include <string>

namespace fields {

// "10,000 paths"
std::string PathsSentence(std::int64_t paths);
// "Chance the money lasts 30 years: 63.40%"; `share` from 0 to 1.
std::string SuccessSentence(int N, double share);
// "Years it lasts (at most 30): 13 at the 10th, 24 at the 50th, 30 at the 90th percentile"
std::string YearsSentence(int N, int p10, int p50, int p90);
// "Safe withdrawal (lasts 30 years in 90.00% of paths): $28,971.81"; `targetPercent` in
// percent.
std::string SafeWithdrawalSentence(int N, double targetPercent, double safeWithdrawal);

// "1 year", "30 years".
std::string Years(int N);

} // namespace fields
