#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Plan files (NAME.qplan): every input of the Stress Test window in a small text file that a
// person can read and edit and a script can write.
//
// The file is one JSON object in UTF-8, written with four-space indents and its keys in the
// order below; numbers are JSON numbers in plain decimal notation, with the fewest digits that
// read back as the same double (never in the regional format):
//
//     {
//         "format": "quimbly-plan",
//         "version": 2,
//         "A": 1000000,
//         "W": 40000,
//         "R": 6,
//         "I": 3,
//         "N": 30,
//         "source": "history",
//         "sigma": 12,
//         "paths": 10000,
//         "seed": 1,
//         "returns_file": "",
//         "from": 1926,
//         "to": 2022,
//         "bootstrap": 10,
//         "stocks": 60,
//         "stocks_end": 30,
//         "fee": 0.25,
//         "target": 90,
//         "rule": "cape",
//         "cape_a": 1.5,
//         "cape_b": 0.5,
//         "floor": 30000,
//         "ceiling": 0,
//         "people": [
//             {
//                 "age": 65,
//                 "mode": 88,
//                 "dispersion": 10
//             },
//             {
//                 "age": 63,
//                 "mode": 91.5,
//                 "dispersion": 9
//             }
//         ],
//         "income": [
//             {
//                 "name": "Pension",
//                 "amount": 18000,
//                 "first_year": 8,
//                 "last_year": 30,
//                 "rises_with_prices": true
//             },
//             {
//                 "name": "Social Security",
//                 "kind": "benefit",
//                 "amount": 24000,
//                 "full_retirement_age": 67,
//                 "claim_age": 70,
//                 "person": 2
//             }
//         ]
//     }
//
// Versions. Version 2 adds the people and the benefit items (Social Security by claiming age).
// Version 3 adds the rules "cape" and "ninetyfive" with the CAPE-based rule's "cape_a" and
// "cape_b", a glide path's "stocks_end", a range of years ("from", "to"), a resampled history
// ("bootstrap"), and "amount_as_paid" in an income item: true when its amount is what is paid
// in its first year rather than first-year money (IncomeSchedule.h); every ordinary item of a
// plan of version 3 says it (after "rises_with_prices"). Each of version 3's numbers is
// written only where the plan has it (cape_a and cape_b with the rule "cape", or when not at
// their defaults). A plan is written as the oldest version that holds it: without any of
// these, people or benefits as version 1, exactly as before, so a plan saved again stays the
// same bytes and an older Quimbly still reads it; with people or benefits alone as version 2.
// An older Quimbly refuses a newer version by name, never half-read, never misreading an
// amount as paid for first-year money.
//
// Required: "format" (exactly "quimbly-plan") and "version" (a whole number; 1 to 3 are read,
// a larger one is a newer plan and is refused whole, never half-read). Every other key may be
// left out and then takes its default (PlanInputs), so {"format": "quimbly-plan", "version":
// 1, "W": 40000} is a plan. In an income item "name", "amount", "first_year" and "last_year"
// are required, "rises_with_prices" defaults to true and "amount_as_paid" (version 3) to
// false; in a benefit item ("kind":
// "benefit") "name", "amount" and "claim_age" are required, "full_retirement_age" defaults to
// 67 and "person" to 1; in a person "age" is required, "mode" defaults to 88 and "dispersion"
// to 10. A key that the file's version does not define is refused, so a misspelt key never
// leaves its field at the default unnoticed; so is a key that an object gives twice (a person
// reads the first, a JSON reader keeps the last).
//
// What a plan may hold:
// - A, W, R, I, N, sigma, paths, seed, stocks, fee, target: the ranges of the window's fields
//   (fields/StressFields.h), their whole numbers whole and no more decimals than their masks;
// - floor and ceiling: amounts like W (0 to 9999999999.99, 0: none); under a rule that takes
//   them, the floor not above the ceiling when both are set;
// - source: "lognormal", "history" or "file"; returns_file: the returns file's path, required
//   (not empty) with "file"; a relative path is taken from the plan file's folder. At most
//   MaxPathBytes bytes and no NUL;
// - rule: "same", "percent", "guardrails" or "resolve", and in version 3 "cape" or
//   "ninetyfive";
// - version 3: cape_a and cape_b 0 to 9.99 with at most 2 decimals (defaults 1.5 and 0.5);
//   stocks_end a whole 0 to 100 (none: the stock share all along); from and to whole years 0
//   to 9999, from not after to (whether the table has them is known when it is read: the
//   plan then does not run, saying so); bootstrap a whole 1 to 50, not with "lognormal";
// - people (version 2): at most two; age, mode and dispersion in the ranges of
//   fields::LifetimeFields (a whole age from 20 to 110, the modal age at death 50.0 to 120.0,
//   the dispersion 1.0 to 20.0);
// - income: at most MaxIncomeItems items; a name of 1 to MaxIncomeNameLength characters, not
//   blank and without control characters; an amount like A but may be negative (an expense,
//   down to -999999999.99); first_year and last_year whole, 1 to N, first_year <= last_year.
//   A benefit item (version 2): a name as above, the amount at full retirement age from 0
//   like A, full_retirement_age 65 to 67, claim_age 62 to 70, person 1 or 2 and one of the
//   plan's people.
// A file is at most MaxPlanFileBytes long and must be a regular file; a UTF-8 byte order mark
// before the object is passed over.
//
// Errors are PlanErrors whose message names the file and the field, with a number as the
// file writes it, e.g.
//     Cannot read plan file "old.qplan": "fee" 12 is out of range; give a number from 0.00
//     to 9.99 with at most 2 decimals
// Writing goes through the program's one safe-write routine (whole or not at all); its errors
// read "Cannot write file "NAME": REASON".

#include "plan/PlanInputs.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace plan {

inline constexpr const char* PlanFormatName = "quimbly-plan";
// The newest version this Quimbly reads and writes; a plan is written as the oldest version
// that holds it (PlanVersionOf, PlanFields.h).
inline constexpr int PlanVersion = 3;
inline constexpr const char* PlanFileSuffix = "qplan";
// Far more than a plan with every income item at its longest name takes.
inline constexpr std::int64_t MaxPlanFileBytes = std::int64_t{1} << 20;
inline constexpr std::size_t MaxPathBytes = 4096;

// A plan that cannot be read or written; what() is the message the user reads (UTF-8).
class PlanError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a plan file. Bounded: a regular file only (a FIFO or a device is refused without
// waiting on it), at most MaxPlanFileBytes. A relative returns_file comes back as a path from
// the plan file's folder. Throws PlanError.
PlanInputs ReadPlan(const QString& path);

// Reads the bytes of a plan file; `name` names it in messages. The returns file's path is
// given back as written. Throws PlanError.
PlanInputs ParsePlan(const QByteArray& bytes, const QString& name);

// The text of a plan file holding `inputs`, as WritePlan writes it; the inputs are not
// checked (see PlanFault), so the window's own "last inputs" can be kept whatever they are.
QByteArray PlanBytes(const PlanInputs& inputs);

// What in `inputs` a plan file could not hold, in the words of a read error's reason
// ("\"fee\" 12 is out of range; give ..."); empty when nothing.
std::string PlanFault(const PlanInputs& inputs);

// Writes a plan file, whole or not at all. Inputs that the file could not hold (PlanFault)
// are refused before anything is written, so every plan written can be read again. Throws
// PlanError ("Cannot write file "NAME": REASON").
void WritePlan(const QString& path, const PlanInputs& inputs);

} // namespace plan
