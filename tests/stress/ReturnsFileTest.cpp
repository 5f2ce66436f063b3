// SPDX-License-Identifier: GPL-3.0-or-later
// The returns reader takes any file a user hands it: every limit holds at its bound and refuses
// one past it, quickly and with the line, and no file can block it or make it read without end.

#include "stress/ReturnsFile.h"
#include "tests/common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <sstream>
#include <string>

namespace {

using stress::ReadReturns;
using stress::ReadReturnsFile;
using stress::ReturnsFileError;
using testing_support::ScopedWorkDir;

// The message of the error reading `text` gives; empty when it reads.
std::string ReadError(const std::string& text, int yearsNeeded = 1) {
    // ReadError catches only ReturnsFileError, so any other exception escapes and fails the test.
    // Returning an empty string when nothing is thrown lets a case expect "" for a file that
    // reads.
    std::istringstream in(text);
    try {
        ReadReturns(in, yearsNeeded);
    } catch (const ReturnsFileError& e) {
        return e.what();
    }
    return {};
}

// FileError is the same for a path, with one year needed. The messages expected from it carry no
// "Line" prefix.
std::string FileError(const std::string& fileName) {
    try {
        ReadReturnsFile(fileName, 1);
    } catch (const ReturnsFileError& e) {
        return e.what();
    }
    return {};
}

// `count` consecutive years from 1, each with the same return and inflation.
std::string Years(std::size_t count, const char* rates = "5,2") {
    // The reserve is only a capacity hint: with the default rates, the longest row "1000000,5,2\n"
    // is 7 + 5 = 12 characters.
    std::string text;
    text.reserve(count * 12);
    // Years start at 1 and rise by one, because a year that does not follow the one before is
    // refused.
    for (std::size_t k = 1; k <= count; ++k)
        text += std::to_string(k) + ',' + rates + '\n';
    return text;
}

TEST(ReturnsFileLimits, EachHoldsAtItsBoundAndRefusesPastIt) {
    // "1990,5," is 7 characters and the final "2" is one more, so this line is exactly
    // MaxReturnsLineLength long without its newline. One more space passes the bound. The spaces
    // around the inflation are taken, since the "longest line" case reads.
    const std::string longest(stress::MaxReturnsLineLength - 8, ' ');
    // The cases also pin these rules. Bounds on returns and inflation are inclusive above and
    // exclusive at -100. A line with no newline still fails on its length. The year after the
    // largest int must not wrap around to the smallest. A bad field is quoted to 24 characters and
    // then "...". Control characters are quoted as \xHH.
    const struct {
        const char* what;
        std::string text;
        std::string error; // empty: read
    } cases[] = {
        {"longest line", "1990,5," + longest + "2\n", ""},
        {"line one longer", "1990,5," + longest + " 2\n",
         "Line 1: the line is longer than 1000 characters"},
        {"a line with no end", std::string(5000, '7'),
         "Line 1: the line is longer than 1000 characters"},
        {"largest return", "1990,1000,2\n", ""},
        {"return past it", "1990,1000.01,2\n", "Line 1: a return above 1000 % a year is not taken"},
        {"largest inflation", "1990,5,1000\n", ""},
        {"inflation past it", "1990,5,1e4\n",
         "Line 1: an inflation above 1000 % a year is not taken"},
        {"deflation of everything", "1990,5,-100\n",
         "Line 1: an inflation of -100 % or less is not possible"},
        {"loss of everything", "1990,-100,2\n",
         "Line 1: a return of -100 % or less leaves nothing"},
        {"largest year then the smallest", "2147483647,5,2\n-2147483648,5,2\n",
         "Line 2: year -2147483648 does not follow 2147483647"},
        {"long field quoted short", "1990,5,2\n1991," + std::string(200, 'x') + ",2\n",
         "Line 2: \"xxxxxxxxxxxxxxxxxxxxxxxx...\" is not a number"},
        {"control characters escaped", "1990,5,2\n1991,\x1b[2J\x07,2\n",
         "Line 2: \"\\x1B[2J\\x07\" is not a number"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE names the failing case. EXPECT, not ASSERT, lets every case run.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadError(c.text), c.error);
    }
}

TEST(ReturnsFileLimits, AMillionYearsAreTakenAndOneMoreIsNot) {
    // With no header, line numbers equal year counts. The refusal comes on the first row past the
    // bound, not at the end of the stream.
    EXPECT_EQ(ReadError(Years(stress::MaxReturnsYears)), "");
    EXPECT_EQ(ReadError(Years(stress::MaxReturnsYears + 1)),
              "Line 1000001: the file has more than 1000000 years of returns");
}

TEST(ReturnsFileLimits, AStreamPastTheLargestFileIsCutOff) {
    // Short lines with no end of years: blank lines are skipped, bytes are still counted.
    std::string blanks(std::size_t(stress::MaxReturnsFileBytes) + 1, '\n');
    // The stream holds only newlines, so no year count or missing-years check can fire first. The
    // byte bound is reported with no line number.
    EXPECT_EQ(ReadError(blanks), "the file is larger than 64 MiB");
}

TEST(ReturnsFileLimits, OnlyARegularFileOfBoundedSizeIsRead) {
    ScopedWorkDir dir;
    // The FIFO has no writer. Opening or reading it would wait for ever if the type check did not
    // come first.
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    ASSERT_EQ(::mkdir("folder", 0700), 0);
    {
        // Sparse: a file past the bound costs no disk.
        const int fd = ::open("large.csv", O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // ftruncate leaves a hole of zero bytes one past the bound, so only the size check can
        // refuse this file.
        ASSERT_EQ(::ftruncate(fd, stress::MaxReturnsFileBytes + 1), 0);
        ::close(fd);
    }
    // A FIFO with no writer would block a reader for ever; it is refused at once.
    EXPECT_EQ(FileError("pipe"), "it is not a regular file");
    // /dev/zero never ends. Refusing it as not regular means no byte is ever read from it.
    EXPECT_EQ(FileError("/dev/zero"), "it is not a regular file");
    EXPECT_EQ(FileError("folder"), "it is a folder, not a file");
    EXPECT_EQ(FileError("large.csv"), "the file is larger than 64 MiB");
    // A missing file gives the system's own text for the open error.
    EXPECT_EQ(FileError("missing.csv"), "No such file or directory");
}

TEST(ReturnsFileLimits, MeansSayWhatWasRead) {
    // The header row is skipped. The values are averaged as written, as percents: (0.07 + 0.05) /
    // 2 = 0.06. EXPECT_DOUBLE_EQ allows the few ULPs the sum can be off by.
    std::istringstream in("year,return,inflation\n2001,0.07,0.02\n2002,0.05,0.04\n");
    const stress::ReturnsMeans means = stress::Means(ReadReturns(in, 1));
    EXPECT_DOUBLE_EQ(means.returnPercent, 0.06);
    EXPECT_DOUBLE_EQ(means.inflationPercent, 0.03);
}

} // namespace

namespace {

TEST(ReturnsFileColumns, FourColumnsAreStocksBondsAndInflation) {
    // Lines starting with # and blank lines are skipped before the header and between rows alike.
    std::istringstream in("# a comment\n\n# another\nyear,stocks,bonds,inflation\n"
                          "2001,25,5,0\n# inside\n2002,-50,10,100\n");
    const stress::ReturnsTable table = ReadReturns(in, 2);
    EXPECT_TRUE(table.stocksAndBonds);
    // ReturnsYear holds year, return, inflation and then bonds. The file's "2001,25,5,0" becomes
    // {2001, 25, 0, 5}, with bonds last.
    EXPECT_EQ(table.years,
              (std::vector<stress::ReturnsYear>{{2001, 25, 0, 5}, {2002, -50, 100, 10}}));

    std::istringstream three("# comment before the header\nyear,return,inflation\n2001,25,0\n");
    EXPECT_FALSE(ReadReturns(three, 1).stocksAndBonds);
}

TEST(ReturnsFileColumns, BadFourColumnFilesNameTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"2001,25,5,0\n2002,25,0\n", "Line 2: expected year,stocks,bonds,inflation"},
        {"2001,25,0\n2002,25,5,0\n", "Line 2: expected year,return,inflation"},
        {"2001,25\n", "Line 1: expected year,return,inflation, year,stocks,bonds,inflation or "
                      "year,stocks,bonds,inflation,cape"},
        {"2001,25,5,0,1,2\n", "Line 1: expected year,return,inflation, "
                              "year,stocks,bonds,inflation or year,stocks,bonds,inflation,cape"},
        {"2001,25,bonds,0\n", "Line 1: \"bonds\" is not a number"},
        {"2001,25,-100,0\n", "Line 1: a return of -100 % or less leaves nothing"},
        {"2001,25,1000.5,0\n", "Line 1: a return above 1000 % a year is not taken"},
        {"2001,25,5,-100\n", "Line 1: an inflation of -100 % or less is not possible"},
        {"2001,25,5,0\n2003,25,5,0\n", "Line 2: year 2003 does not follow 2001"},
        {"year,stocks,bonds,inflation\n",
         "Line 1: the file ends with 0 years of returns; 1 are needed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadError(c.text), c.message);
    }
}

// A fifth column holds the CAPE at the start of each year; a year whose CAPE is not known
// leaves it empty (the built-in history before 1881).
TEST(ReturnsFileColumns, AFifthColumnIsTheCapeEmptyWhereNotKnown) {
    // An empty or blank CAPE is not known. Spaces, a trailing CR and a leading + around a CAPE are
    // taken, as is exponent form.
    std::istringstream in("# valuation\nyear,stocks,bonds,inflation,cape\n"
                          "1880,25,5,0,\n1881,-50,10,100,  \n1882,7,3,2,18.47395230140494\n"
                          "1883,7,3,2, +0.5 \r\n1884,7,3,2,\n1885,1,2,3,1e3\n");
    // Six years are needed and six rows are given, so the count check passes exactly.
    const stress::ReturnsTable table = ReadReturns(in, 6);
    EXPECT_TRUE(table.stocksAndBonds);
    EXPECT_TRUE(table.hasCape);
    const std::vector<stress::ReturnsYear> expected{
        {1880, 25, 0, 5, std::nullopt},     {1881, -50, 100, 10, std::nullopt},
        {1882, 7, 2, 3, 18.47395230140494}, {1883, 7, 2, 3, 0.5},
        {1884, 7, 2, 3, std::nullopt},      {1885, 1, 3, 2, 1000},
    };
    EXPECT_EQ(table.years, expected);

    // Four columns have no CAPE at all.
    std::istringstream four("2001,25,5,0\n");
    // Four-column rows leave every CAPE empty, and hasCape false.
    const stress::ReturnsTable fourColumns = ReadReturns(four, 1);
    EXPECT_FALSE(fourColumns.hasCape);
    EXPECT_FALSE(fourColumns.years.front().cape.has_value());
}

// A CAPE must parse as a finite double, so inf, nan and 1e400 (beyond double range) are "not a
// number". It must also be above 0, and -0 counts as 0. The order is: parsing of every field, then
// the year sequence, then the CAPE's range. That is why "x" after a gap reports the parse, while 0
// after a gap reports the year.
TEST(ReturnsFileColumns, BadFiveColumnFilesNameTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"2001,25,5,0,20\n2002,25,5,0\n", "Line 2: expected year,stocks,bonds,inflation,cape"},
        {"2001,25,5,0\n2002,25,5,0,20\n", "Line 2: expected year,stocks,bonds,inflation"},
        {"2001,25,5,0,20\n2002,25,5,0,20,\n", "Line 2: expected year,stocks,bonds,inflation,cape"},
        {"2001,25,5,0,cape\n", "Line 1: \"cape\" is not a number"},
        {"2001,25,5,0,20%\n", "Line 1: \"20%\" is not a number"},
        {"2001,25,5,0,inf\n", "Line 1: \"inf\" is not a number"},
        {"2001,25,5,0,nan\n", "Line 1: \"nan\" is not a number"},
        {"2001,25,5,0,1e400\n", "Line 1: \"1e400\" is not a number"},
        {"2001,25,5,0,0\n", "Line 1: a CAPE of 0 or less is not possible"},
        {"2001,25,5,0,-0\n", "Line 1: a CAPE of 0 or less is not possible"},
        {"2001,25,5,0,20\n2002,25,5,0,-12.5\n", "Line 2: a CAPE of 0 or less is not possible"},
        {"2001,25,5,0,20\n2002,25,5,0,\x01\n", "Line 2: \"\\x01\" is not a number"},
        // The other columns keep their own checks first.
        {"2001,25,5,-100,0\n", "Line 1: an inflation of -100 % or less is not possible"},
        {"2001,25,5,0,20\n2003,25,5,0,x\n", "Line 2: \"x\" is not a number"},
        {"2001,25,5,0,20\n2003,25,5,0,0\n", "Line 2: year 2003 does not follow 2001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadError(c.text), c.message);
    }
    EXPECT_EQ(ReadError("year,stocks,bonds,inflation,cape\n2001,25,5,0,20\n", 2),
              "Line 2: the file ends with 1 years of returns; 2 are needed");
}

} // namespace
