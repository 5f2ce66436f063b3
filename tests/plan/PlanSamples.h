#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Plans for the plan file's tests: every field away from its default, so a field that the
// writer or the reader drops comes back as the default and shows.

#include "plan/PlanFile.h"
#include "plan/PlanInputs.h"

#include <QByteArray>
#include <QString>

#include <string>

namespace plan_tests {

// The message of reading `bytes` as a plan file named `name`; empty when it reads.
inline std::string ParseError(const QByteArray& bytes, const QString& name = "bad.qplan") {
    try {
        plan::ParsePlan(bytes, name);
    } catch (const plan::PlanError& e) {
        return e.what();
    }
    return {};
}

// A full plan with the given source and rule; `variant` moves every figure a little, so two
// plans of the table never hold the same numbers.
inline plan::PlanInputs FullPlan(plan::SourceKind source, plan::SpendingRule rule, int variant) {
    plan::PlanInputs p;
    p.A = 1234567.89 + variant;
    p.W = 45678.9 + variant;
    p.R = 6.25;
    p.I = -1.5;
    p.N = 30 + variant;
    p.source = source;
    p.sigma = 15.5;
    p.paths = 123456 + variant;
    p.seed = 987654321 - static_cast<unsigned>(variant);
    p.returnsFile = "/srv/Rückläufe/returns " + std::to_string(variant) + ".csv";
    p.stockShare = 60;
    p.feePercent = 0.25;
    p.targetPercent = 87.5;
    p.rule = rule;
    p.floor = 30000.01;
    p.ceiling = 99999.99;
    p.income = {
        {"Rente für Käthe – 年金", 18000.5, 8, p.N, true},
        {"New roof", -25000, 5, 5, false},
        {"Part-time \"consulting\" \\ A&B", 0.1, 1, 3, false},
    };
    return p;
}

// The bytes of a file: the opening of a version 1 plan followed by `rest` (the other members
// and the closing brace).
inline QByteArray Plan(const char* rest) {
    return QByteArray(R"({"format": "quimbly-plan", "version": 1)") + rest;
}

} // namespace plan_tests
