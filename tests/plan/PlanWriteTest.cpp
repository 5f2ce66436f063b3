// SPDX-License-Identifier: GPL-3.0-or-later
// A plan is written whole or not at all, through the program's one safe-write routine; a
// failure gives its reason, and inputs that a plan file could not hold are refused before
// anything is written, so every plan written opens again.

#include "plan/PlanFile.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"
#include "tests/plan/PlanSamples.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <optional>
#include <string>

using plan::PlanInputs;
using plan_tests::FullPlan;

namespace {

// Runs WritePlan and returns the message of the PlanError it throws, or an empty string when the
// write succeeds, so each check compares one string; any other exception type passes through to
// the test.
std::string WriteError(const QString& path, const PlanInputs& inputs) {
    try {
        plan::WritePlan(path, inputs);
    } catch (const plan::PlanError& e) {
        return e.what();
    }
    return {};
}

// Reads a whole file; a failed open is recorded as a test failure but does not stop the test, and
// the empty result then fails the comparison that follows.
QByteArray Contents(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

// Each test gets its own scoped working folder and the same full plan with a history source and
// the Resolve rule.
class PlanWrite : public ::testing::Test {
protected:
    testing_support::ScopedWorkDir dir;
    const PlanInputs inputs = FullPlan(plan::SourceKind::History, plan::SpendingRule::Resolve, 0);
};

TEST_F(PlanWrite, AFailureGivesTheReasonAndLeavesNothingBehind) {
    // Permissions do not stop the superuser; a read-only file system stops everyone.
    const bool root = ::geteuid() == 0;
    const QString locked = dir.file("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    std::optional<testing_support::SmallFileSystem> fs;
    // A root user can write through permission bits, so a 16 KiB tmpfs is mounted read-only over
    // the folder instead.
    if (root) {
        fs.emplace(locked, "ro,size=16k");
        ASSERT_TRUE(fs->Mounted()) << "mounting a small tmpfs failed";
    } else {
        // Without write permission on the folder, creating any file in it fails.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    }
    const QString folder = dir.file("plan.qplan");
    // A directory named like the plan file, so writing to that path hits "Is a directory".
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        std::string reason;
    } cases[] = {
        {folder, "Is a directory"},
        {locked + "/plan.qplan", root ? "Read-only file system" : "Permission denied"},
        {dir.file("no such folder/plan.qplan"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The reason is the system's error text after the fixed prefix and the quoted path, e.g.
        // "Cannot write file \"<path>\": No such file or directory".
        EXPECT_EQ(WriteError(c.path, inputs),
                  "Cannot write file \"" + c.path.toStdString() + "\": " + c.reason);
        // No partial or temporary file is left beside the target; for the missing folder, the
        // listing of a folder that does not exist is empty too.
        EXPECT_EQ(QFileInfo(c.path).dir().entryList(QDir::Files), QStringList{});
    }
    // Gives the owner write permission back before the test ends.
    if (!root)
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A valid plan is written first; each bad input after it must be refused with the reason PlanFault
// gives, leaving those bytes untouched.
TEST_F(PlanWrite, InputsNoPlanCouldHoldAreRefusedAndTheEarlierFileKept) {
    const QString name = dir.file("plan.qplan");
    ASSERT_EQ(WriteError(name, inputs), "");
    const QByteArray earlier = Contents(name);

    PlanInputs tooHighFee = inputs;
    tooHighFee.feePercent = 12;
    PlanInputs notANumber = inputs;
    // NaN fails every range comparison, and the message prints it as "nan".
    notANumber.A = std::nan("");
    PlanInputs yearPastN = inputs;
    yearPastN.N = 4; // the items still reach year 30
    PlanInputs backwards = inputs;
    // Swapping gives first year 3 and last year 1; the message counts items from 1, so index 2 is
    // "income item 3".
    std::swap(backwards.income[2].firstYear, backwards.income[2].lastYear);
    PlanInputs notUtf8 = inputs;
    // The byte 0xE4 followed by ASCII letters is not a valid UTF-8 sequence.
    notUtf8.income[0].name = "K\xE4the";
    PlanInputs noPath = inputs;
    noPath.source = plan::SourceKind::File;
    noPath.returnsFile.clear();
    PlanInputs unknownRule = inputs;
    // 9 is cast straight into the enum; the expected message says it matches none of the rules.
    unknownRule.rule = static_cast<plan::SpendingRule>(9);
    PlanInputs tooMany = inputs;
    // Pads with copies of item 1 to one past the limit; the expected text gives 101 items against
    // 100.
    tooMany.income.resize(plan::MaxIncomeItems + 1, inputs.income[1]);
    const struct {
        const char* what;
        const PlanInputs& inputs;
        std::string reason;
    } cases[] = {
        {"fee", tooHighFee,
         R"("fee" 12 is out of range; give a number from 0.00 to 9.99 with at most 2 decimals)"},
        {"A not a number", notANumber,
         R"("A" nan is out of range; give a number from 0.00 to 9999999999.99 with at most 2 decimals)"},
        {"year past N", yearPastN,
         R"(income item 1: "first_year" 8 is out of range; give a whole number from 1 to 4, the plan's "N")"},
        {"first after last", backwards, R"(income item 3: "first_year" 3 is after "last_year" 1)"},
        {"name not UTF-8", notUtf8, R"(income item 1: "name" is not UTF-8)"},
        {"file without a path", noPath,
         R"("returns_file" is empty; the source "file" needs the returns file's path)"},
        {"rule", unknownRule, R"("rule" is none of the spending rules)"},
        {"too many items", tooMany, R"("income" has 101 items; a plan holds at most 100)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // PlanFault gives the bare reason; WritePlan adds the file prefix to the same text.
        EXPECT_EQ(plan::PlanFault(c.inputs), c.reason);
        EXPECT_EQ(WriteError(name, c.inputs),
                  "Cannot write file \"" + name.toStdString() + "\": " + c.reason);
        EXPECT_EQ(Contents(name), earlier);
    }
    // Only the plan file remains, so no refused write left a temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"plan.qplan"});
    // The unchanged inputs have no fault, so each refusal above comes from its one altered field.
    EXPECT_EQ(plan::PlanFault(inputs), "");
}

} // namespace
