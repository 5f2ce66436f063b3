// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/ReportShell.h"
#include "platform/reporting/PrinterDevice.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using reporting::PrinterDevice;
using reporting::ReadReportFile;
using reporting::ReportDocument;
using reporting::ReportShell;
using reporting::ReportWriter;
using reporting::TabAlign;
using testing_support::ScopedWorkDir;

namespace {

// A report of `rows` one-line rows in 12-point Courier New, below a header of `headerLines`
// lines; every event is logged.
class ReportShellTest : public ::testing::Test {
protected:
    void SetUp() override { writer.FileName = QStringLiteral("report.tmp"); }
    void TearDown() override { PrinterDevice::Global().SetPaperSizeOverride(std::nullopt); }

    ReportDocument Run(int rows, int headerLines, double paperHeight) {
        PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.5, paperHeight));
        log.clear();
        int year = 0;
        shell.OnReportBefore = [&](ReportWriter& w, ReportShell&) {
            log.push_back("before");
            w.SetTopMargin(0.5);
            w.SelectFont(QStringLiteral("Arial"), 12);
            w.SaveFont(1);
            w.SelectFont(QStringLiteral("Courier New"), 12);
            w.SaveFont(2);
            w.ClearTabs();
            w.SetTab(1, TabAlign::Left, 3);
            w.SaveTabs(1);
            w.ClearTabs();
            w.SetTab(1, TabAlign::Right, 1);
            w.SaveTabs(2);
        };
        shell.OnPageHeader = [&](ReportWriter& w, ReportShell&) {
            log.push_back("header");
            // The shell makes font slot 2 and tab set 2 current again before each row.
            w.RestoreFont(1);
            w.RestoreTabs(1);
            for (int i = 0; i < headerLines; ++i) {
                w.PrintTab(QStringLiteral("head"));
                w.NewLine();
            }
        };
        shell.OnRowPrint = [&](ReportWriter& w, ReportShell&, bool& valid) {
            EXPECT_TRUE(valid);
            log.push_back("row");
            EXPECT_EQ(w.FontName(), QStringLiteral("Courier New"));
            // Tab set 2 (one right-aligned stop), not the header's set 1.
            EXPECT_TRUE(w.Tabs().size() == 1 && w.Tabs()[0].Align == TabAlign::Right);
            w.PrintTab(QString::number(++year));
            w.NewLine();
        };
        shell.OnRowAfter = [&](ReportWriter&, ReportShell&, bool& valid) {
            log.push_back("after");
            valid = year < rows;
        };
        writer.OnPrint = [&](ReportWriter& w) { shell.Execute(w); };
        writer.Execute();
        return ReadReportFile(writer.FileName);
    }

    ScopedWorkDir dir;
    ReportWriter writer;
    ReportShell shell;
    std::vector<std::string> log;
};

TEST_F(ReportShellTest, EventsComeInOrder) {
    Run(2, 1, 11);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "header", "row", "after", "row", "after"}));
}

TEST_F(ReportShellTest, RowEndingExactlyAtTheLimitStaysOnThePage) {
    // With no header, row k ends (baseline plus descent) at 0.5 + k/6 inch: row 60 reaches
    // exactly 0.5 inch above the bottom of 11-inch paper, row 61 would pass it.
    const ReportDocument d = Run(61, 0, 11);
    ASSERT_EQ(d.Pages.size(), 2u);
    EXPECT_EQ(d.Pages[0].Items.size(), 60u);
    EXPECT_EQ(d.Pages[0].Items.back().Text, QStringLiteral("60"));
    EXPECT_EQ(d.Pages[1].Items.front().Text, QStringLiteral("61"));
    // On paper a hair shorter row 60 no longer fits.
    EXPECT_EQ(Run(61, 0, 10.99).Pages[0].Items.size(), 59u);
}

TEST_F(ReportShellTest, EveryPageBeginsWithItsHeader) {
    const ReportDocument d = Run(100, 3, 5);
    ASSERT_GT(d.Pages.size(), 3u);
    const double descent = writer.FontDescent(); // the rows' Courier New is still current
    ASSERT_GT(descent, 0.03);
    int rows = 0;
    for (const auto& page : d.Pages) {
        ASSERT_GE(page.Items.size(), 4u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(page.Items[std::size_t(i)].Text, QStringLiteral("head"));
        rows += int(page.Items.size()) - 3;
        // The last row's bottom (baseline lowered by the descent) stays above the limit.
        EXPECT_LE(page.Items.back().Y + descent, 5 - 0.5 + 1e-9);
    }
    EXPECT_EQ(rows, 100);
    const auto headers = std::count(log.begin(), log.end(), "header");
    EXPECT_EQ(headers, long(d.Pages.size()));
}

TEST_F(ReportShellTest, PaperTooShortForAHeaderStillPrintsEveryRow) {
    // The first row does not fit below the first header either; each row then gets a page
    // of its own, after its header, and the writing ends.
    const ReportDocument d = Run(3, 20, 3);
    ASSERT_EQ(d.Pages.size(), 4u);
    EXPECT_EQ(d.Pages[0].Items.size(), 20u);
    for (std::size_t page = 1; page < 4; ++page) {
        ASSERT_EQ(d.Pages[page].Items.size(), 21u);
        EXPECT_EQ(d.Pages[page].Items.back().Text, QString::number(page));
    }
}

TEST_F(ReportShellTest, OneRowWhenRowAfterEndsAtOnce) {
    const ReportDocument d = Run(0, 0, 11);
    ASSERT_EQ(d.Pages.size(), 1u);
    EXPECT_EQ(d.Pages[0].Items.size(), 1u);
}

} // namespace
