// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/FigureMeanings.h"

namespace fields {

// Each function builds a new string from a fixed sentence on every call, so a caller may change
// the text it gets without affecting the next caller.
std::string PathsMeaning() {
    return "How many futures the plan was run through, each with its own returns and inflation.";
}

// N stays the letter, not the plan's years, so one sentence serves every plan length.
std::string WindowsMeaning() {
    return "Each run of N consecutive years of the history is one retirement, started in the "
           "year named.";
}

std::string SuccessMeaning() {
    return "The share of those futures in which the money still has not run out after the "
           "plan's last year.";
}

// The wording speaks of anyone the money is meant for, so it fits a plan of one person and a plan
// of two.
std::string LifetimeMeaning() {
    return "The chance that the money lasts as long as anyone it is meant for is alive, with "
           "the lifetimes weighed by their chances.";
}

std::string AliveAfterMeaning() {
    return "The chance that someone the plan serves is still alive after its last year: the "
           "plan may be shorter than the lives it serves.";
}

// The three percentiles named here are the ones YearsSentence prints from its p10, p50 and p90, so
// a change to either should keep them matching.
std::string YearsMeaning() {
    return "How long the money lasts in a bad future (10th percentile), a middling one (50th) "
           "and a good one (90th).";
}

std::string SafeWithdrawalMeaning() {
    return "The largest first-year withdrawal, rising with prices, that lasts the plan's years "
           "in the target share of futures.";
}

std::string NeededAmountMeaning() {
    return "The smallest starting amount with which the plan's withdrawal lasts its years in "
           "the target share of futures.";
}

// The 10th and 50th named here are the two amounts LowestSpendingSentence takes.
std::string LowestSpendingMeaning() {
    return "The leanest year's spending in today's money, in a bad future (10th percentile) "
           "and a middling one (50th).";
}

std::string AverageSpendingMeaning() {
    return "The spending of an average year in today's money, in a middling future.";
}

std::string WorstStartMeaning() {
    return "The year whose retirement fared worst, and how many years its money lasted.";
}

} // namespace fields
