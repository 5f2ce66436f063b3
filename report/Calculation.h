#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The Calculate command's steps from the four givens to the finished report, shared by the
// input dialog and the command line: the givens into the record, the growth factors, the
// question's solver, the captions, then the report. Whoever runs them reads the givens,
// tells the user what the steps have to say, and shows or saves the report.

#include "calc/DrawdownCase.h"
#include "platform/reporting/ReportFile.h"
#include "platform/reporting/ReportWriter.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace report {

// What the years solver has the user told when it reaches its cap; the command goes on with
// N = 1000.
inline constexpr char YearCapMessage[] = "Amount essentially lasts forever.";
// What question 3 has the user told when no rate is found; the command ends there.
inline constexpr char NoRateMessage[] = "No rate of return could be found for these values.";

struct CalculationHooks {
    // The current description of a quantity, read when the captions are copied.
    std::function<QString(TQuantity)> Caption;
    // Each is given its message; both are required.
    std::function<void(const QString& message)> YearCap;
    std::function<void(const QString& message)> NoRate;
};

// How the report leaves `Calculate`: saved to the writer's file as well, or only handed back.
enum class ReportOutput { File, Memory };

// Stores the givens (fields 1 to 4 of the record's question) in the record one by one, sets
// the growth factors the question needs, solves it, copies the captions, and writes the
// report with `writer`, whose events must be connected to the report (ConnectReportEvents)
// over this record. Returns the report, or nothing when question 3 found no rate (the user
// has been told, the record keeps its earlier rate and no report is written).
//
// An error anywhere ends the steps where it happens and goes on to the caller; what was
// stored in the record until then stays.
std::optional<reporting::ReportDocument>
Calculate(TDrawdownCase& drawdownCase, const std::array<double, 4>& givens,
          const CalculationHooks& hooks, reporting::ReportWriter& writer, ReportOutput output);

} // namespace report
