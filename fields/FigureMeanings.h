#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What each of the stress test's figures means, one plain sentence each: the words beside a
// figure wherever it is shown, in a window's tooltip as on the plan's report.
//
// Plain C++ with no Qt.

#include <string>

namespace fields {

std::string PathsMeaning();
std::string WindowsMeaning();
std::string SuccessMeaning();
std::string LifetimeMeaning();
std::string AliveAfterMeaning();
std::string YearsMeaning();
std::string SafeWithdrawalMeaning();
std::string NeededAmountMeaning();
std::string LowestSpendingMeaning();
std::string AverageSpendingMeaning();
std::string WorstStartMeaning();

} // namespace fields
