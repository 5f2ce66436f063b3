#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the report's line charts and its map share: the region of a page they fill, the
// figures along their axes (round steps, labels in the regional formats), and drawing on the
// writer without changing the font, pen and brush its caller had.

#include "platform/reporting/ReportWriter.h"

#include <QString>

#include <optional>
#include <vector>

namespace report {

// A region of a page, in inches from the paper's left and top edges.
struct PageRegion {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    double Right() const { return Left + Width; }
    double Bottom() const { return Top + Height; }
};

// How an axis's figures read: whole years as they are ("1926", never grouped), amounts in
// the regional currency without the cents a round figure does not need ("$250,000",
// "250.000 €"), or percentages in the regional format ("4.50%").
enum class AxisFormat { Year, Money, Percent };

QString AxisLabel(double value, AxisFormat format);

// A round step for about six ticks across `span`: 1, 2 or 5 times a power of ten (1 for a
// span that is not above 0).
double TickStep(double span);

// An axis's range and its ticks, a step apart.
struct AxisScale {
    double Low = 0;
    double High = 1;
    std::vector<double> Ticks;
};

// The range from `low` to `high` rounded out to whole steps, ticks at each (an amount's axis).
AxisScale RoundedScale(double low, double high);
// The range from `low` to `high` as it is (at least 1 wide), ticks at the whole steps within
// it, counted from 0 (the years' axis: 0, 5, 10, ... for 35 years). With `wholeSteps` the step
// is at least 1.
AxisScale ExactScale(double low, double high, bool wholeSteps);

// While it lives, the writer draws with what its owner sets; when it goes, the writer has the
// font (face, size, boldness and colour), pen and brush it had before.
class KeepWriterStyle {
public:
    explicit KeepWriterStyle(reporting::ReportWriter& writer);
    ~KeepWriterStyle();
    KeepWriterStyle(const KeepWriterStyle&) = delete;
    KeepWriterStyle& operator=(const KeepWriterStyle&) = delete;

private:
    reporting::ReportWriter& writer_;
    QString fontName_;
    double fontSize_;
    bool bold_;
    reporting::ReportColor fontColor_;
    std::optional<reporting::ReportPen> pen_;
    std::optional<reporting::ReportColor> brush_;
};

// The face of the charts' and the map's labels, titles and legends, and the height of a line
// of them at `points`, in inches.
QString LabelFontName();
double LabelLineHeight(double points);

// The baseline on which text in the writer's current font stands centred on `y`.
double CentredBaseline(const reporting::ReportWriter& writer, double y);

} // namespace report
