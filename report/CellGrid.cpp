// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/CellGrid.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

using reporting::ReportColor;
using reporting::ReportPen;
using reporting::ReportWriter;
using reporting::TabAlign;

// White lines between the cells, so that they read as a grid on any paper.
const ReportPen CellBorder{{255, 255, 255, 255}, 0.75, reporting::LineStyle::Solid};
// Black, 2 points wide; DrawCellGrid divides the width by 72 to get inches.
const ReportPen MarkPen{{0, 0, 0, 255}, 2, reporting::LineStyle::Solid};

// Inches.
constexpr double LabelGap = 0.06;
// Space kept on each side of a cell's figure, so a cell's text room is its width less twice this.
constexpr double CellPadding = 0.04;
// The smallest figure in a cell, in points.
constexpr double MinCellPoints = 4;

} // namespace

// Measures the labels in the grid's font to find the cell area inside the region. On the left it
// leaves a rotated row title line (if any), the widest row label and gaps. On the right it leaves
// half the last column label, so that a centred label stays inside the region. At the bottom it
// leaves a label line, a gap and the column title line (if any).
CellGridLayout LayOutCellGrid(ReportWriter& writer, const CellGrid& grid,
                              const PageRegion& region) {
    const KeepWriterStyle keep(writer);
    writer.SelectFont(LabelFontName(), grid.FontPoints);
    const double line = LabelLineHeight(grid.FontPoints);
    double rowLabels = 0;
    for (double row : grid.Rows)
        rowLabels = std::max(rowLabels, writer.TextWidth(AxisLabel(row, grid.RowFormat)));
    // Half the width, because column labels are centred on their columns.
    const double lastColumn =
        grid.Columns.empty()
            ? 0
            : writer.TextWidth(AxisLabel(grid.Columns.back(), grid.ColumnFormat)) / 2;

    CellGridLayout layout;
    const double left =
        region.Left + (grid.RowTitle.isEmpty() ? 0 : line + LabelGap) + rowLabels + LabelGap;
    const double right = region.Right() - lastColumn;
    const double bottom =
        region.Bottom() - line - LabelGap - (grid.ColumnTitle.isEmpty() ? 0 : line);
    layout.Cells = {left, region.Top, right - left, bottom - region.Top};

    // The figures as large as the labels, or smaller until the widest fits its cell.
    layout.CellPoints = grid.FontPoints;
    // Figures are measured at FontPoints and scaled in proportion. E.g. 6 inches over 10 columns
    // leaves 0.6 - 0.08 = 0.52; a widest figure of 0.65 at 10 points becomes 10 * 0.52 / 0.65 = 8
    // points, never under MinCellPoints.
    if (!grid.Columns.empty() && layout.Cells.Width > 0) {
        const double room = layout.Cells.Width / double(grid.Columns.size()) - 2 * CellPadding;
        double widest = 0;
        for (const auto& row : grid.Cells)
            for (const GridCell& cell : row)
                widest = std::max(widest, writer.TextWidth(cell.Text));
        if (widest > room && widest > 0)
            layout.CellPoints =
                std::max(MinCellPoints, grid.FontPoints * std::max(room, 0.0) / widest);
    }
    return layout;
}

void DrawCellGrid(ReportWriter& writer, const CellGrid& grid, const PageRegion& region) {
    // An empty axis draws nothing, and so does a cell area left with no width or height.
    if (grid.Columns.empty() || grid.Rows.empty())
        return;
    const CellGridLayout layout = LayOutCellGrid(writer, grid, region);
    const PageRegion& area = layout.Cells;
    if (!(area.Width > 0 && area.Height > 0))
        return;
    const KeepWriterStyle keep(writer);
    const std::size_t columns = grid.Columns.size();
    const std::size_t rows = grid.Rows.size();
    const double w = area.Width / double(columns);
    const double h = area.Height / double(rows);
    // The first row at the bottom.
    const auto top = [&](std::size_t row) { return area.Top + double(rows - 1 - row) * h; };

    writer.SelectFont(LabelFontName(), layout.CellPoints);
    writer.SetFontColor(ReportColor{});
    writer.SetPen(CellBorder);
    // Bounded by both the axes and the Cells table, so a short or ragged table draws only the
    // cells it has.
    for (std::size_t row = 0; row < rows && row < grid.Cells.size(); ++row)
        for (std::size_t column = 0; column < columns && column < grid.Cells[row].size();
             ++column) {
            const GridCell& cell = grid.Cells[row][column];
            const double x = area.Left + double(column) * w;
            writer.SetBrush(cell.Fill);
            writer.Rectangle(x, top(row), w, h);
            writer.TextAt(x + w / 2, CentredBaseline(writer, top(row) + h / 2), cell.Text,
                          TabAlign::Center);
        }
    // Marked is (row, column) and is drawn only when both fall inside the axes.
    if (grid.Marked && grid.Marked->first < rows && grid.Marked->second < columns) {
        // Inside the cell, so that its neighbours stay whole.
        const double inset = MarkPen.Width / 72 / 2;
        writer.SetNoBrush();
        writer.SetPen(MarkPen);
        writer.Rectangle(area.Left + double(grid.Marked->second) * w + inset,
                         top(grid.Marked->first) + inset, w - 2 * inset, h - 2 * inset);
    }

    writer.SelectFont(LabelFontName(), grid.FontPoints);
    const double line = LabelLineHeight(grid.FontPoints);
    for (std::size_t row = 0; row < rows; ++row)
        writer.TextAt(area.Left - LabelGap, CentredBaseline(writer, top(row) + h / 2),
                      AxisLabel(grid.Rows[row], grid.RowFormat), TabAlign::Right);
    // Column labels thinned out so that they never run into each other.
    double widest = 0;
    for (double column : grid.Columns)
        widest = std::max(widest, writer.TextWidth(AxisLabel(column, grid.ColumnFormat)));
    // Labels are drawn on every n-th column. E.g. a widest label of 0.5 inch with the 0.06 gap on
    // 0.2-inch columns gives ceil(2.8) = 3, so columns 0, 3, 6 are labelled.
    const std::size_t every =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((widest + LabelGap) / w)));
    // The column labels hang below the cells by the gap, and the title sits one line lower,
    // matching the room LayOutCellGrid left at the bottom.
    const double labelBaseline = area.Bottom() + LabelGap + writer.FontAscent();
    for (std::size_t column = 0; column < columns; column += every)
        writer.TextAt(area.Left + (double(column) + 0.5) * w, labelBaseline,
                      AxisLabel(grid.Columns[column], grid.ColumnFormat), TabAlign::Center);
    writer.TextAt(area.Left + area.Width / 2, labelBaseline + line, grid.ColumnTitle,
                  TabAlign::Center);
    // The row title is turned 90 degrees and centred on the cells' height, one ascent in from the
    // region's left edge.
    writer.TextAt(region.Left + writer.FontAscent(), area.Top + area.Height / 2, grid.RowTitle,
                  TabAlign::Center, 90);
}

} // namespace report
