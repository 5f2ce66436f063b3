#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A line chart on a report page, drawn from plain figures: bands filled between a lower and an
// upper edge, lines over them, the axes with their grid, ticks, labels and titles, and a legend
// below, all inside a region of the page. It is drawn through the report writer, so the
// preview, the printer and the PDF show the same lines and shapes.

#include "platform/reporting/ReportWriter.h"
#include "report/ChartParts.h"

#include <QString>

#include <optional>
#include <vector>

namespace report {

struct ChartPoint {
    double X = 0;
    double Y = 0;
};

struct ChartLine {
    reporting::ReportPen Pen;
    // By rising X, in the axes' units. A point that is not a pair of finite numbers breaks
    // the line there.
    std::vector<ChartPoint> Points;
};

struct BandPoint {
    double X = 0;
    double Low = 0;
    double High = 0;
};

// The area between two edges, as a band of percentiles.
struct ChartBand {
    reporting::ReportColor Fill;
    // By rising X; a point that is not finite breaks the band there.
    std::vector<BandPoint> Points;
};

struct LegendEntry {
    QString Name;
    std::optional<reporting::ReportPen> Line;   // a line's swatch
    std::optional<reporting::ReportColor> Fill; // a band's swatch
};

struct ChartAxis {
    QString Title;
    AxisFormat Format = AxisFormat::Year;
    // The range shown, by default that of the figures; lines and bands are cut at its ends.
    std::optional<double> Min;
    std::optional<double> Max;
};

struct LineChart {
    ChartAxis X;                  // across: the range as it is, ticks at the round steps within it
    ChartAxis Y;                  // up: the range rounded out to round steps, a tick at each
    std::vector<ChartBand> Bands; // drawn first, in order
    std::vector<ChartLine> Lines; // over the bands, in order
    std::vector<LegendEntry> Legend; // in rows below the chart, in order
    double FontPoints = 8;           // of the labels, titles and legend, in Arial
};

// Where the chart puts its parts in the region, in inches, and the axes' scales.
struct LineChartLayout {
    PageRegion Plot;   // the area the figures are drawn in, within the axes
    PageRegion Legend; // empty when there is no legend
    AxisScale X;
    AxisScale Y;
};

LineChartLayout LayOutLineChart(reporting::ReportWriter& writer, const LineChart& chart,
                                const PageRegion& region);

// Draws `chart` into `region` of the writer's current page; a region too small to hold a plot
// gets nothing. The writer's font, pen and brush are afterwards what they were.
void DrawLineChart(reporting::ReportWriter& writer, const LineChart& chart,
                   const PageRegion& region);

} // namespace report
