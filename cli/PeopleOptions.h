#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// quimbly stress --age X [--age2 X] [--mode M] [--dispersion B] [--mode2 M] [--dispersion2 B]
//                [--fra Y] [--social-security AMOUNT:CLAIM_AGE[:2]]...
// The plan's people (their ages and Gompertz's parameters) and its Social Security benefits by
// claiming age, as the Stress Test window's "People" group and income table and plan files
// take them.
//
// Over a plan each option replaces its field of the plan's people (--age2 adds a second person
// to a plan of one); --social-security, given at all, replaces the plan's benefit items (its
// other items stay), and --fra sets the full retirement age of every benefit item. The second
// person's options need a first person, and every one of them, --fra and --social-security
// need someone (--age, or a plan's people); a benefit of person 2 needs a second person.

#include "plan/PlanInputs.h"

#include <QCommandLineParser>

namespace cli {

void AddPeopleOptions(QCommandLineParser& parser);

// Puts the options over `inputs`' people and benefit items. Throws UsageProblem naming the
// option for a value out of its range, a malformed item or an option without the person it
// needs.
void ResolvePeople(const QCommandLineParser& parser, plan::PlanInputs& inputs);

// Replaces the items of one kind (benefits or the others) of `items` with `replacement`,
// keeping the others; the ordinary items come first. Throws UsageProblem when the two kinds
// together are more than a plan holds.
void ReplaceItems(std::vector<stress::IncomeItem>& items,
                  std::vector<stress::IncomeItem> replacement, bool benefits);

} // namespace cli
