// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/SampleSettings.h"
#include "tests/common/TestSupport.h"
#include "tests/report/ReportSupport.h"

#include "calc/MathErrors.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace report_testing;
using regional::RegionalSettings;
using reporting::ReportDocument;
using testing_support::ScopedWorkDir;

namespace {

// Checks the drawdown report end to end: each test builds a case with WorkedExample, MakeCase or
// ThousandYearCase, renders it with WriteReport into a ReportDocument, and reads back the placed
// text through Lines and Rows, whose Y and item X values are in inches. The checks cover the
// yearly schedule figures, the parameter block order for each question kind, where lines and stops
// stand on the page, cut values, row counts, near-zero balances, paging, and the report file after
// an overflow. Fonts are compared by name against these two constants: Arial for the block and
// headings, Courier New for schedule rows.
const QString Arial = QStringLiteral("Arial");
const QString Courier = QStringLiteral("Courier New");

// Parentheses around negatives, symbol after the number, comma decimals.
RegionalSettings Continental() {
    // Built from samples::European() with only the negative pattern changed, so positive amounts
    // in the test below keep the plain European form and only negatives differ.
    RegionalSettings s = samples::European();
    s.NegativeCurrencyFormat = 15;
    return s;
}

// Each test gets its own ScopedWorkDir; the overflow test lists that directory and expects nothing
// in it but the report file.
class DrawdownReportTest : public ::testing::Test {
protected:
    ScopedWorkDir dir;
};

TEST_F(DrawdownReportTest, WorkedExampleRowByRow) {
    // Columns are year, withdrawal at the start of the year, balance after it, and balance at year
    // end. The worked example is A 100,000, W 10,000, R 5%, I 3%, N 11. Year 1 gives 100,000 -
    // 10,000 = 90,000, then 90,000 × 1.05 = 94,500. Year 2 withdraws 10,000 × 1.03 = 10,300,
    // leaving 84,200, and 84,200 × 1.05 = 88,410. Year 11 runs below zero and prints with a
    // leading minus.
    const char* expected[11][4] = {
        {"1", "$10,000.00", "$90,000.00", "$94,500.00"},
        {"2", "$10,300.00", "$84,200.00", "$88,410.00"},
        {"3", "$10,609.00", "$77,801.00", "$81,691.05"},
        {"4", "$10,927.27", "$70,763.78", "$74,301.97"},
        {"5", "$11,255.09", "$63,046.88", "$66,199.22"},
        {"6", "$11,592.74", "$54,606.48", "$57,336.81"},
        {"7", "$11,940.52", "$45,396.29", "$47,666.10"},
        {"8", "$12,298.74", "$35,367.36", "$37,135.73"},
        {"9", "$12,667.70", "$24,468.03", "$25,691.43"},
        {"10", "$13,047.73", "$12,643.70", "$13,275.88"},
        {"11", "$13,439.16", "-$163.28", "-$171.45"},
    };
    const ReportDocument d = WriteReport(WorkedExample());
    // Eleven rows fit on one page of the default paper, so all rows come from a single page.
    ASSERT_EQ(d.Pages.size(), 1u);
    const auto rows = Rows(d);
    ASSERT_EQ(rows.size(), 11u);
    for (std::size_t r = 0; r < 11; ++r) {
        const QStringList texts = rows[r].Texts();
        ASSERT_EQ(texts.size(), 4) << r;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(texts[c].toStdString(), expected[r][c]) << "year " << r + 1;
        // Schedule figures are plain, unlike the bold Arial block and headings.
        for (const auto& item : rows[r].Items)
            EXPECT_FALSE(item.Bold);
    }
}

TEST_F(DrawdownReportTest, NegativeBalancesUseTheRegionalNegativePattern) {
    // The same worked example, so rows 11 and 1 carry the figures of the table above, now with a
    // period for thousands.
    const auto rows = Rows(WriteReport(WorkedExample(), Continental()));
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[10].Texts(),
              (QStringList{"11", "13.439,16 \u20ac", "(163,28 \u20ac)", "(171,45 \u20ac)"}));
    EXPECT_EQ(rows[0].Texts(),
              (QStringList{"1", "10.000,00 \u20ac", "90.000,00 \u20ac", "94.500,00 \u20ac"}));
}

// For each question kind, the block prints the four given quantities in A, W, R, I, N order, with
// the solved one moved to the fifth line. MakeCase gets the same five values every time, so only
// the order differs. Amounts print as currency, rates with two decimals and a percent sign, and N
// as a grouped whole number such as 1,000.
TEST_F(DrawdownReportTest, ParameterBlockOfEachQuestion) {
    const QString a = QStringLiteral("Starting Amount (balance forward)");
    const QString w = QStringLiteral("Withdrawal amount at beginning of each year (yearly income)");
    const QString r = QStringLiteral("Rate of return on balance");
    const QString i = QStringLiteral("Inflation rate");
    const QString n = QStringLiteral("Number of years until balance is zero");
    struct Case {
        TQuestion question;
        // Expected texts per line: label, formatted value, caption.
        QStringList lines[5];
    } const cases[] = {
        {qAWRI,
         {{"A =", "$100,000.00", a},
          {"W =", "$10,000.00", w},
          {"R =", "5.00%", r},
          {"I =", "2.50%", i},
          {"N =", "1,000", n}}},
        {qARIN,
         {{"A =", "$100,000.00", a},
          {"R =", "5.00%", r},
          {"I =", "2.50%", i},
          {"N =", "1,000", n},
          {"W =", "$10,000.00", w}}},
        {qWRIN,
         {{"W =", "$10,000.00", w},
          {"R =", "5.00%", r},
          {"I =", "2.50%", i},
          {"N =", "1,000", n},
          {"A =", "$100,000.00", a}}},
        {qAWIN,
         {{"A =", "$100,000.00", a},
          {"W =", "$10,000.00", w},
          {"I =", "2.50%", i},
          {"N =", "1,000", n},
          {"R =", "5.00%", r}}},
    };
    for (const Case& c : cases) {
        TDrawdownCase drawdownCase = MakeCase(c.question, 100000, 10000, 5, 2.5, 1000);
        const ReportDocument d = WriteReport(drawdownCase);
        const auto lines = Lines(d);
        ASSERT_GE(lines.size(), 5u);
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(lines[k].Texts(), c.lines[k])
                << "question " << int(c.question) << " line " << k + 1;
            // Every item of the block, label and caption included, is 12-point bold Arial.
            for (const auto& item : lines[k].Items) {
                EXPECT_EQ(item.FontName, Arial);
                EXPECT_EQ(item.FontSize, 12);
                EXPECT_TRUE(item.Bold);
            }
        }
    }
}

TEST_F(DrawdownReportTest, HeaderAndRowsStandWhereTheLayoutPutsThem) {
    const auto lines = Lines(WriteReport(WorkedExample()));
    ASSERT_GE(lines.size(), 9u);
    // Baseline of the first line; later lines are measured from it, so the margin and descent
    // cancel out.
    const double first = lines[0].Y;
    // One line pitch below the top margin, raised by the descent of 12-point Courier New.
    EXPECT_NEAR(first, 0.5 + 1.0 / 6 - Descent(Courier), 1e-12);
    const double pitch4 = 0.25;
    // The four given lines step by a quarter inch: offsets 0, 0.25, 0.5 and 0.75.
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(lines[k].Y - first, k * pitch4, 1e-9);
    EXPECT_NEAR(lines[4].Y - first, 1.25, 1e-9); // solved line, after a blank line

    // The three heading lines start 2.0 inches below the first line and step by 1/6 inch.
    EXPECT_EQ(lines[5].Texts(), (QStringList{"Beginning of Year", "Balance at"}));
    EXPECT_NEAR(lines[5].Y - first, 2.0, 1e-9);
    EXPECT_EQ(lines[6].Texts(), (QStringList{"Inflation Adjusted", "Start of Year", "Balance at"}));
    EXPECT_NEAR(lines[6].Y - first, 2.0 + 1.0 / 6, 1e-9);
    EXPECT_EQ(lines[7].Texts(),
              (QStringList{"Year", "Withdrawal", "After Withdrawal", "End of Year"}));
    EXPECT_NEAR(lines[7].Y - first, 2.0 + 2.0 / 6, 1e-9);
    for (std::size_t k = 5; k <= 7; ++k)
        for (const auto& item : lines[k].Items)
            EXPECT_TRUE(item.Bold && item.FontName == Arial);

    EXPECT_EQ(lines[8].Items.front().FontName, Courier);
    // The first schedule row sits at 2 + 4/6, one blank 1/6 line after the third heading at 2 +
    // 2/6; rows then step by 1/6.
    EXPECT_NEAR(lines[8].Y - first, 2.0 + 2.0 / 3, 1e-9);
    EXPECT_NEAR(lines[9].Y - lines[8].Y, 1.0 / 6, 1e-9);
}

TEST_F(DrawdownReportTest, ShortCaptionsGiveEmptyCellsAndAnUnknownQuestionNoBlock) {
    TDrawdownCase c = WorkedExample();
    c.GivenCaptions[1] = "";
    c.GivenCaptions[2] = "=";
    c.GivenCaptions[3] = "= ";
    c.GivenCaptions[4] = "= X";
    c.SolvedCaption = "ab";
    auto lines = Lines(WriteReport(c));
    ASSERT_GE(lines.size(), 5u);
    const QStringList expected[5] = {{"A =", "$100,000.00"},
                                     {"W =", "$10,000.00"},
                                     {"R =", "5.00%"},
                                     {"I =", "3.00%", "X"},
                                     {"N =", "11"}};
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(lines[k].Texts(), expected[k]) << "line " << k + 1;

    // A question kind outside 0 to 3: no parameter block, the headings three lines down.
    c.Question = static_cast<TQuestion>(7);
    const ReportDocument noBlock = WriteReport(c);
    lines = Lines(noBlock);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].Texts(), (QStringList{"Beginning of Year", "Balance at"}));
    // Without the block, the headings sit half an inch below where the first block line would
    // stand, instead of 2.0 inches.
    EXPECT_NEAR(lines[0].Y, 0.5 + 1.0 / 6 - Descent(Courier) + 0.5, 1e-9);
    EXPECT_EQ(lines[3].Items.front().FontName, Courier);
    // The schedule itself does not depend on the question kind.
    EXPECT_EQ(Rows(noBlock).size(), 11u);
}

// The stops' edges, checked through where the right-aligned texts end.
TEST_F(DrawdownReportTest, TableIsCentredOnThePaper) {
    // left is (paper width - 7) / 2 for the 7-inch table. 8.5 gives 0.75, 8.27 gives 0.635, and
    // 6.5 gives -0.25, so a table wider than the paper starts left of the paper's edge.
    struct Case {
        double paperWidth;
        double left;
    } const cases[] = {{8.5, 0.75}, {8.27, 0.635}, {6.5, -0.25}};
    for (const Case& c : cases) {
        // Default regional settings and 11-inch paper; only the width varies.
        const auto lines = Lines(WriteReport(WorkedExample(), {}, c.paperWidth, 11));
        ASSERT_GE(lines.size(), 9u);
        const auto& a = lines[0].Items; // "A =", value, caption
        ASSERT_EQ(a.size(), 3u);
        // Block stops: the label ends 0.5 inch in from the table's left, the value ends at 1.75,
        // and the caption begins at 1.95.
        EXPECT_NEAR(a[0].X + TextWidth(Arial, true, a[0].Text), c.left + 0.5, 1e-9);
        EXPECT_NEAR(a[1].X + TextWidth(Arial, true, a[1].Text), c.left + 1.75, 1e-9);
        EXPECT_NEAR(a[2].X, c.left + 1.95, 1e-9);

        const auto& row = lines[8].Items;
        ASSERT_EQ(row.size(), 4u);
        // Right edges of the year, withdrawal, after-withdrawal and end-of-year columns; the last
        // one marks the table's 7-inch width.
        const double rights[4] = {0.5, 2.5, 4.75, 7.0};
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(row[k].X + TextWidth(Courier, false, row[k].Text), c.left + rights[k], 1e-9)
                << c.paperWidth << " stop " << k + 1;
    }
}

TEST_F(DrawdownReportTest, ValueTooWideForItsStopIsCutFromItsEnd) {
    const QString full = QStringLiteral("$123,456,789,012,345.00");
    // An A of about 1.2 × 10^14 prints as 23 characters, wider than the 1.25 inches the value may
    // take.
    const auto lines = Lines(WriteReport(MakeCase(qAWRI, 123456789012345.0, 10000, 5, 3, 1)));
    ASSERT_FALSE(lines.empty());
    const auto& value = lines[0].Items.at(1);
    ASSERT_FALSE(value.Text.isEmpty());
    EXPECT_LT(value.Text.size(), full.size());
    // The kept text is the longest prefix that fits: it lies within 1.25 inches, and one more
    // character would not.
    EXPECT_TRUE(full.startsWith(value.Text)) << value.Text.toStdString();
    const double width = TextWidth(Arial, true, value.Text);
    EXPECT_LE(width, 1.25);
    EXPECT_GT(TextWidth(Arial, true, full.left(value.Text.size() + 1)), 1.25);
    // Still right-aligned to the stop, not shifted.
    EXPECT_NEAR(value.X + width, 0.75 + 1.75, 1e-9);
}

TEST_F(DrawdownReportTest, NOfZeroPrintsAnEmptyValueAndOneRow) {
    // One year with A 1,000 and W 2,000 at 5%: 1,000 - 2,000 = -1,000, then × 1.05 = -1,050.
    const ReportDocument d = WriteReport(MakeCase(qAWRI, 1000, 2000, 5, 3, 0));
    const auto lines = Lines(d);
    ASSERT_GE(lines.size(), 5u);
    // With N zero the value prints empty, so the line holds two items, and the caption (item 1)
    // still starts at its own stop, 0.75 + 1.95.
    EXPECT_EQ(lines[4].Texts(), (QStringList{"N =", "Number of years until balance is zero"}));
    EXPECT_NEAR(lines[4].Items[1].X, 0.75 + 1.95, 1e-9);
    const auto rows = Rows(d);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Texts(), (QStringList{"1", "$2,000.00", "-$1,000.00", "-$1,050.00"}));
}

TEST_F(DrawdownReportTest, RowCountIsNRoundedHalfToEvenAndAtLeastOne) {
    const struct {
        double n;
        int rows;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {2.5, 2}, {3.5, 4}, {11, 11}};
    for (const auto& c : cases) {
        const auto rows = Rows(WriteReport(MakeCase(qAWRI, 100000, 10000, 5, 3, c.n)));
        ASSERT_EQ(rows.size(), std::size_t(c.rows)) << c.n;
        // The last row's year number equals the row count, so rows are numbered from 1 with no
        // gap.
        EXPECT_EQ(rows.back().Texts().front(), QString::number(c.rows)) << c.n;
    }
}

TEST_F(DrawdownReportTest, BalancesWithinATenthOfACentOfZeroBecomeZero) {
    // Filled by WriteReport through its last argument and read after each of the first two calls.
    TScheduleRowState rows;
    // 1000.0005 - 1000 lies below 0.001: exactly zero, and so is the end of the year.
    WriteReport(MakeCase(qAWRI, 1000.0005, 1000, 10, 0, 1), {}, 8.5, 11, &rows);
    EXPECT_EQ(rows.BalanceAfterWithdrawal, 0.0);
    EXPECT_EQ(rows.RunningBalance, 0.0);

    // 0.004 stays in the row state but prints as zero, without a minus sign.
    const ReportDocument d =
        WriteReport(MakeCase(qAWRI, 999.996, 1000, 10, 0, 1), {}, 8.5, 11, &rows);
    // 999.996 - 1000 = -0.004 is not below 0.001 in size, so it is kept; the year end, -0.004 ×
    // 1.1 = -0.0044, also rounds to $0.00.
    EXPECT_NEAR(rows.BalanceAfterWithdrawal, -0.004, 1e-9);
    EXPECT_EQ(Rows(d).at(0).Texts(), (QStringList{"1", "$1,000.00", "$0.00", "$0.00"}));

    // The next row after a zeroed balance takes the whole withdrawal below zero.
    const auto two = Rows(WriteReport(MakeCase(qAWRI, 1000.0005, 1000, 10, 0, 2)));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].Texts(), (QStringList{"1", "$1,000.00", "$0.00", "$0.00"}));
    EXPECT_EQ(two[1].Texts(), (QStringList{"2", "$1,000.00", "-$1,000.00", "-$1,100.00"}));
}

TEST_F(DrawdownReportTest, ThousandYearsArePagedWithTheWholeHeaderOnEveryPage) {
    // The years solver's cap: the amount lasts forever and the balance keeps growing.
    const ReportDocument d = WriteReport(ThousandYearCase());
    // A thousand rows at 1/6 inch take about 167 inches, more than fifteen 11-inch pages even
    // before the headers.
    ASSERT_GT(d.Pages.size(), 10u);
    const auto lines = Lines(d);

    std::vector<QStringList> header;
    for (const auto& line : lines) {
        // Page 1's header is every line before the first Courier New row: five block lines and
        // three heading lines.
        if (line.Page != 1 || line.Items.front().FontName == Courier)
            break;
        header.push_back(line.Texts());
    }
    ASSERT_EQ(header.size(), 8u);
    EXPECT_EQ(header[4], (QStringList{"N =", "1,000", "Number of years until balance is zero"}));

    const double descent = Descent(Courier);
    // With no descent, the bottom checks below would measure baselines only.
    ASSERT_GT(descent, 0.03);
    int expectedYear = 1;
    for (int page = 1; page <= int(d.Pages.size()); ++page) {
        // Collects each page's lines in document order, so the first eight are its header and the
        // rest its rows.
        std::vector<const Line*> onPage;
        for (const auto& line : lines)
            if (line.Page == page)
                onPage.push_back(&line);
        ASSERT_GT(onPage.size(), 8u) << page;
        for (std::size_t k = 0; k < 8; ++k) {
            EXPECT_EQ(onPage[k]->Texts(), header[k]) << "page " << page;
            // The header repeats at the same heights as on page 1.
            EXPECT_DOUBLE_EQ(onPage[k]->Y, lines[k].Y) << "page " << page;
        }
        for (std::size_t k = 8; k < onPage.size(); ++k) {
            // Year numbers run on across pages without restarting.
            EXPECT_EQ(onPage[k]->Texts().front(), QString::number(expectedYear++));
            // Each row, descent included, stays above the 0.5-inch bottom margin of the 11-inch
            // page.
            EXPECT_LE(onPage[k]->Y + descent, 11 - 0.5 + 1e-9) << "page " << page;
        }
        // A page ends only when the next row would not fit.
        if (page < int(d.Pages.size())) {
            EXPECT_GT(onPage.back()->Y + 1.0 / 6 + descent, 11 - 0.5 + 1e-9) << "page " << page;
        }
    }
    // Exactly 1,000 rows over all pages.
    EXPECT_EQ(expectedYear, 1001);
    // Balances of 10^15 and more are printed in scientific form.
    EXPECT_TRUE(Rows(d).back().Texts().at(3).contains(QLatin1Char('E')));
}

TEST_F(DrawdownReportTest, ThousandYearsOnOnePageOfTheTallestPaperAreReadBack) {
    // Every row on one page: as much as one report page of ours can hold. The reader's
    // limits on a page leave room for it.
    const ReportDocument d = WriteReport(ThousandYearCase(), {}, 8.5, 1000);
    ASSERT_EQ(d.Pages.size(), 1u);
    EXPECT_EQ(Rows(d).size(), 1000u);
}

TEST_F(DrawdownReportTest, OverflowInARowLeavesTheEarlierReportFileUntouched) {
    WriteReport(WorkedExample());
    // Opened by a relative name, so Qt looks it up in the current working directory.
    QFile file(QStringLiteral("Quimbly.TMP"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    file.close();

    // The end-of-year balance of year 1 lies beyond the range of a double.
    try {
        // R is given in percent, so the growth factor is 1 + 1e12 / 100 = 1e10. With W 0 the
        // balance stays 1e300, and 1e300 × 1e10 = 1e310 exceeds the largest double, about 1.8e308.
        WriteReport(MakeCase(qAWRI, 1e300, 0, 1e12, 0, 5));
        ADD_FAILURE() << "no error";
    } catch (const EOverflow& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The failed run neither rewrote the earlier file nor left another file beside it.
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Quimbly.TMP"});
}

} // namespace
