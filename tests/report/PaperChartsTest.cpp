// SPDX-License-Identifier: GPL-3.0-or-later
// The line chart and the grid of cells that report pages draw from plain figures: where their
// figures, axes, labels and legends stand on the page, in the regional formats.

#include "platform/reporting/PrinterDevice.h"
#include "report/CellGrid.h"
#include "report/LineChart.h"
#include "tests/common/SampleSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using reporting::DrawingItem;
using reporting::LineStyle;
using reporting::ReportColor;
using reporting::ReportDocument;
using reporting::ReportPen;
using reporting::ReportPoint;
using reporting::ReportWriter;
using reporting::TextItem;
using namespace report;

namespace {

// The printer's paper size and the current regional settings are process-wide, so SetUp fixes them
// for each test and TearDown puts them back; tests that switch settings midway rely on that
// restore.
class PaperChartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 8.5 by 11 paper, whatever the printer device would otherwise report.
        reporting::PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.5, 11));
        previous = regional::RegionalSettings::Current();
        // Default settings give the US-style labels of the cases below, such as "$250,000" and
        // "4.50%".
        regional::RegionalSettings::SetCurrent({});
    }
    void TearDown() override {
        reporting::PrinterDevice::Global().SetPaperSizeOverride(std::nullopt);
        regional::RegionalSettings::SetCurrent(previous);
    }

    // The page that `draw` writes.
    reporting::ReportPage Page(const std::function<void(ReportWriter&)>& draw) {
        // Runs `draw` as the print handler and keeps only the document's first page.
        writer.OnPrint = draw;
        return writer.ExecuteToDocument().Pages.at(0);
    }

    // The text that reads `text`; fails the test when there is none.
    static const TextItem& TextOf(const reporting::ReportPage& page, const QString& text) {
        for (const TextItem& item : page.Items)
            if (item.Text == text)
                return item;
        // Returning the static default item lets the caller go on reading fields after the
        // recorded failure.
        ADD_FAILURE() << "no text \"" << text.toStdString() << "\"";
        static const TextItem none;
        return none;
    }

    // Measures with a fresh writer set to the item's font, size and boldness, so a test can find
    // where a drawn text ends: X plus this width.
    static double Width(const TextItem& item) {
        ReportWriter measure;
        measure.SelectFont(item.FontName, item.FontSize);
        measure.SetBold(item.Bold);
        return measure.TextWidth(item.Text);
    }

    // The drawings made with `pen`.
    static std::vector<DrawingItem> DrawnWith(const reporting::ReportPage& page,
                                              const ReportPen& pen) {
        // Matches the pen exactly and keeps drawing order, so index 0 is the first drawing made
        // with that pen.
        std::vector<DrawingItem> found;
        for (const DrawingItem& drawing : page.Drawings)
            if (drawing.Outline == pen)
                found.push_back(drawing);
        return found;
    }

    regional::RegionalSettings previous;
    // One writer serves every Page call of a test; OnPrint is replaced each time.
    ReportWriter writer;
};

// A distinct pen and fill, used to pick the chart's line, its band and their legend swatches out
// of the drawings.
const ReportPen LinePen{{16, 64, 140, 255}, 1.5, LineStyle::Solid};
const ReportColor BandFill{160, 196, 232, 255};
// The region that the chart and grid tests draw into; the tests check that plots and cell areas
// fit inside it.
const PageRegion Region{1, 1, 6.5, 5};

// A line from (0, 0) through (5, 50) to (10, 100) over a band from 10 to 30, a money axis up.
LineChart Rising() {
    LineChart chart;
    chart.X = {QStringLiteral("Year"), AxisFormat::Year, {}, {}};
    chart.Y = {QStringLiteral("Balance"), AxisFormat::Money, {}, {}};
    // Line points are (x, y): y rises by 10 per year.
    chart.Lines = {{LinePen, {{0, 0}, {5, 50}, {10, 100}}}};
    // Band points are (x, low, high): a flat band from 10 to 30 across all ten years.
    chart.Bands = {{BandFill, {{0, 10, 30}, {10, 10, 30}}}};
    // Each legend entry has a name and either a pen or a fill; the tests below find the pen
    // entry's swatch by LinePen and the fill entry's by BandFill.
    chart.Legend = {{QStringLiteral("Median"), LinePen, {}},
                    {QStringLiteral("10th to 90th percentile"), {}, BandFill}};
    return chart;
}

TEST_F(PaperChartsTest, AxisLabelsReadInTheRegionalFormats) {
    struct Case {
        regional::RegionalSettings settings;
        double value;
        AxisFormat format;
        const char* label;
    };
    // Money drops the cents on whole amounts ("$250,000") and keeps two decimals otherwise
    // ("$1,234.50"). Years print without grouping under both settings. Percent values are already
    // in percent, so 4.5 prints as 4.50%.
    const Case cases[] = {
        {{}, 250000, AxisFormat::Money, "$250,000"},
        {{}, 0, AxisFormat::Money, "$0"},
        {{}, -40000, AxisFormat::Money, "-$40,000"},
        {{}, 1234.5, AxisFormat::Money, "$1,234.50"},
        {{}, 1926, AxisFormat::Year, "1926"},
        {{}, 4.5, AxisFormat::Percent, "4.50%"},
        {samples::European(), 250000, AxisFormat::Money, "250.000 \u20ac"},
        {samples::European(), 1234.5, AxisFormat::Money, "1.234,50 \u20ac"},
        {samples::European(), 1926, AxisFormat::Year, "1926"},
        {samples::European(), 4.5, AxisFormat::Percent, "4,50%"},
    };
    for (const Case& c : cases) {
        // Each case switches the process-wide settings; TearDown restores the previous ones.
        regional::RegionalSettings::SetCurrent(c.settings);
        EXPECT_EQ(AxisLabel(c.value, c.format), QString::fromUtf8(c.label)) << c.label;
    }
}

TEST_F(PaperChartsTest, TicksStandAtRoundSteps) {
    // TickStep(30) is 5, six intervals, while 35 takes 10 because 5 would need seven; 7 takes 2
    // and 1e6 takes 200,000. Zero and negative spans give 1.
    const std::pair<double, double> steps[] = {{30, 5},       {35, 10}, {7, 2}, {0.5, 0.1},
                                               {1e6, 200000}, {0, 1},   {-5, 1}};
    for (const auto& [span, step] : steps)
        EXPECT_DOUBLE_EQ(TickStep(span), step) << span;

    struct Case {
        AxisScale scale;
        double low, high;
        std::vector<double> ticks;
    };
    // RoundedScale widens the ends out to whole steps. -30,000 to 90,000 spans 120,000 with a step
    // of 20,000, so the ends become -40,000 and 100,000, with eight ticks. ExactScale keeps the
    // ends and ticks only the step multiples between them: 1926 to 1993 spans 67 with a step of
    // 20, giving 1940, 1960 and 1980. With either scale, equal ends still open to a span of one.
    const Case cases[] = {
        {RoundedScale(0, 975000), 0, 1e6, {0, 2e5, 4e5, 6e5, 8e5, 1e6}},
        {RoundedScale(-30000, 90000),
         -40000,
         100000,
         {-40000, -20000, 0, 20000, 40000, 60000, 80000, 100000}},
        {RoundedScale(5, 5), 5, 6, {5, 6}},
        {ExactScale(0, 35, true), 0, 35, {0, 10, 20, 30}},
        {ExactScale(1926, 1993, true), 1926, 1993, {1940, 1960, 1980}},
        {ExactScale(0, 3, true), 0, 3, {0, 1, 2, 3}},
        {ExactScale(2, 2, true), 2, 3, {2, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.scale.Low, c.low);
        EXPECT_DOUBLE_EQ(c.scale.High, c.high);
        ASSERT_EQ(c.scale.Ticks.size(), c.ticks.size()) << c.low;
        for (std::size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_NEAR(c.scale.Ticks[i], c.ticks[i], 1e-9 * std::abs(c.ticks[i])) << c.low;
    }
}

// The figures fill the plot from corner to corner; the grid, labels and titles stand at the
// ticks, the legend below.
TEST_F(PaperChartsTest, ALineChartsFiguresAxesAndLegendStandWhereTheyBelong) {
    LineChartLayout layout;
    const reporting::ReportPage page = Page([&](ReportWriter& w) {
        // LayOutLineChart gives the plot rectangle; the checks below compare the drawing against
        // it.
        layout = LayOutLineChart(w, Rising(), Region);
        DrawLineChart(w, Rising(), Region);
    });
    const PageRegion& plot = layout.Plot;
    // Most of the region is plot, all of it inside the region.
    EXPECT_GT(plot.Width, 0.8 * Region.Width);
    EXPECT_GT(plot.Height, 0.7 * Region.Height);
    EXPECT_GE(plot.Left, Region.Left);
    EXPECT_LE(plot.Right(), Region.Right());
    EXPECT_GE(plot.Top, Region.Top);
    EXPECT_LE(plot.Bottom(), Region.Bottom());

    // The first drawing with LinePen is the chart's line; the legend swatch comes later.
    const std::vector<DrawingItem> lines = DrawnWith(page, LinePen);
    ASSERT_GE(lines.size(), 1u);
    // x from 0 to 10 maps across the plot and y from 0 to 100 up it, so the scale ends exactly at
    // the data's extremes and (5, 50) lands in the middle.
    const std::vector<ReportPoint> expected = {
        {plot.Left, plot.Bottom()},
        {plot.Left + plot.Width / 2, plot.Top + plot.Height / 2},
        {plot.Right(), plot.Top}};
    ASSERT_EQ(lines[0].Points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(lines[0].Points[i].X, expected[i].X, 1e-9) << i;
        EXPECT_NEAR(lines[0].Points[i].Y, expected[i].Y, 1e-9) << i;
    }
    // The band from 10 to 30 of 100: along its top edge and back along its bottom.
    const auto band = std::find_if(page.Drawings.begin(), page.Drawings.end(),
                                   [](const DrawingItem& d) { return d.Fill == BandFill; });
    ASSERT_NE(band, page.Drawings.end());
    // Page y grows downward, so 10 of 100 lies a tenth of the height above the bottom.
    const double y10 = plot.Bottom() - 0.1 * plot.Height, y30 = plot.Bottom() - 0.3 * plot.Height;
    const std::vector<ReportPoint> area = {
        {plot.Left, y30}, {plot.Right(), y30}, {plot.Right(), y10}, {plot.Left, y10}};
    ASSERT_EQ(band->Points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(band->Points[i].X, area[i].X, 1e-9) << i;
        EXPECT_NEAR(band->Points[i].Y, area[i].Y, 1e-9) << i;
    }
    EXPECT_LT(band - page.Drawings.begin(),
              std::find(page.Drawings.begin(), page.Drawings.end(), lines[0]) -
                  page.Drawings.begin())
        << "the band is drawn under the line";

    // Money up, by 20 from $0 to $100, each label ending just left of its tick and centred on
    // it; years across, by 2 from 0 to 10, each centred under its tick.
    for (int k = 0; k <= 5; ++k) {
        // Money labels run from $0 to $100 in steps of 20, as whole amounts with no cents.
        const TextItem& label = TextOf(page, QStringLiteral("$%1").arg(20 * k));
        const double y = plot.Bottom() - k / 5.0 * plot.Height;
        EXPECT_NEAR(label.X + Width(label), plot.Left - 0.09, 1e-9);
        // The label's baseline lies under its tick by less than 0.08 inch, which puts the text's
        // middle at the tick.
        EXPECT_GT(label.Y, y);
        EXPECT_LT(label.Y, y + 0.08);
        const TextItem& year = TextOf(page, QString::number(2 * k));
        EXPECT_NEAR(year.X + Width(year) / 2, plot.Left + k / 5.0 * plot.Width, 1e-9);
        EXPECT_GT(year.Y, plot.Bottom());
    }
    const TextItem& across = TextOf(page, QStringLiteral("Year"));
    EXPECT_NEAR(across.X + Width(across) / 2, plot.Left + plot.Width / 2, 1e-9);
    // The title up the left edge reads from below, centred on the plot's height.
    const TextItem& up = TextOf(page, QStringLiteral("Balance"));
    // An angle of 90 runs the text upward from its Y, so Y minus half its width is its middle.
    EXPECT_EQ(up.Angle, 90);
    EXPECT_NEAR(up.Y - Width(up) / 2, plot.Top + plot.Height / 2, 1e-9);
    EXPECT_LT(up.X, plot.Left);
    EXPECT_GE(up.X, Region.Left);

    // The legend below everything else, each name beside its swatch.
    const TextItem& median = TextOf(page, QStringLiteral("Median"));
    const TextItem& percentiles = TextOf(page, QStringLiteral("10th to 90th percentile"));
    for (const TextItem* name : {&median, &percentiles}) {
        EXPECT_GT(name->Y, across.Y);
        EXPECT_LE(name->Y, Region.Bottom());
    }
    // The second BandFill drawing, after the band, is the legend's fill swatch.
    const auto swatch = std::find_if(band + 1, page.Drawings.end(),
                                     [](const DrawingItem& d) { return d.Fill == BandFill; });
    ASSERT_NE(swatch, page.Drawings.end());
    // Points[1] is the swatch's right edge, 0.06 inch left of its name. The swatch's top lies
    // above the name's baseline, and its bottom lies lower than 0.1 inch above it.
    EXPECT_NEAR(swatch->Points[1].X + 0.06, percentiles.X, 1e-9);
    EXPECT_LT(swatch->Points[0].Y, percentiles.Y);
    EXPECT_GT(swatch->Points[2].Y, percentiles.Y - 0.1);
}

TEST_F(PaperChartsTest, LinesBreakAtGapsAndAreCutAtTheEndsOfTheAxes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    LineChart chart = Rising();
    // The NaN at year 3 splits the line into (0, 0) to (2, 20) and a piece from (4, 40) onward.
    chart.Lines[0].Points = {{0, 0}, {2, 20}, {3, nan}, {4, 40}, {5, 50}, {10, 100}};
    // The band now climbs from 10–30 at year 0 to 60–90 at year 10.
    chart.Bands[0].Points = {{0, 10, 30}, {10, 60, 90}};
    // The y axis stops at 50, so the line's second piece and the band's top must be cut there.
    chart.Y.Max = 50;
    LineChartLayout layout;
    const reporting::ReportPage page = Page([&](ReportWriter& w) {
        layout = LayOutLineChart(w, chart, Region);
        DrawLineChart(w, chart, Region);
    });
    const PageRegion& plot = layout.Plot;
    const std::vector<DrawingItem> lines = DrawnWith(page, LinePen);
    ASSERT_EQ(lines.size(), 3u); // two pieces, and the legend's swatch
    EXPECT_EQ(lines[0].Points.size(), 2u);
    // (4, 40) to (5, 50) meets the top exactly at 50; everything beyond is cut off, leaving two
    // points.
    ASSERT_EQ(lines[1].Points.size(), 2u);
    // The second piece ends where it meets the top of the plot, at 50 in year 5.
    EXPECT_NEAR(lines[1].Points[1].X, plot.Left + plot.Width / 2, 1e-9);
    EXPECT_NEAR(lines[1].Points[1].Y, plot.Top, 1e-9);
    for (const DrawingItem& drawing : page.Drawings) {
        if (drawing.Outline != LinePen && drawing.Fill != BandFill)
            continue;
        if (drawing.Points[0].Y > plot.Bottom()) // the legend's swatches
            continue;
        for (const ReportPoint& p : drawing.Points) {
            EXPECT_GE(p.X, plot.Left - 1e-9);
            EXPECT_LE(p.X, plot.Right() + 1e-9);
            EXPECT_GE(p.Y, plot.Top - 1e-9);
            EXPECT_LE(p.Y, plot.Bottom() + 1e-9);
        }
    }
    // The band cut at the top: its upper edge reaches 50 in year 10 * (50 - 30) / 60.
    const auto band = std::find_if(page.Drawings.begin(), page.Drawings.end(),
                                   [](const DrawingItem& d) { return d.Fill == BandFill; });
    ASSERT_NE(band, page.Drawings.end());
    // The upper edge goes from 30 to 90 over ten years, 6 per year, so it reaches 50 at year 20/6,
    // a third of the plot's width.
    const bool reachesTop = std::any_of(band->Points.begin(), band->Points.end(), [&](auto p) {
        return std::abs(p.Y - plot.Top) < 1e-9 &&
               std::abs(p.X - (plot.Left + plot.Width / 3)) < 1e-9;
    });
    EXPECT_TRUE(reachesTop);
}

TEST_F(PaperChartsTest, ChartsLeaveTheWritersFontPenAndBrushAsTheyWere) {
    const ReportPen dashed{{0, 0, 255, 255}, 2, LineStyle::Dashed};
    const ReportColor green{0, 255, 0, 255};
    const reporting::ReportPage page = Page([&](ReportWriter& w) {
        // A distinctive font, boldness, colour, pen and brush are set before both drawing calls
        // and compared after both.
        w.SelectFont(QStringLiteral("Courier New"), 11);
        w.SetBold(true);
        w.SetFontColor({255, 0, 0, 255});
        w.SetPen(dashed);
        w.SetBrush(green);
        DrawLineChart(w, Rising(), Region);
        CellGrid grid;
        grid.Columns = {1, 2};
        grid.Rows = {1};
        grid.Cells = {{{green, QStringLiteral("1")}, {green, QStringLiteral("2")}}};
        DrawCellGrid(w, grid, {1, 7, 6, 3});
        EXPECT_EQ(w.FontName(), QStringLiteral("Courier New"));
        EXPECT_EQ(w.FontSize(), 11);
        EXPECT_TRUE(w.FontBold());
        EXPECT_EQ(w.FontColor(), (ReportColor{255, 0, 0, 255}));
        EXPECT_EQ(w.Pen(), dashed);
        EXPECT_EQ(w.Brush(), green);
    });
    // Makes sure the charts drew something, so the checks above are not passed by drawing nothing.
    EXPECT_FALSE(page.Drawings.empty());
}

TEST_F(PaperChartsTest, ARegionTooSmallGetsNothing) {
    const reporting::ReportPage page = Page([&](ReportWriter& w) {
        // A 0.6-inch square for the chart, a tiny region for a one-cell grid, and a grid with no
        // columns or rows in the full region: none of these may put out a drawing or a text.
        DrawLineChart(w, Rising(), {1, 1, 0.6, 0.6});
        CellGrid grid;
        grid.Columns = {1};
        grid.Rows = {1};
        DrawCellGrid(w, grid, {1, 1, 0.3, 0.1});
        DrawCellGrid(w, CellGrid{}, Region);
    });
    EXPECT_TRUE(page.Drawings.empty());
    EXPECT_TRUE(page.Items.empty());
}

// Cells in rows up from the bottom, each figure centred in its cell, the marked cell
// outlined within it, labels beside and below.
TEST_F(PaperChartsTest, AGridsCellsFiguresAndLabelsStandWhereTheyBelong) {
    // Each cell has its own fill, so a cell's drawing is found by its colour.
    const ReportColor colours[2][3] = {{{255, 0, 0, 255}, {255, 128, 0, 255}, {255, 255, 0, 255}},
                                       {{0, 128, 0, 255}, {0, 0, 255, 255}, {128, 0, 128, 255}}};
    CellGrid grid;
    // Column values print as percent labels such as 2.00%.
    grid.Columns = {2, 2.25, 2.5};
    grid.ColumnTitle = QStringLiteral("First-year withdrawal");
    // Row values 0 and 50 print as the row labels 0.00% and 50.00%.
    grid.Rows = {0, 50};
    grid.RowTitle = QStringLiteral("Stocks");
    for (int row = 0; row < 2; ++row) {
        grid.Cells.emplace_back();
        for (int column = 0; column < 3; ++column)
            grid.Cells.back().push_back({colours[row][column], QString::number(10 * row + column)});
    }
    // Row 1, column 2: with row 0 at the bottom, this is the top-right cell.
    grid.Marked = std::pair<std::size_t, std::size_t>(1, 2);
    CellGridLayout layout;
    const reporting::ReportPage page = Page([&](ReportWriter& w) {
        layout = LayOutCellGrid(w, grid, Region);
        DrawCellGrid(w, grid, Region);
    });
    const PageRegion& area = layout.Cells;
    EXPECT_GT(area.Width, 0.8 * Region.Width);
    EXPECT_GT(area.Height, 0.8 * Region.Height);
    // Figures stay at 8 points in cells this wide; the narrow-grid test below checks the
    // shrinking.
    EXPECT_EQ(layout.CellPoints, 8);
    const double w = area.Width / 3, h = area.Height / 2;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << row << "," << column);
            const auto cell =
                std::find_if(page.Drawings.begin(), page.Drawings.end(),
                             [&](const DrawingItem& d) { return d.Fill == colours[row][column]; });
            ASSERT_NE(cell, page.Drawings.end());
            // Row 0 at the bottom.
            const double left = area.Left + column * w, top = area.Top + (1 - row) * h;
            // Points[0] is the cell's top-left corner and Points[2] its bottom-right.
            EXPECT_NEAR(cell->Points[0].X, left, 1e-9);
            EXPECT_NEAR(cell->Points[0].Y, top, 1e-9);
            EXPECT_NEAR(cell->Points[2].X, left + w, 1e-9);
            EXPECT_NEAR(cell->Points[2].Y, top + h, 1e-9);
            const TextItem& figure = TextOf(page, QString::number(10 * row + column));
            EXPECT_NEAR(figure.X + Width(figure) / 2, left + w / 2, 1e-9);
            // The figure's baseline lies just under the cell's middle, by less than 0.06 inch.
            EXPECT_GT(figure.Y, top + h / 2);
            EXPECT_LT(figure.Y, top + h / 2 + 0.06);
        }
    const std::vector<DrawingItem> marks =
        DrawnWith(page, ReportPen{{0, 0, 0, 255}, 2, LineStyle::Solid});
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_FALSE(marks[0].Fill);
    // One point is 1/72 inch; the mark sits inside the cell's edges by that much on each side.
    const double inset = 1.0 / 72;
    EXPECT_NEAR(marks[0].Points[0].X, area.Left + 2 * w + inset, 1e-9);
    EXPECT_NEAR(marks[0].Points[0].Y, area.Top + inset, 1e-9);
    EXPECT_NEAR(marks[0].Points[2].X, area.Right() - inset, 1e-9);
    EXPECT_NEAR(marks[0].Points[2].Y, area.Top + h - inset, 1e-9);

    for (const char* label : {"0.00%", "50.00%"}) {
        const TextItem& item = TextOf(page, QString::fromLatin1(label));
        // Row labels end 0.06 inch left of the cells.
        EXPECT_NEAR(item.X + Width(item), area.Left - 0.06, 1e-9) << label;
    }
    for (int column = 0; column < 3; ++column) {
        // Column labels are centred under their columns, below the cells.
        const TextItem& item = TextOf(page, AxisLabel(grid.Columns[column], AxisFormat::Percent));
        EXPECT_NEAR(item.X + Width(item) / 2, area.Left + (column + 0.5) * w, 1e-9);
        EXPECT_GT(item.Y, area.Bottom());
    }
    // The column title stands below the column labels, and the row title runs upward.
    EXPECT_GT(TextOf(page, grid.ColumnTitle).Y, TextOf(page, QStringLiteral("2.00%")).Y);
    EXPECT_EQ(TextOf(page, grid.RowTitle).Angle, 90);
}

TEST_F(PaperChartsTest, FiguresShrinkToFitNarrowCells) {
    CellGrid grid;
    // 21 columns from 2 to 7 in steps of 0.25.
    for (int c = 0; c < 21; ++c)
        grid.Columns.push_back(2 + 0.25 * c);
    grid.Rows = {0};
    grid.Cells.emplace_back(21, GridCell{{200, 200, 200, 255}, QStringLiteral("100")});
    // A region narrow enough that "100" in 21 columns cannot keep the 8-point size.
    const PageRegion narrow{1, 1, 3.5, 1};
    CellGridLayout layout;
    const reporting::ReportPage page = Page([&](ReportWriter& w) {
        layout = LayOutCellGrid(w, grid, narrow);
        DrawCellGrid(w, grid, narrow);
    });
    EXPECT_LT(layout.CellPoints, 8);
    int figures = 0;
    for (const TextItem& item : page.Items)
        if (item.Text == QLatin1String("100")) {
            ++figures;
            // Every figure uses the shrunken size and fits within its column's width.
            EXPECT_EQ(item.FontSize, layout.CellPoints);
            EXPECT_LE(Width(item), layout.Cells.Width / 21);
        }
    EXPECT_EQ(figures, 21);
    // Column labels thinned out so that none runs into the next.
    std::vector<const TextItem*> labels;
    // Column labels are the percent texts below the cells; the row label 0.00% stands left of the
    // cells and is skipped by the Y test.
    for (const TextItem& item : page.Items)
        if (item.Text.endsWith(QLatin1Char('%')) && item.Y > layout.Cells.Bottom())
            labels.push_back(&item);
    ASSERT_GE(labels.size(), 2u);
    // Some labels are dropped, but at least two remain.
    EXPECT_LT(labels.size(), 21u);
    // Labels are taken in drawing order, left to right, and each must end before the next begins.
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_LT(labels[i - 1]->X + Width(*labels[i - 1]), labels[i]->X);
}

} // namespace
