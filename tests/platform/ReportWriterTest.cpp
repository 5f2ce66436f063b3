// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/ReportWriter.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFonts.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPageLayout>
#include <QPrinter>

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
    // The paper override is set on the process-wide printer, so every test measures against 8.5 ×
    // 11 inch paper whatever printer is installed. TearDown clears it so the override does not
    // carry into other tests.
    void SetUp() override {
        PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.5, 11));
        writer.FileName = QStringLiteral("report.tmp");
    }
    void TearDown() override { PrinterDevice::Global().SetPaperSizeOverride(std::nullopt); }

    // Writes one report with `print` as the print event and reads the file back.
    ReportDocument Write(const std::function<void(ReportWriter&)>& print) {
        // The same writer is reused between calls, so state that Execute does not reset, such as
        // saved font slots, carries from one Write to the next.
        writer.OnPrint = print;
        writer.Execute();
        return ReadReportFile(writer.FileName);
    }

    ScopedWorkDir dir;
    ReportWriter writer;
};

// On a mismatch it records a non-fatal failure and returns a static default item. The caller's
// later checks then run against that item instead of reading out of bounds.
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
    // "$94,500.00" has ten characters, so at ten to the inch it measures one inch within 1e-3.
    EXPECT_NEAR(writer.TextWidth(QStringLiteral("$94,500.00")), 1.0, 1e-3);
}

TEST_F(ReportWriterTest, RecordsTitleCopiesAndPaperOfTheGlobalPrinter) {
    // Replaces the fixture's Letter paper for this test only.
    PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.27, 11.69));
    writer.Copies = 2;
    const ReportDocument d = Write([](ReportWriter& w) {
        // The print event sees the same page size that the file later records.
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

// Slot 1 holds Arial 12 bold and slot 10 holds Courier New 10 plain. Saving to 11 and restoring 3,
// 0 and 11 leave the current font as it was, so the first text comes out in slot 1's font and the
// second in slot 10's.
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
    // Margin and tab stops are set on the writer directly, outside any report, and read back
    // without running Execute.
    writer.SetLeftMargin(0.75);
    writer.ClearTabs();
    writer.SetTab(std::nullopt, TabAlign::Right, 0.5); // empty set: at the left margin
    writer.SetTab(std::nullopt, TabAlign::Right, 1.25);
    writer.SetTab(std::nullopt, TabAlign::Left, 5);
    writer.SetTab(2.0, TabAlign::Left, 1);
    writer.SetTab(std::nullopt, TabAlign::Left, 1);
    // A stop without a position starts at the previous stop's left plus its width, or at the left
    // margin for the first one. That gives 0.75, then 0.75 + 0.5 = 1.25, then 1.25 + 1.25 = 2.5.
    // The explicit 2.0 breaks the chain, and the next stop follows it at 2.0 + 1 = 3.0.
    const double expected[][2] = {{0.75, 0.5}, {1.25, 1.25}, {2.5, 5}, {2.0, 1}, {3.0, 1}};
    ASSERT_EQ(writer.Tabs().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(writer.Tabs()[i].Left, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(writer.Tabs()[i].Width, expected[i][1]) << i;
    }
}

// The second stop follows the first at 2.0 and is two inches wide, so a right-aligned text ends at
// 4.0. The third print finds no stop and adds nothing. After RestoreTabs, the blank cell takes the
// first stop, so "again" goes to the second.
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
    // "again" is right-aligned in the second stop, so it starts past that stop's left edge at 2.0.
    EXPECT_GT(items[2].X, 2.0);
}

TEST_F(ReportWriterTest, TextTooWideForItsStopLosesCharactersFromItsEnd) {
    const QString text = QStringLiteral("$123,456,789,012,345.00");
    const double stopWidth = 1.25;
    // The stop runs from 0.75 + 0.5 = 1.25 to 1.25 + 1.25 = 2.5, its right edge.
    const double right = 0.75 + 0.5 + stopWidth;
    // A separate writer with the same font and bold measures the result, so widths are compared as
    // the writer itself computes them.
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
        // The kept text is the longest prefix that fits: its width is at most the stop's, and one
        // more character would exceed it. Both alignments cut from the end; right alignment then
        // places the shortened text against 2.5.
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
        // The pitch of 4 lines per inch takes effect at the next NewLine, so the following gap is
        // 0.25 inch.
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
    // The first baseline is one 1/6-inch line below the 0.5-inch top margin, raised by the Courier
    // descent, so the line's descent ends exactly at that line's bottom.
    EXPECT_NEAR(items[0].Y, 0.5 + 1.0 / 6 - courierDescent, 1e-12);
    EXPECT_NEAR(items[1].Y - items[0].Y, 0.25, 1e-12);
    EXPECT_NEAR(items[2].Y - items[1].Y, 0.25, 1e-12);
    EXPECT_NEAR(items[3].Y - items[2].Y, 1.0 / 6, 1e-12);
}

TEST_F(ReportWriterTest, EachReportStartsAtSixLinesPerInch) {
    // The value set in one report can still be read from the writer afterwards, but the next
    // Execute starts again at 6.
    Write([](ReportWriter& w) { w.SetLinesPerInch(3); });
    EXPECT_EQ(writer.LinesPerInch(), 3);
    Write([](ReportWriter& w) { EXPECT_EQ(w.LinesPerInch(), 6); });
}

TEST_F(ReportWriterTest, NewPageStartsAgainAtTheTop) {
    // The two NewLines on page 1 do not carry over, so page 2's first text sits on the same
    // baseline as page 1's.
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
    // A first successful report provides the bytes to compare against.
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
        // The print event fails after printing something, and its exception is not a ReportError.
        throw std::overflow_error("Floating point overflow");
    };
    // The exception passes through Execute with its own type.
    EXPECT_THROW(writer.Execute(), std::overflow_error);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The earlier bytes are unchanged, and no temporary file remains beside the report.
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{writer.FileName});

    // The writer is ready for the next report.
    const ReportDocument d = Write([](ReportWriter& w) {
        w.SetTab(1, TabAlign::Left, 2);
        w.PrintTab(QStringLiteral("next"));
    });
    EXPECT_EQ(OnlyItem(d).Text, QStringLiteral("next"));
}

// Drawings go onto the page in the order written among the texts, each with the pen and the
// brush in force when it was drawn; what has no pen and no brush, or too few points, is not
// drawn at all.
TEST_F(ReportWriterTest, DrawingsAreRecordedAmongTheTextsWithThePenAndBrushInForce) {
    using reporting::DrawingItem;
    using reporting::ReportColor;
    using reporting::ReportPen;
    const ReportPen red{{200, 0, 0, 255}, 2, reporting::LineStyle::Dashed};
    const ReportColor blue{0, 0, 255, 128};
    const ReportDocument d = Write([&](ReportWriter& w) {
        w.Line(1, 1, 2, 1);      // the default pen: black, a point wide, solid
        w.Rectangle(1, 2, 3, 1); // no brush yet: an outline
        w.TextAt(1, 3, QStringLiteral("first"));
        w.SetPen(red);
        w.SetBrush(blue);
        w.Polyline({{1, 4}, {2, 5}, {3, 4}});
        w.Polygon({{1, 6}, {2, 7}, {3, 6}});
        w.SetNoPen();
        w.Rectangle(0.5, 0.5, 1, 2); // the brush alone
        w.TextAt(1, 8, QStringLiteral("second"));
        w.SetNoBrush();
        w.Polygon({{1, 6}, {2, 7}, {3, 6}}); // neither: nothing
        w.SetPen(red);
        w.Polyline({{1, 1}});        // one point: nothing
        w.Polygon({{1, 1}, {2, 2}}); // two: nothing
        w.NewPage();
        w.Line(0, 0, 8.5, 11);
    });
    ASSERT_EQ(d.Pages.size(), 2u);
    const auto& drawings = d.Pages[0].Drawings;
    // The first field of each drawing is the number of texts already on the page when it was
    // drawn: 0 before "first", 1 after it, and 0 again on the new page. Rectangles are given as x,
    // y, width, height and stored as four corners, so (1, 2, 3, 1) becomes (1, 2), (4, 2), (4, 3),
    // (1, 3). The boolean is set only for the closed shapes.
    const std::vector<DrawingItem> expected = {
        {0, {{1, 1}, {2, 1}}, false, ReportPen{}, {}},
        {0, {{1, 2}, {4, 2}, {4, 3}, {1, 3}}, true, ReportPen{}, {}},
        {1, {{1, 4}, {2, 5}, {3, 4}}, false, red, {}},
        {1, {{1, 6}, {2, 7}, {3, 6}}, true, red, blue},
        {1, {{0.5, 0.5}, {1.5, 0.5}, {1.5, 2.5}, {0.5, 2.5}}, true, {}, blue},
    };
    EXPECT_EQ(drawings, expected);
    ASSERT_EQ(d.Pages[0].Items.size(), 2u);
    // The red pen set before NewPage is still in force on the second page.
    EXPECT_EQ(d.Pages[1].Drawings,
              (std::vector<DrawingItem>{{0, {{0, 0}, {8.5, 11}}, false, red, {}}}));
}

// Each case runs in a fresh work folder with no earlier report, so the file's absence shows that
// nothing at all was written.
TEST_F(ReportWriterTest, ADrawingOutsideTheBoundsOrWithABadPenEndsTheReportAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<void(ReportWriter&)> draw;
        std::string message;
    };
    // The orientation test shows that a point at twice the paper's size is accepted. On 11-inch
    // paper, 22 would therefore pass while 22.5 is refused. NaN passes no range check.
    const Case cases[] = {
        {"a point that is not a number", [](ReportWriter& w) { w.Line(1, 1, std::nan(""), 2); },
         "The report cannot hold a drawing: a point lies too far outside the paper."},
        {"a point far below the paper", [](ReportWriter& w) { w.Line(1, 1, 1, 22.5); },
         "The report cannot hold a drawing: a point lies too far outside the paper."},
        {"a pen of no width",
         [](ReportWriter& w) {
             w.SetPen({{}, 0, reporting::LineStyle::Solid});
             w.Line(1, 1, 2, 2);
         },
         "The report cannot hold a drawing: a pen's width is out of range."},
    };
    for (const Case& c : cases) {
        writer.OnPrint = c.draw;
        try {
            writer.Execute();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const reporting::ReportError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
        EXPECT_FALSE(QFile::exists(writer.FileName)) << c.what;
    }
}

// The pen and brush start afresh with each report; the font's colour goes with the font.
TEST_F(ReportWriterTest, PenAndBrushStartAfreshAndTheFontKeepsItsColourInItsSlot) {
    using reporting::ReportColor;
    const ReportColor red{255, 0, 0, 255};
    // The first report leaves a non-default pen, brush and font colour, and saves the red font in
    // slot 2.
    Write([&](ReportWriter& w) {
        w.SetPen({red, 3, reporting::LineStyle::Dashed});
        w.SetBrush(red);
        w.SelectFont(QStringLiteral("Arial"), 12);
        w.SetFontColor(red);
        w.SaveFont(2);
    });
    // The second report checks which of those settings survive into a new Execute.
    const ReportDocument d = Write([&](ReportWriter& w) {
        EXPECT_EQ(w.Pen(), reporting::ReportPen{});
        EXPECT_FALSE(w.Brush());
        // The font and its colour carry over, as the slots do.
        EXPECT_EQ(w.FontColor(), red);
        w.TextAt(1, 1, QStringLiteral("red"));
        // Selecting a font sets the colour back to the default, which compares equal to
        // ReportColor{}.
        w.SelectFont(QStringLiteral("Arial"), 12);
        w.TextAt(1, 2, QStringLiteral("black again"));
        // Restoring slot 2 brings back its colour, and turning bold on afterwards keeps it.
        w.RestoreFont(2);
        w.TextAt(1, 3, QStringLiteral("red from the slot"));
        w.SetBold(true);
        w.TextAt(1, 4, QStringLiteral("still red, bold"));
    });
    ASSERT_EQ(d.Pages[0].Items.size(), 4u);
    const auto& items = d.Pages[0].Items;
    EXPECT_EQ(items[0].Color, red);
    EXPECT_EQ(items[1].Color, ReportColor{});
    EXPECT_EQ(items[2].Color, red);
    EXPECT_EQ(items[3].Color, red);
    EXPECT_TRUE(items[3].Bold);
}

// Text at a point starts, centres or ends there, measured as the writer measures; turned, it
// does so along its own direction.
TEST_F(ReportWriterTest, TextAtAPointIsAlignedAlongItsDirection) {
    ReportWriter measure;
    measure.SelectFont(QStringLiteral("Courier New"), 12);
    // Ten characters of Courier New at 12 points are an inch.
    const QString text = QStringLiteral("0123456789");
    ASSERT_NEAR(measure.TextWidth(text), 1.0, 1e-3);
    // The width is measured as the writer measures, and each expected start point is derived from
    // it.
    const double w = measure.TextWidth(text);
    struct Case {
        TabAlign align;
        double angle;
        double x, y; // where the text's baseline starts
    };
    // The expected start is the given point moved back along the text's direction by none, half or
    // all of its width. At 90 degrees the text runs toward smaller Y, so a text ending at (4, 5)
    // starts at y = 5 + w. At -90 degrees it runs toward larger Y, and at 180 degrees toward
    // smaller X.
    const Case cases[] = {
        {TabAlign::Left, 0, 4, 5},        {TabAlign::Center, 0, 4 - w / 2, 5},
        {TabAlign::Right, 0, 4 - w, 5},   {TabAlign::Center, 90, 4, 5 + w / 2},
        {TabAlign::Right, 90, 4, 5 + w},  {TabAlign::Right, -90, 4, 5 - w},
        {TabAlign::Right, 180, 4 + w, 5}, {TabAlign::Left, 90, 4, 5},
    };
    for (const Case& c : cases) {
        const ReportDocument d = Write([&](ReportWriter& wr) {
            wr.SelectFont(QStringLiteral("Courier New"), 12);
            wr.TextAt(4, 5, text, c.align, c.angle);
            // The empty text adds no item, which OnlyItem confirms.
            wr.TextAt(4, 5, QString(), c.align, c.angle); // nothing
        });
        const TextItem& item = OnlyItem(d);
        EXPECT_NEAR(item.X, c.x, 1e-12) << int(c.align) << " " << c.angle;
        EXPECT_NEAR(item.Y, c.y, 1e-12) << int(c.align) << " " << c.angle;
        EXPECT_EQ(item.Angle, c.angle);
    }
}

TEST_F(ReportWriterTest, ACentredStopCentresItsText) {
    const ReportDocument d = Write([&](ReportWriter& w) {
        w.SelectFont(QStringLiteral("Courier New"), 12);
        w.SetTab(1, TabAlign::Center, 3);
        w.PrintTab(QStringLiteral("0123456789"));
    });
    // The text is one inch wide in a three-inch stop at 1, so it starts (3 − 1) / 2 = 1 inch in,
    // at X = 2.
    EXPECT_NEAR(OnlyItem(d).X, 1 + (3 - 1.0) / 2, 1e-3);
}

// A report that asks for landscape, or for the set-up's orientation, stands on its paper
// turned; every other report is portrait whatever the set-up says.
TEST_F(ReportWriterTest, OrientationTurnsThePaperOnlyForReportsThatAskForIt) {
    using reporting::PageOrientation;
    QPrinter& printer = PrinterDevice::Global().Printer();
    const QPageLayout saved = printer.pageLayout();
    // Puts the shared printer's layout back when the test leaves, even through a failed ASSERT, so
    // later tests see the original orientation.
    struct Restore {
        QPrinter& printer;
        QPageLayout layout;
        ~Restore() { printer.setPageLayout(layout); }
    } restore{printer, saved};
    PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.27, 11.69));
    struct Case {
        PageOrientation orientation;
        QPageLayout::Orientation setUp;
        double width, height;
    };
    const Case cases[] = {
        {PageOrientation::Portrait, QPageLayout::Landscape, 8.27, 11.69},
        {PageOrientation::Landscape, QPageLayout::Portrait, 11.69, 8.27},
        {PageOrientation::AsPrinterSetup, QPageLayout::Portrait, 8.27, 11.69},
        {PageOrientation::AsPrinterSetup, QPageLayout::Landscape, 11.69, 8.27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.orientation) << " " << int(c.setUp));
        // The set-up orientation is changed on the shared printer and read back through
        // PrinterDevice, confirming the writer will see it.
        ASSERT_TRUE(printer.setPageOrientation(c.setUp));
        ASSERT_EQ(PrinterDevice::Global().Orientation(), c.setUp);
        writer.Orientation = c.orientation;
        // The writer already reports the turned width before any report runs.
        EXPECT_DOUBLE_EQ(writer.PageWidth(), c.width);
        // On landscape paper, the far corner (2 × 11.69, 2 × 8.27) lies outside portrait bounds of
        // 2 × 8.27 across. Drawing it without error therefore shows that the bounds follow the
        // turned paper.
        const ReportDocument d = Write([&](ReportWriter& w) {
            EXPECT_DOUBLE_EQ(w.PageWidth(), c.width);
            EXPECT_DOUBLE_EQ(w.PageHeight(), c.height);
            // The page's own bounds go with it: a point at its far corner may be drawn.
            w.Line(0, 0, 2 * c.width, 2 * c.height);
        });
        EXPECT_DOUBLE_EQ(d.PaperWidth, c.width);
        EXPECT_DOUBLE_EQ(d.PaperHeight, c.height);
    }
}

} // namespace
