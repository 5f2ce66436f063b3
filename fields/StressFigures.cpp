// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/StressFigures.h"

#include "platform/regional/NumberFormats.h"

namespace fields {

namespace {

std::string Whole(double value) {
    const std::string text = regional::FormatGroupedWhole(value);
    return text.empty() ? "0" : text;
}

} // namespace

std::string Years(int N) {
    return std::to_string(N) + (N == 1 ? " year" : " years");
}

std::string PathsSentence(std::int64_t paths) {
    return Whole(static_cast<double>(paths)) + (paths == 1 ? " path" : " paths");
}

std::string SuccessSentence(int N, double share) {
    return "Chance the money lasts " + Years(N) + ": " + regional::FormatPercent(share * 100);
}

std::string YearsSentence(int N, int p10, int p50, int p90) {
    return "Years it lasts (at most " + std::to_string(N) + "): " + std::to_string(p10) +
           " at the 10th, " + std::to_string(p50) + " at the 50th, " + std::to_string(p90) +
           " at the 90th percentile";
}

std::string SafeWithdrawalSentence(int N, double targetPercent, double safeWithdrawal) {
    return "Safe withdrawal (lasts " + Years(N) + " in " + regional::FormatPercent(targetPercent) +
           " of paths): " + regional::FormatCurrency(safeWithdrawal);
}

} // namespace fields
