// SPDX-License-Identifier: GPL-3.0-or-later
// A file that is not a plan, a newer plan, or a field of the wrong type or out of its range is
// refused whole, with a message that names the file and the field; reading never waits on a
// FIFO or a device, nor reads more than a plan may hold.

#include "plan/PlanFile.h"
#include "tests/common/TestSupport.h"
#include "tests/plan/PlanSamples.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

using plan_tests::ParseError;
using plan_tests::Plan;

namespace {

// The message of the error that reading the file at `path` throws; empty when none.
std::string ReadError(const QString& path) {
    // Only PlanError is caught; any other exception leaves the test, and gtest reports it as a
    // failure.
    try {
        plan::ReadPlan(path);
    } catch (const plan::PlanError& e) {
        return e.what();
    }
    // An empty result means the plan was read. Every case in OnlyARegularFileOfAPlansSizeIsRead
    // expects a message, so a read that succeeds shows there as a mismatch.
    return {};
}

// Builds a version 1 plan with `count` copies of one income item, putting the comma before each
// item but the first: Items(2) writes {...},{...}. Each item runs from year 1 to year 1, inside
// the default N of 1, so only the count decides the result: Items(101) is refused and Items(100)
// is read.
QByteArray Items(int count) {
    QByteArray items;
    for (int k = 0; k < count; ++k)
        items += QByteArray(k ? "," : "") +
                 R"({"name": "x", "amount": 1, "first_year": 1, "last_year": 1})";
    // Plan opens a version 1 plan; this adds the income array and the closing brace.
    return Plan(", \"income\": [" + items + "]}");
}

// Each case is parsed from memory as bad.qplan and must fail with the table's reason. The cases
// show the order of the checks: format before version, and version before any field. So version 4
// is refused as newer despite its unknown key and its string N.
TEST(PlanReadErrors, EachFaultNamesTheFileAndTheField) {
    // One message covers every value that is not a plan object: an array, and a format that is
    // missing, different or not a string.
    const std::string notAPlan = R"(it is not a plan file (its "format" is not "quimbly-plan"))";
    // The range of the money fields A, W, floor and ceiling; an income item's amount may go down
    // to -999999999.99 instead.
    const std::string amounts = "a number from 0.00 to 9999999999.99 with at most 2 decimals";
    // Numbers in messages are quoted as the file wrote them, such as 1E9, 4e4 and 0.0000001.
    // Over-long text is cut short: the 61-digit amount keeps 40 digits and ends in "…". A long key
    // ends in "...", and its control character is shown as \x07.
    const struct {
        const char* what;
        QByteArray bytes;
        std::string reason; // after "Cannot read plan file "bad.qplan": "
        bool whole = true;  // the whole reason, else its beginning
    } cases[] = {
        {"empty", "", "it is not a plan file (not JSON: ", false},
        {"a returns file", "year,return,inflation\n2001,5,2\n",
         "it is not a plan file (not JSON: ", false},
        {"Latin-1", Plan(", \"income\": [{\"name\": \"K\xE4the\"}]}"),
         "it is not a plan file (not UTF-8 text)"},
        {"an array", "[1, 2]", notAPlan},
        {"no format", R"({"version": 1})", notAPlan},
        {"another format", R"({"format": "quimbly-report", "version": 1})", notAPlan},
        {"format not a string", R"({"format": 1, "version": 1})", notAPlan},
        {"no version", R"({"format": "quimbly-plan"})", R"("version" is missing)"},
        {"version a string", R"({"format": "quimbly-plan", "version": "1"})",
         R"("version" is a string, not a number)"},
        {"version 0.5", R"({"format": "quimbly-plan", "version": 0.5})",
         R"("version" 0.5 is no plan version; this Quimbly reads 1 to 3)"},
        // A newer plan is refused as newer, never for the fields it adds.
        {"newer", R"({"format": "quimbly-plan", "version": 4, "wish": 1, "N": "x"})",
         "it is a plan of version 4; this Quimbly reads plans of versions 1 to 3 (a newer "
         "Quimbly wrote it)"},
        {"unknown key", Plan(R"(, "fees": 0.5})"), R"("fees" is not a field of a plan)"},
        {"unknown key quoted short", Plan(R"(, "\u0007a key far longer than any plan's": 1})"),
         R"("\x07a key far longer than a..." is not a field of a plan)"},
        {"number as string", Plan(R"(, "W": "40000"})"), R"("W" is a string, not a number)"},
        {"number as null", Plan(R"(, "A": null})"), R"("A" is null, not a number)"},
        {"A too large", Plan(R"(, "A": 10000000000})"),
         R"("A" 10000000000 is out of range; give )" + amounts},
        {"W three decimals", Plan(R"(, "W": 40000.005})"),
         R"("W" 40000.005 has more than 2 decimals; give )" + amounts},
        {"R below", Plan(R"(, "R": -10})"),
         R"("R" -10 is out of range; give a number from -9.99 to 99.99 with at most 2 decimals)"},
        {"I three decimals", Plan(R"(, "I": 2.125})"),
         R"("I" 2.125 has more than 2 decimals; give a number from -9.99 to 99.99 with at most 2 decimals)"},
        {"N zero", Plan(R"(, "N": 0})"),
         R"("N" 0 is out of range; give a whole number from 1 to 1000)"},
        {"N not whole", Plan(R"(, "N": 2.5})"),
         R"("N" 2.5 is not a whole number; give a whole number from 1 to 1000)"},
        {"sigma", Plan(R"(, "sigma": 100})"),
         R"("sigma" 100 is out of range; give a number from 0.00 to 99.99 with at most 2 decimals)"},
        {"paths", Plan(R"(, "paths": 999})"),
         R"("paths" 999 is out of range; give a whole number from 1000 to 1000000)"},
        {"seed", Plan(R"(, "seed": -1})"),
         R"("seed" -1 is out of range; give a whole number from 0 to 999999999)"},
        {"stocks", Plan(R"(, "stocks": 60.5})"),
         R"("stocks" 60.5 is not a whole number; give a whole number from 0 to 100)"},
        {"fee", Plan(R"(, "fee": 12})"),
         R"("fee" 12 is out of range; give a number from 0.00 to 9.99 with at most 2 decimals)"},
        {"fee tiny", Plan(R"(, "fee": 0.0000001})"),
         R"("fee" 0.0000001 has more than 2 decimals; give a number from 0.00 to 9.99 with at most 2 decimals)"},
        {"target", Plan(R"(, "target": 0.5})"),
         R"("target" 0.5 is out of range; give a number from 1.00 to 100.00 with at most 2 decimals)"},
        {"floor", Plan(R"(, "floor": -1})"), R"("floor" -1 is out of range; give )" + amounts},
        {"ceiling", Plan(R"(, "ceiling": 1e300})"),
         R"("ceiling" 1e300 is out of range; give )" + amounts},
        // The numbers as the file writes them, not as the nearest double shows.
        {"paths past a double's whole numbers", Plan(R"(, "paths": 9007199254740993})"),
         R"("paths" 9007199254740993 is out of range; give a whole number from 1000 to 1000000)"},
        {"paths not whole and below", Plan(R"(, "paths": 1.005})"),
         R"("paths" 1.005 is not a whole number; give a whole number from 1000 to 1000000)"},
        {"seed with an exponent", Plan(R"(, "seed": 1E9})"),
         R"("seed" 1E9 is out of range; give a whole number from 0 to 999999999)"},
        {"amount's long text cut short",
         Plan((R"(, "income": [{"name": "a", "amount": 1)" + QByteArray(60, '0') +
               R"(, "first_year": 1, "last_year": 1}]})")
                  .constData()),
         "income item 1: \"amount\" 1" + std::string(39, '0') +
             "\u2026 is out of range; give a number from -999999999.99 to 9999999999.99 with at "
             "most 2 decimals"},
        {"version past a double's whole numbers",
         R"({"format": "quimbly-plan", "version": 9007199254740993})",
         "it is a plan of version 9007199254740993; this Quimbly reads plans of versions 1 to 3 "
         "(a newer Quimbly wrote it)"},
        // A key given twice: the reader would keep the last, a person reads the first.
        {"fee twice", Plan(R"(, "fee": 0.25, "W": 40000, "fee": 5})"),
         R"("fee" is given twice; a field may be given once)"},
        {"fee twice, once escaped", Plan(R"(, "fee": 0.25, "fee": 5})"),
         R"("fee" is given twice; a field may be given once)"},
        {"version twice", R"({"format": "quimbly-plan", "version": 1, "version": 2})",
         R"("version" is given twice; a field may be given once)"},
        {"format twice", R"({"format": "quimbly-plan", "version": 1, "format": "quimbly-plan"})",
         R"("format" is given twice; a field may be given once)"},
        {"income twice", Plan(R"(, "income": [], "income": []})"),
         R"("income" is given twice; a field may be given once)"},
        {"an item's amount twice",
         Plan(R"(, "N": 5, "income": [{"name": "a", "amount": 1, "first_year": 1, "last_year": 1},
                                      {"name": "b", "amount": 1, "amount": 2, "first_year": 1,
                                       "last_year": 1}]})"),
         R"(income item 2: "amount" is given twice; a field may be given once)"},
        {"twice in an object of no plan", Plan(R"(, "note": {"a": 1, "a": 1}})"),
         R"("note": "a" is given twice; a field may be given once)"},
        // Floor and ceiling bound the rules but the first; the floor may not be above.
        {"floor above ceiling", Plan(R"(, "rule": "guardrails", "floor": 50000, "ceiling": 4e4})"),
         R"("floor" 50000 is above "ceiling" 4e4)"},
        {"floor above ceiling, percent",
         Plan(R"(, "ceiling": 30000.5, "rule": "percent", "floor": 30000.51})"),
         R"("floor" 30000.51 is above "ceiling" 30000.5)"},
        {"source unknown", Plan(R"(, "source": "monte carlo"})"),
         R"("source" "monte carlo" is none of "lognormal", "history", "file")"},
        {"source a number", Plan(R"(, "source": 1})"), R"("source" is a number, not a string)"},
        {"rule in capitals", Plan(R"(, "rule": "Same"})"),
         R"("rule" "Same" is none of "same", "percent", "guardrails", "resolve", "cape", "ninetyfive")"},
        {"rule null", Plan(R"(, "rule": null})"), R"("rule" is null, not a string)"},
        {"file without path", Plan(R"(, "source": "file"})"),
         R"("returns_file" is empty; the source "file" needs the returns file's path)"},
        {"path with NUL", Plan(R"(, "returns_file": "a\u0000b"})"),
         R"("returns_file" holds a NUL character)"},
        {"path lone surrogate", Plan(R"(, "returns_file": "\ud800.csv"})"),
         R"("returns_file" is not valid Unicode)"},
        {"path a boolean", Plan(R"(, "returns_file": true})"),
         R"("returns_file" is a boolean, not a string)"},
        {"income an object", Plan(R"(, "income": {}})"), R"("income" is an object, not an array)"},
        {"item a number", Plan(R"(, "income": [1]})"),
         "income item 1: it is a number, not an object"},
        {"item without name",
         Plan(R"(, "income": [{"amount": 1, "first_year": 1, "last_year": 1}]})"),
         R"(income item 1: "name" is missing)"},
        {"name empty",
         Plan(R"(, "income": [{"name": "", "amount": 1, "first_year": 1, "last_year": 1}]})"),
         R"(income item 1: "name" is empty)"},
        {"name blank",
         Plan(R"(, "income": [{"name": "   ", "amount": 1, "first_year": 1, "last_year": 1}]})"),
         R"(income item 1: "name" is empty)"},
        {"name too long",
         Plan((R"(, "income": [{"name": ")" + QString(101, QChar(0xE4)).toUtf8() +
               R"(", "amount": 1, "first_year": 1, "last_year": 1}]})")
                  .constData()),
         R"(income item 1: "name" is longer than 100 characters)"},
        {"name with newline",
         Plan(R"(, "income": [{"name": "a\nb", "amount": 1, "first_year": 1, "last_year": 1}]})"),
         R"(income item 1: "name" holds a control character)"},
        {"name a number",
         Plan(R"(, "income": [{"name": 5, "amount": 1, "first_year": 1, "last_year": 1}]})"),
         R"(income item 1: "name" is a number, not a string)"},
        {"amount missing", Plan(R"(, "income": [{"name": "a", "first_year": 1, "last_year": 1}]})"),
         R"(income item 1: "amount" is missing)"},
        {"amount a string",
         Plan(R"(, "income": [{"name": "a", "amount": "x", "first_year": 1, "last_year": 1}]})"),
         R"(income item 1: "amount" is a string, not a number)"},
        {"amount too low",
         Plan(
             R"(, "income": [{"name": "a", "amount": -1000000000, "first_year": 1, "last_year": 1}]})"),
         R"(income item 1: "amount" -1000000000 is out of range; give a number from -999999999.99 to 9999999999.99 with at most 2 decimals)"},
        {"amount three decimals",
         Plan(R"(, "income": [{"name": "a", "amount": 1.001, "first_year": 1, "last_year": 1}]})"),
         R"(income item 1: "amount" 1.001 has more than 2 decimals; give a number from -999999999.99 to 9999999999.99 with at most 2 decimals)"},
        {"first year 0",
         Plan(
             R"(, "N": 30, "income": [{"name": "a", "amount": 1, "first_year": 0, "last_year": 1}]})"),
         R"(income item 1: "first_year" 0 is out of range; give a whole number from 1 to 30, the plan's "N")"},
        {"last year past N",
         Plan(
             R"(, "income": [{"name": "a", "amount": 1, "first_year": 1, "last_year": 31}], "N": 30})"),
         R"(income item 1: "last_year" 31 is out of range; give a whole number from 1 to 30, the plan's "N")"},
        {"last year past the default N",
         Plan(R"(, "income": [{"name": "a", "amount": 1, "first_year": 1, "last_year": 2}]})"),
         R"(income item 1: "last_year" 2 is out of range; give a whole number from 1 to 1, the plan's "N")"},
        {"year not whole",
         Plan(
             R"(, "N": 30, "income": [{"name": "a", "amount": 1, "first_year": 1.5, "last_year": 2}]})"),
         R"(income item 1: "first_year" 1.5 is not a whole number; give a whole number from 1 to 30, the plan's "N")"},
        {"first after last",
         Plan(
             R"(, "N": 30, "income": [{"name": "a", "amount": 1, "first_year": 5, "last_year": 3}]})"),
         R"(income item 1: "first_year" 5 is after "last_year" 3)"},
        {"rises a string",
         Plan(
             R"(, "income": [{"name": "a", "amount": 1, "first_year": 1, "last_year": 1, "rises_with_prices": "yes"}]})"),
         R"(income item 1: "rises_with_prices" is a string, not a boolean)"},
        {"item unknown key",
         Plan(
             R"(, "income": [{"name": "a", "amount": 1, "first_year": 1, "last_year": 1, "note": ""}]})"),
         R"(income item 1: "note" is not a field of an income item)"},
        {"second item counted",
         Plan(
             R"(, "income": [{"name": "a", "amount": 1, "first_year": 1, "last_year": 1}, {"name": "b"}]})"),
         R"(income item 2: "amount" is missing)"},
        {"too many items", Items(101), R"("income" has 101 items; a plan holds at most 100)"},
        {"larger than a plan", Plan(", \"A\": 1") + QByteArray(1 << 20, ' ') + "}",
         "the file is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ParseError reads the bytes as bad.qplan and returns the message, which is empty when the
        // read succeeds.
        const std::string message = ParseError(c.bytes);
        const std::string expected = "Cannot read plan file \"bad.qplan\": " + c.reason;
        // For the not-JSON cases only the start is fixed, since the rest is the JSON parser's own
        // account of the fault. If the message is shorter than the expected start, substr returns
        // the whole message and the comparison fails rather than throwing.
        if (c.whole)
            EXPECT_EQ(message, expected);
        else
            EXPECT_EQ(message.substr(0, expected.size()), expected) << message;
    }
    // 100 items, one fewer than the 101 refused above, are read.
    EXPECT_TRUE(ParseError(Items(100)).empty());
    // Unused under the first rule, as the window keeps them; a ceiling of 0 is none.
    EXPECT_EQ(ParseError(Plan(R"(, "rule": "same", "floor": 50000, "ceiling": 40000})")), "");
    // Under resolve a ceiling of 0 means no ceiling, so a floor of 50000 stands alone.
    EXPECT_EQ(ParseError(Plan(R"(, "rule": "resolve", "floor": 50000, "ceiling": 0})")), "");
    // A floor equal to its ceiling is taken; only a floor strictly above the ceiling is refused,
    // as 30000.51 against 30000.5 is in the table.
    EXPECT_EQ(ParseError(Plan(R"(, "rule": "resolve", "floor": 40000, "ceiling": 40000})")), "");
}

// gtest makes a new fixture object for each test, so each test has its own ScopedWorkDir.
class PlanFileKinds : public ::testing::Test {
protected:
    testing_support::ScopedWorkDir dir;
};

// Each path must be refused for what it is, before any plan text is read: a FIFO, a device, a
// folder, files over 1 MiB, and a missing file.
TEST_F(PlanFileKinds, OnlyARegularFileOfAPlansSizeIsRead) {
    const QString fifo = dir.file("fifo.qplan");
    // A FIFO with no writer. Opening it for reading without O_NONBLOCK would block, so the reader
    // must tell what it is before reading it. Mode 0600 lets only the owner open it.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString huge = dir.file("huge.qplan");
    {
        // Sparse: its size is all the reader may look at before refusing it.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 2^34 bytes is 16 GiB. The qint64 makes the shift 64-bit, since 1 << 34 overflows an int.
        ASSERT_TRUE(file.resize(qint64{1} << 34));
    }
    const QString justOver = dir.file("over.qplan");
    {
        QFile file(justOver);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Plan("}") padded with spaces to one byte past 1 MiB. If Plan("}") is s bytes, the
        // padding is 2^20 - s + 1, so the total is 2^20 + 1. This file sits right at the limit's
        // edge, while the huge file only shows that the size is checked at all.
        ASSERT_TRUE(file.write(Plan("}") + QByteArray((1 << 20) - Plan("}").size() + 1, ' ')));
    }
    // /dev/zero is a character device whose reads never end, and the folder is the work folder
    // itself. The missing file's reason is the system's text for a file that does not exist.
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {fifo, "it is not a regular file"}, // a FIFO with no writer: never waited on
        {"/dev/zero", "it is not a regular file"},
        {dir.path(), "it is a folder, not a file"},
        {huge, "the file is larger than 1 MiB"},
        {justOver, "the file is larger than 1 MiB"},
        {dir.file("missing.qplan"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Here the message names the path as it was given, not bad.qplan.
        EXPECT_EQ(ReadError(c.path),
                  "Cannot read plan file \"" + c.path.toStdString() + "\": " + c.reason);
    }
}

} // namespace
