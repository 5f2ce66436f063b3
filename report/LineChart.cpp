// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/LineChart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace report {

namespace {

using reporting::ReportColor;
using reporting::ReportPen;
using reporting::ReportPoint;
using reporting::ReportWriter;
using reporting::TabAlign;

// The grid pen is thinner (0.5) than the axis pen (0.75), so the grid stays behind the figures.
const ReportPen GridPen{{210, 210, 210, 255}, 0.5, reporting::LineStyle::Solid};
const ReportPen AxisPen{{64, 64, 64, 255}, 0.75, reporting::LineStyle::Solid};

// Inches.
constexpr double TickLength = 0.04;
constexpr double LabelGap = 0.05;
constexpr double SwatchWidth = 0.3;
constexpr double SwatchGap = 0.06;
constexpr double EntryGap = 0.2;
constexpr double LegendGap = 0.12;
// A plot narrower or shorter than this is not drawn at all.
constexpr double MinPlotInches = 0.25;

// The legend's entries in rows that wrap at `width`: each entry's left edge and row.
struct LegendPlace {
    double Left = 0;
    int Row = 0;
};

// Example with width 3: entries 1.2 and 1.5 wide sit at x = 0 and x = 1.4 on row 0, since 1.4 +
// 1.5 ≤ 3. A third entry 0.5 wide would start at 3.1, ending past 3, so it goes to row 1 at x = 0.
// The width depends on the writer's current font, so callers select the label font first.
std::vector<LegendPlace> ArrangeLegend(const ReportWriter& writer, const LineChart& chart,
                                       double width) {
    std::vector<LegendPlace> places;
    double x = 0;
    int row = 0;
    for (const LegendEntry& entry : chart.Legend) {
        const double w = SwatchWidth + SwatchGap + writer.TextWidth(entry.Name);
        // An entry wider than a row stands alone on it.
        if (x > 0 && x + w > width) {
            x = 0;
            ++row;
        }
        places.push_back({x, row});
        x += w + EntryGap;
    }
    return places;
}

double RowHeight(const LineChart& chart) {
    // A legend row is a quarter taller than a line of label text.
    return LabelLineHeight(chart.FontPoints) * 1.25;
}

bool Finite(double v) {
    return std::isfinite(v);
}

// The figures' range along one axis; `values` calls back with each value.
template <typename Each> std::pair<double, double> Range(const ChartAxis& axis, Each each) {
    // Non-finite values are skipped. If none are left, the range is 0 to 1. An axis's Min or Max,
    // when set, replaces that end of the range.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    each([&](double v) {
        if (Finite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    });
    if (!(low <= high))
        low = 0, high = 1;
    return {axis.Min.value_or(low), axis.Max.value_or(high)};
}

// Maps the axes' units onto the plot's inches.
struct Mapping {
    PageRegion plot;
    AxisScale x, y;
    // Both scales have a positive width (ExactScale at least 1, RoundedScale at least one step),
    // so these never divide by zero. Y is flipped because the page's y grows downward.
    double X(double v) const { return plot.Left + (v - x.Low) / (x.High - x.Low) * plot.Width; }
    double Y(double v) const {
        return plot.Bottom() - (v - y.Low) / (y.High - y.Low) * plot.Height;
    }
};

// The part of the segment from a to b inside the plot (Liang and Barsky's clipping), if any.
bool ClipSegment(const PageRegion& r, ReportPoint& a, ReportPoint& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    double t0 = 0, t1 = 1;
    // Each pair is p and q for one edge. p = 0 means the segment is parallel to that edge, and a
    // negative q then means it lies outside. Where p < 0 the segment enters, raising t0. Where p >
    // 0 it leaves, lowering t1.
    const std::array<std::pair<double, double>, 4> edges = {
        std::pair{-dx, a.X - r.Left}, std::pair{dx, r.Right() - a.X}, std::pair{-dy, a.Y - r.Top},
        std::pair{dy, r.Bottom() - a.Y}};
    for (const auto& [p, q] : edges) {
        if (p == 0) {
            if (q < 0)
                return false;
            continue;
        }
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // A segment that only touches the plot draws nothing.
        if (t0 >= t1)
            return false;
    }
    // a is copied first because b must be computed from the unclipped start after a is
    // overwritten.
    const ReportPoint from = a;
    a = {from.X + t0 * dx, from.Y + t0 * dy};
    b = {from.X + t1 * dx, from.Y + t1 * dy};
    return true;
}

// Draws a run of points as polylines, cut where it leaves the plot.
void DrawRun(ReportWriter& writer, const PageRegion& plot, const std::vector<ReportPoint>& run) {
    std::vector<ReportPoint> piece;
    for (std::size_t i = 0; i + 1 < run.size(); ++i) {
        ReportPoint a = run[i], b = run[i + 1];
        // A segment outside the plot ends the current piece.
        if (!ClipSegment(plot, a, b)) {
            if (piece.size() >= 2)
                writer.Polyline(std::move(piece));
            piece.clear();
            continue;
        }
        // After an unclipped segment, the next one starts exactly where it ended and extends the
        // same polyline. A start moved by clipping begins a new piece.
        if (piece.empty() || !(piece.back() == a)) {
            if (piece.size() >= 2)
                writer.Polyline(std::move(piece));
            piece = {a};
        }
        piece.push_back(b);
    }
    if (piece.size() >= 2)
        writer.Polyline(std::move(piece));
}

// The polygon cut to the plot (Sutherland and Hodgman's clipping, edge by edge).
std::vector<ReportPoint> ClipPolygon(const PageRegion& r, std::vector<ReportPoint> polygon) {
    // Each pass keeps the vertices inside one edge and adds a crossing point wherever the outline
    // crosses that edge.
    const auto cut = [&polygon](auto inside, auto cross) {
        std::vector<ReportPoint> out;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const ReportPoint& a = polygon[i];
            const ReportPoint& b = polygon[(i + 1) % polygon.size()];
            if (inside(a))
                out.push_back(a);
            if (inside(a) != inside(b))
                out.push_back(cross(a, b));
        }
        polygon = std::move(out);
    };
    const auto atX = [](double x) {
        return [x](const ReportPoint& a, const ReportPoint& b) {
            // This runs only for a vertex pair on opposite sides of x, so b.X - a.X is never 0.
            // The same holds for atY.
            return ReportPoint{x, a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X)};
        };
    };
    const auto atY = [](double y) {
        return [y](const ReportPoint& a, const ReportPoint& b) {
            return ReportPoint{a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y), y};
        };
    };
    cut([&](const ReportPoint& p) { return p.X >= r.Left; }, atX(r.Left));
    cut([&](const ReportPoint& p) { return p.X <= r.Right(); }, atX(r.Right()));
    cut([&](const ReportPoint& p) { return p.Y >= r.Top; }, atY(r.Top));
    cut([&](const ReportPoint& p) { return p.Y <= r.Bottom(); }, atY(r.Bottom()));
    return polygon;
}

void DrawBand(ReportWriter& writer, const Mapping& map, const ChartBand& band) {
    writer.SetNoPen();
    writer.SetBrush(band.Fill);
    // Each run of finite points is one area: along the upper edge and back along the lower.
    std::size_t start = 0;
    while (start < band.Points.size()) {
        std::size_t end = start;
        while (end < band.Points.size() && Finite(band.Points[end].X) &&
               Finite(band.Points[end].Low) && Finite(band.Points[end].High))
            ++end;
        // A run of fewer than two points has no area and is skipped. start = end + 1 steps past
        // the non-finite point that ended the run.
        if (end - start >= 2) {
            std::vector<ReportPoint> area;
            for (std::size_t i = start; i < end; ++i)
                area.push_back({map.X(band.Points[i].X), map.Y(band.Points[i].High)});
            // The lower edge is walked backwards, so the outline closes without crossing itself.
            for (std::size_t i = end; i-- > start;)
                area.push_back({map.X(band.Points[i].X), map.Y(band.Points[i].Low)});
            area = ClipPolygon(map.plot, std::move(area));
            // Clipping can leave fewer than three vertices, and those are not drawn.
            if (area.size() >= 3)
                writer.Polygon(std::move(area));
        }
        start = end + 1;
    }
}

void DrawLine(ReportWriter& writer, const Mapping& map, const ChartLine& line) {
    writer.SetPen(line.Pen);
    std::vector<ReportPoint> run;
    for (const ChartPoint& p : line.Points) {
        // A point with a non-finite coordinate breaks the line. The run drawn so far is finished
        // on its own.
        if (Finite(p.X) && Finite(p.Y)) {
            run.push_back({map.X(p.X), map.Y(p.Y)});
            continue;
        }
        DrawRun(writer, map.plot, run);
        run.clear();
    }
    DrawRun(writer, map.plot, run);
}

void SelectLabelFont(ReportWriter& writer, const LineChart& chart) {
    writer.SelectFont(LabelFontName(), chart.FontPoints);
}

} // namespace

LineChartLayout LayOutLineChart(ReportWriter& writer, const LineChart& chart,
                                const PageRegion& region) {
    // The label font is selected only for measuring. The writer's style is restored on return.
    const KeepWriterStyle keep(writer);
    SelectLabelFont(writer, chart);
    LineChartLayout layout;

    // Only points that are drawn count toward the range: a line point needs a finite Y, and a band
    // point needs finite Low and High.
    const auto [xLow, xHigh] = Range(chart.X, [&](auto add) {
        for (const ChartLine& line : chart.Lines)
            for (const ChartPoint& p : line.Points)
                if (Finite(p.Y))
                    add(p.X);
        for (const ChartBand& band : chart.Bands)
            for (const BandPoint& p : band.Points)
                if (Finite(p.Low) && Finite(p.High))
                    add(p.X);
    });
    const auto [yLow, yHigh] = Range(chart.Y, [&](auto add) {
        for (const ChartLine& line : chart.Lines)
            for (const ChartPoint& p : line.Points)
                if (Finite(p.X))
                    add(p.Y);
        for (const ChartBand& band : chart.Bands)
            for (const BandPoint& p : band.Points)
                if (Finite(p.X) && Finite(p.Low) && Finite(p.High)) {
                    add(p.Low);
                    add(p.High);
                }
    });
    // A year axis gets whole steps, so no tick falls between two years.
    layout.X = ExactScale(xLow, xHigh, chart.X.Format == AxisFormat::Year);
    layout.Y = RoundedScale(yLow, yHigh);

    const double line = LabelLineHeight(chart.FontPoints);
    double legendHeight = 0;
    if (!chart.Legend.empty()) {
        const std::vector<LegendPlace> places = ArrangeLegend(writer, chart, region.Width);
        // The legend takes whole rows at the bottom of the region.
        legendHeight = (places.back().Row + 1) * RowHeight(chart);
        layout.Legend = {region.Left, region.Bottom() - legendHeight, region.Width, legendHeight};
    }
    double yLabels = 0;
    for (double tick : layout.Y.Ticks)
        yLabels = std::max(yLabels, writer.TextWidth(AxisLabel(tick, chart.Y.Format)));
    // The last x label is centred on the right-edge tick, so half of its width must fit to the
    // right of the plot.
    const double lastX =
        layout.X.Ticks.empty()
            ? 0
            : writer.TextWidth(AxisLabel(layout.X.Ticks.back(), chart.X.Format)) / 2;

    // From the left, the plot is preceded by the y title (one line and a gap, if there is a
    // title), the widest y label, a gap and the tick.
    const double left = region.Left + (chart.Y.Title.isEmpty() ? 0 : line + LabelGap) + yLabels +
                        LabelGap + TickLength;
    const double right = region.Right() - std::max(lastX, LabelGap);
    // Half a line at the top leaves room for the top y label, which is centred on the plot's top
    // edge.
    const double top = region.Top + line / 2;
    // At 8 points, with a title and no legend, the plot ends about 0.133 + 0.133 + 0.05 + 0.04 =
    // 0.357 inch above the region's bottom.
    const double bottom = region.Bottom() - (legendHeight > 0 ? legendHeight + LegendGap : 0) -
                          (chart.X.Title.isEmpty() ? 0 : line) - line - LabelGap - TickLength;
    layout.Plot = {left, top, right - left, bottom - top};
    return layout;
}

void DrawLineChart(ReportWriter& writer, const LineChart& chart, const PageRegion& region) {
    // The layout restores the style itself, so the style is captured again below for the drawing.
    const LineChartLayout layout = LayOutLineChart(writer, chart, region);
    const PageRegion& plot = layout.Plot;
    if (!(plot.Width >= MinPlotInches && plot.Height >= MinPlotInches))
        return;
    const KeepWriterStyle keep(writer);
    const Mapping map{plot, layout.X, layout.Y};

    // The grid under the figures.
    writer.SetNoBrush();
    writer.SetPen(GridPen);
    for (double tick : layout.Y.Ticks)
        writer.Line(plot.Left, map.Y(tick), plot.Right(), map.Y(tick));
    for (double tick : layout.X.Ticks)
        writer.Line(map.X(tick), plot.Top, map.X(tick), plot.Bottom());

    // The order is grid, then bands, then lines, then axes. Each layer is drawn over the one
    // before it.
    for (const ChartBand& band : chart.Bands)
        DrawBand(writer, map, band);
    // The last band's brush is cleared before the lines are drawn.
    writer.SetNoBrush();
    for (const ChartLine& line : chart.Lines)
        DrawLine(writer, map, line);

    // The axes along the left and the bottom, their ticks pointing out.
    writer.SetNoBrush();
    writer.SetPen(AxisPen);
    writer.Polyline(
        {{plot.Left, plot.Top}, {plot.Left, plot.Bottom()}, {plot.Right(), plot.Bottom()}});
    SelectLabelFont(writer, chart);
    writer.SetFontColor(ReportColor{});
    for (double tick : layout.Y.Ticks) {
        const double y = map.Y(tick);
        writer.Line(plot.Left - TickLength, y, plot.Left, y);
        writer.TextAt(plot.Left - TickLength - LabelGap, CentredBaseline(writer, y),
                      AxisLabel(tick, chart.Y.Format), TabAlign::Right);
    }
    // Labels across thinned out so that they never run into each other.
    const double line = LabelLineHeight(chart.FontPoints);
    const double labelTop = plot.Bottom() + TickLength + LabelGap;
    // Text is placed by its baseline, so the labels' top edge is lowered by the font's ascent.
    const double labelBaseline = labelTop + writer.FontAscent();
    double widest = 0;
    for (double tick : layout.X.Ticks)
        widest = std::max(widest, writer.TextWidth(AxisLabel(tick, chart.X.Format)));
    const double spacing = layout.X.Ticks.size() >= 2
                               ? map.X(layout.X.Ticks[1]) - map.X(layout.X.Ticks[0])
                               : plot.Width;
    // Example: widest label 0.35, gap 0.05 and tick spacing 0.15 give ceil(2.67) = 3, so every
    // third tick is labelled. Every tick mark is still drawn.
    const std::size_t every = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::ceil((widest + LabelGap) / spacing)));
    for (std::size_t i = 0; i < layout.X.Ticks.size(); ++i) {
        const double x = map.X(layout.X.Ticks[i]);
        writer.Line(x, plot.Bottom(), x, plot.Bottom() + TickLength);
        if (i % every == 0)
            writer.TextAt(x, labelBaseline, AxisLabel(layout.X.Ticks[i], chart.X.Format),
                          TabAlign::Center);
    }
    // The x title sits one line below the labels' baseline.
    writer.TextAt(plot.Left + plot.Width / 2, labelBaseline + line, chart.X.Title,
                  TabAlign::Center);
    // The title up the left edge, read from below.
    writer.TextAt(region.Left + writer.FontAscent(), plot.Top + plot.Height / 2, chart.Y.Title,
                  TabAlign::Center, 90);

    if (!chart.Legend.empty()) {
        // The legend is arranged again in the label font selected above, so the positions match
        // those computed for layout.Legend.
        const std::vector<LegendPlace> places = ArrangeLegend(writer, chart, region.Width);
        const double rowHeight = RowHeight(chart);
        for (std::size_t k = 0; k < chart.Legend.size(); ++k) {
            const LegendEntry& entry = chart.Legend[k];
            const double x = layout.Legend.Left + places[k].Left;
            const double middle = layout.Legend.Top + (places[k].Row + 0.5) * rowHeight;
            // The swatch is 0.7 of a line high and centred on the row's middle.
            const double swatch = line * 0.7;
            // Fill and line are both optional. An entry with both shows a filled box with the line
            // across it.
            if (entry.Fill) {
                writer.SetNoPen();
                writer.SetBrush(*entry.Fill);
                writer.Rectangle(x, middle - swatch / 2, SwatchWidth, swatch);
                writer.SetNoBrush();
            }
            if (entry.Line) {
                writer.SetPen(*entry.Line);
                writer.Line(x, middle, x + SwatchWidth, middle);
            }
            writer.TextAt(x + SwatchWidth + SwatchGap, CentredBaseline(writer, middle), entry.Name);
        }
    }
}

} // namespace report
