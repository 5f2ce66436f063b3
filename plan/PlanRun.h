#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the stress model runs for a plan: its amounts and years, how it spends (the rule with
// its floor and ceiling) and what else comes in or goes out, where the growth comes from, the
// stock share, the fee and the target. The one place where a plan is put to the model, so
// that the Stress Test window, the command line and the comparison of plans run the same
// paths for the same plan.

#include "plan/PlanFile.h"
#include "plan/PlanInputs.h"
#include "stress/ReturnsFile.h"
#include "stress/StressModel.h"
#include "stress/YearRange.h"

#include <string>

namespace plan {

struct RunInputs {
    stress::Plan plan;
    stress::Source source;
    double targetPercent = 90;
};

// A returns file that a plan names and that cannot be read (it has moved, or is no returns
// file, or is too short for the plan's years). what() names the file:
//     Cannot read returns file "/home/me/returns.csv": No such file or directory
class ReturnsFileProblem : public PlanError {
public:
    ReturnsFileProblem(const std::string& path, const std::string& reason);
    const std::string& path() const { return path_; }     // UTF-8, as the plan gives it
    const std::string& reason() const { return reason_; } // the reader's own words

private:
    std::string path_;
    std::string reason_;
};

// The model's inputs for a plan. The lognormal source takes sigma, paths and seed; the history
// the built-in table (stress::UsHistory()); a file source reads inputs.returnsFile (as ReadPlan
// gives it: a relative path is taken from the process's folder), named in captions by its file
// name. A historical source keeps only the rows of the plan's range of years
// (stress/YearRange.h), and is resampled when the plan says so (with its paths and seed); the
// lognormal model uses neither. Throws ReturnsFileProblem when that file cannot be read, and
// PlanError when the range is not within the table ("The history has the years 1871 to 2022;
// 1850 is not among them."), when the CAPE-based rule has no table with the CAPE, or when the
// years kept are too few for a path ("The history has 152 years; the years must be at most
// 152.", "The returns file from 1990 to 2009 has 20 years; 30 are needed.", "The history has
// at most 142 years in a row with a CAPE; 150 are needed.", "The returns file has 6 years; a
// resampled block of 10 years needs 10."), so a plan that ToRun gives back has paths to run.
RunInputs ToRun(const PlanInputs& inputs);

// The same with the returns file's table already read (a window keeps the table it read
// rather than read it for every run); used for SourceKind::File, where inputs.returnsFile is
// not read. Throws PlanError as above.
RunInputs ToRun(const PlanInputs& inputs, const stress::ReturnsTable& returnsFile);

} // namespace plan
