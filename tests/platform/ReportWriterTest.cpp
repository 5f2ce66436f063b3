// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/ReportWriter.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFonts.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

using reporting::PrinterDevice;
using reporting::ReadReportFile;
using reporting::ReportDocument;
using reporting::ReportWriter;
using reporting::TabAlign;
using reporting::TextItem;
using testing_support::ScopedWorkDir;

namespace {

class ReportWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.5, 11));
        writer.FileName = QStringLiteral("report.tmp");
    }
    void TearDown() override { PrinterDevice::Global().SetPaperSizeOverride(std::nullopt); }

    // Writes one report with `print` as the print event and reads the file back.
    ReportDocument Write(const std::function<void(ReportWriter&)>& print) {
        writer.OnPrint = print;
        writer.Execute();
        return ReadReportFile(writer.FileName);
    }

    ScopedWorkDir dir;
    ReportWriter writer;
};

const TextItem& OnlyItem(const ReportDocument& d) {
    static const TextItem none;
    if (d.Pages.size() != 1 || d.Pages[0].Items.size() != 1) {
        ADD_FAILURE() << "expected one page with one item";
        return none;
    }
    return d.Pages[0].Items[0];
}

// Report widths and page breaks are designed around these faces; fonts-liberation provides
// metric-compatible ones. Without them widths change by a quarter.
TEST_F(ReportWriterTest, ReportFontsResolveToMetricCompatibleFaces) {
    const struct {
        const char* name;
        QStringList faces;
    } cases[] = {{"Arial", {"Arial", "Liberation Sans"}},
                 {"Courier New", {"Courier New", "Liberation Mono"}}};
    for (const auto& c : cases) {
        const QString family =
            QFontInfo(reporting::ReferenceFont(QString::fromLatin1(c.name), 12, false)).family();
        EXPECT_TRUE(c.faces.contains(family)) << c.name << " -> " << family.toStdString();
    }
    // Courier New at 12 points: ten characters to the inch.
    writer.SelectFont(QStringLiteral("Courier New"), 12);
    EXPECT_NEAR(writer.TextWidth(QStringLiteral("$94,500.00")), 1.0, 1e-3);
}

TEST_F(ReportWriterTest, RecordsTitleCopiesAndPaperOfTheGlobalPrinter) {
    PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.27, 11.69));
    writer.Copies = 2;
    const ReportDocument d = Write([](ReportWriter& w) {
        EXPECT_DOUBLE_EQ(w.PageWidth(), 8.27);
        EXPECT_DOUBLE_EQ(w.PageHeight(), 11.69);
    });
    EXPECT_EQ(d.Title, QStringLiteral("ReportPrinter Report"));
    EXPECT_EQ(d.Copies, 2);
    EXPECT_DOUBLE_EQ(d.PaperWidth, 8.27);
    EXPECT_DOUBLE_EQ(d.PaperHeight, 11.69);
    // A report that printed nothing still has its one (blank) page.
    ASSERT_EQ(d.Pages.size(), 1u);
    EXPECT_TRUE(d.Pages[0].Items.empty());
}

TEST_F(ReportWriterTest, FontSlotsKeepBoldAndIgnoreEmptyOrOutOfRangeSlots) {
    const ReportDocument d = Write([](ReportWriter& w) {
        w.SelectFont(QStringLiteral("Arial"), 12);
        w.SetBold(true);
        w.SaveFont(1);
        w.SelectFont(QStringLiteral("Courier New"), 10); // not bold
        w.SaveFont(10);
        w.SaveFont(11); // no such slot
        w.RestoreFont(1);
        w.RestoreFont(3); // empty
        w.RestoreFont(0);
        w.RestoreFont(11);
        w.SetTab(0.5, TabAlign::Left, 3);
        w.PrintTab(QStringLiteral("slot one"));
        w.NewLine();
        w.RestoreFont(10);
        w.PrintTab(QStringLiteral("slot ten"));
    });
    ASSERT_EQ(d.Pages.size(), 1u);
    ASSERT_EQ(d.Pages[0].Items.size(), 2u);
    const TextItem& one = d.Pages[0].Items[0];
    EXPECT_EQ(one.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(one.FontSize, 12);
    EXPECT_TRUE(one.Bold);
    const TextItem& ten = d.Pages[0].Items[1];
    EXPECT_EQ(ten.FontName, QStringLiteral("Courier New"));
    EXPECT_EQ(ten.FontSize, 10);
    EXPECT_FALSE(ten.Bold);
}

TEST_F(ReportWriterTest, TabStopsWithoutPositionFollowThePreviousStop) {
    writer.SetLeftMargin(0.75);
    writer.ClearTabs();
    writer.SetTab(std::nullopt, TabAlign::Right, 0.5); // empty set: at the left margin
    writer.SetTab(std::nullopt, TabAlign::Right, 1.25);
    writer.SetTab(std::nullopt, TabAlign::Left, 5);
    writer.SetTab(2.0, TabAlign::Left, 1);
    writer.SetTab(std::nullopt, TabAlign::Left, 1);
    const double expected[][2] = {{0.75, 0.5}, {1.25, 1.25}, {2.5, 5}, {2.0, 1}, {3.0, 1}};
    ASSERT_EQ(writer.Tabs().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(writer.Tabs()[i].Left, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(writer.Tabs()[i].Width, expected[i][1]) << i;
    }
}

TEST_F(ReportWriterTest, PrintsGoToSuccessiveStopsAlignedToTheirEdges) {
    double width = 0;
    const ReportDocument d = Write([&](ReportWriter& w) {
        w.SelectFont(QStringLiteral("Arial"), 12);
        width = w.TextWidth(QStringLiteral("right"));
        w.ClearTabs();
        w.SetTab(1.0, TabAlign::Left, 1);
        w.SetTab(std::nullopt, TabAlign::Right, 2);
        w.SaveTabs(4);
        w.PrintTab(QStringLiteral("left"));
        w.PrintTab(QStringLiteral("right"));
        w.PrintTab(QStringLiteral("no stop left"));
        w.ClearTabs();
        w.RestoreTabs(4); // back to the first stop, on the same line
        w.RestoreTabs(5); // empty: changes nothing
        w.RestoreTabs(-1);
        w.PrintTab(QString()); // a blank cell
        w.PrintTab(QStringLiteral("again"));
    });
    ASSERT_EQ(d.Pages.size(), 1u);
    const auto& items = d.Pages[0].Items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Text, QStringLiteral("left"));
    EXPECT_DOUBLE_EQ(items[0].X, 1.0);
    EXPECT_EQ(items[1].Text, QStringLiteral("right"));
    EXPECT_NEAR(items[1].X + width, 4.0, 1e-12);
    EXPECT_EQ(items[2].Text, QStringLiteral("again"));
    EXPECT_DOUBLE_EQ(items[0].Y, items[2].Y);
    EXPECT_GT(items[2].X, 2.0);
}

TEST_F(ReportWriterTest, TextTooWideForItsStopLosesCharactersFromItsEnd) {
    const QString text = QStringLiteral("$123,456,789,012,345.00");
    const double stopWidth = 1.25;
    const double right = 0.75 + 0.5 + stopWidth;
    ReportWriter measure;
    measure.SelectFont(QStringLiteral("Arial"), 12);
    measure.SetBold(true);

    for (const TabAlign align : {TabAlign::Right, TabAlign::Left}) {
        const ReportDocument d = Write([&](ReportWriter& w) {
            w.SelectFont(QStringLiteral("Arial"), 12);
            w.SetBold(true);
            w.ClearTabs();
            w.SetTab(0.75 + 0.5, align, stopWidth);
            w.PrintTab(text);
        });
        const TextItem& item = OnlyItem(d);
        ASSERT_FALSE(item.Text.isEmpty());
        ASSERT_LT(item.Text.size(), text.size());
        EXPECT_TRUE(text.startsWith(item.Text)) << item.Text.toStdString();
        const double width = measure.TextWidth(item.Text);
        EXPECT_LE(width, stopWidth);
        EXPECT_GT(measure.TextWidth(text.left(item.Text.size() + 1)), stopWidth);
        if (align == TabAlign::Right)
            EXPECT_NEAR(item.X + width, right, 1e-9);
        else
            EXPECT_DOUBLE_EQ(item.X, 1.25);
    }
}

TEST_F(ReportWriterTest, BaselinesFollowTheTopMarginDescentAndPitchInForce) {
    double courierDescent = 0;
    const ReportDocument d = Write([&](ReportWriter& w) {
        w.SetTopMargin(0.5);
        w.SelectFont(QStringLiteral("Courier New"), 12);
        courierDescent = w.FontDescent();
        w.ClearTabs();
        w.SetTab(1, TabAlign::Left, 6);
        w.PrintTab(QStringLiteral("first")); // the page begins with the current font
        w.SelectFont(QStringLiteral("Arial"), 12);
        w.SetLinesPerInch(4);
        w.NewLine();
        w.PrintTab(QStringLiteral("quarter"));
        w.SetLinesPerInch(0);  // ignored
        w.SetLinesPerInch(-2); // ignored
        w.NewLine();
        w.PrintTab(QStringLiteral("quarter again"));
        w.SetLinesPerInch(6);
        w.NewLine();
        w.PrintTab(QStringLiteral("sixth"));
    });
    ASSERT_EQ(d.Pages.size(), 1u);
    const auto& items = d.Pages[0].Items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_GT(courierDescent, 0.03);
    EXPECT_NEAR(items[0].Y, 0.5 + 1.0 / 6 - courierDescent, 1e-12);
    EXPECT_NEAR(items[1].Y - items[0].Y, 0.25, 1e-12);
    EXPECT_NEAR(items[2].Y - items[1].Y, 0.25, 1e-12);
    EXPECT_NEAR(items[3].Y - items[2].Y, 1.0 / 6, 1e-12);
}

TEST_F(ReportWriterTest, EachReportStartsAtSixLinesPerInch) {
    Write([](ReportWriter& w) { w.SetLinesPerInch(3); });
    EXPECT_EQ(writer.LinesPerInch(), 3);
    Write([](ReportWriter& w) { EXPECT_EQ(w.LinesPerInch(), 6); });
}

TEST_F(ReportWriterTest, NewPageStartsAgainAtTheTop) {
    const ReportDocument d = Write([](ReportWriter& w) {
        w.SetTab(1, TabAlign::Left, 2);
        w.PrintTab(QStringLiteral("page 1"));
        w.NewLine();
        w.NewLine();
        w.NewPage();
        EXPECT_EQ(w.PageNumber(), 2);
        w.PrintTab(QStringLiteral("page 2"));
    });
    ASSERT_EQ(d.Pages.size(), 2u);
    ASSERT_EQ(d.Pages[1].Items.size(), 1u);
    EXPECT_DOUBLE_EQ(d.Pages[0].Items[0].Y, d.Pages[1].Items[0].Y);
}

TEST_F(ReportWriterTest, ErrorWhileWritingLeavesTheEarlierFileUntouched) {
    Write([](ReportWriter& w) {
        w.SetTab(1, TabAlign::Left, 2);
        w.PrintTab(QStringLiteral("earlier"));
    });
    QFile file(writer.FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    file.close();

    writer.OnPrint = [](ReportWriter& w) {
        w.PrintTab(QStringLiteral("later"));
        throw std::overflow_error("Floating point overflow");
    };
    EXPECT_THROW(writer.Execute(), std::overflow_error);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{writer.FileName});

    // The writer is ready for the next report.
    const ReportDocument d = Write([](ReportWriter& w) {
        w.SetTab(1, TabAlign::Left, 2);
        w.PrintTab(QStringLiteral("next"));
    });
    EXPECT_EQ(OnlyItem(d).Text, QStringLiteral("next"));
}

} // namespace
