#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A grid of coloured cells with a figure in each on a report page, as the map of what
// survives: columns across, rows up from the bottom as an axis rises, each labelled in the
// regional formats and titled, one cell outlined. Drawn from plain figures through the report
// writer.

#include "platform/reporting/ReportWriter.h"
#include "report/ChartParts.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace report {

struct GridCell {
    reporting::ReportColor Fill;
    QString Text; // centred in the cell
};

struct CellGrid {
    std::vector<double> Columns; // left to right
    AxisFormat ColumnFormat = AxisFormat::Percent;
    QString ColumnTitle;      // below the column labels
    std::vector<double> Rows; // the first at the bottom
    AxisFormat RowFormat = AxisFormat::Percent;
    QString RowTitle; // up the left edge
    // Cells[row][column]; what is missing stays blank.
    std::vector<std::vector<GridCell>> Cells;
    // Row and column of the cell outlined (the plan's).
    std::optional<std::pair<std::size_t, std::size_t>> Marked;
    double FontPoints = 8; // of the labels and titles, in Arial; the cells' figures at most so
};

// The area the cells take in the region, in inches, and the size of their figures in points.
struct CellGridLayout {
    PageRegion Cells;
    double CellPoints = 0;
};

CellGridLayout LayOutCellGrid(reporting::ReportWriter& writer, const CellGrid& grid,
                              const PageRegion& region);

// Draws `grid` into `region` of the writer's current page; a grid with no rows or columns, or
// a region too small for it, gets nothing. The writer's font, pen and brush are afterwards
// what they were.
void DrawCellGrid(reporting::ReportWriter& writer, const CellGrid& grid, const PageRegion& region);

} // namespace report
