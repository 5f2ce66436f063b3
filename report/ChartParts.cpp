// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ChartParts.h"

#include "platform/regional/NumberFormats.h"
#include "platform/regional/RegionalSettings.h"

#include <algorithm>
#include <cmath>

namespace report {

// Years are rounded to the nearest whole and printed without grouping. Money drops the last
// occurrence of the regional decimal separator followed by "00": for example "$250,000.00" becomes
// "$250,000" and "250.000,00 €" becomes "250.000 €", while "$12.50" keeps its cents.
QString AxisLabel(double value, AxisFormat format) {
    switch (format) {
    case AxisFormat::Year:
        return QString::number(std::llround(value));
    case AxisFormat::Money: {
        QString text = QString::fromStdString(regional::FormatCurrencyAnySize(value));
        const QString cents =
            QString::fromStdString(regional::RegionalSettings::Current().DecimalSeparator) +
            QStringLiteral("00");
        const qsizetype at = text.lastIndexOf(cents);
        if (at >= 0)
            text.remove(at, cents.size());
        return text;
    }
    case AxisFormat::Percent:
        return QString::fromStdString(regional::FormatPercent(value));
    }
    return {};
}

double TickStep(double span) {
    // The negated test also sends a NaN span to the step of 1.
    if (!(span > 0))
        return 1;
    const double raw = span / 6;
    // This is the power of ten at or below a sixth of the span. For a span of 30, raw is 5 and
    // power is 1, so the loop returns 5. For a span of 700, raw is about 116.7 and power is 100,
    // so it returns 200.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

namespace {

// The k-th whole step; + 0.0 turns a -0 into 0.
double Tick(double k, double step) {
    return k * step + 0.0;
}

} // namespace

// The range 0.03 to 0.97 gets a step of 0.2. That gives first 0 and last 5, so the scale is 0 to
// 1.0 with six ticks.
AxisScale RoundedScale(double low, double high) {
    const double step = TickStep(high - low);
    AxisScale scale;
    const double first = std::floor(low / step);
    double last = std::ceil(high / step);
    // When low and high fall on the same step (for example both 0), the range is widened by one
    // step so it never has zero width.
    if (last <= first)
        last = first + 1;
    scale.Low = first * step;
    scale.High = last * step;
    for (double k = first; k <= last; ++k)
        scale.Ticks.push_back(Tick(k, step));
    return scale;
}

// For low 1, high 30 and whole steps, the step is 5 and k starts at ceil(1/5) = 1. The ticks are
// then 5, 10, ... 30, multiples of the step rather than offsets from low.
AxisScale ExactScale(double low, double high, bool wholeSteps) {
    AxisScale scale;
    scale.Low = low;
    scale.High = std::max(high, low + 1);
    double step = TickStep(scale.High - scale.Low);
    if (wholeSteps)
        step = std::max(1.0, step);
    // A tick that a rounding error puts just outside the range still stands at its edge.
    const double slack = step * 1e-9;
    for (double k = std::ceil((scale.Low - slack) / step); k * step <= scale.High + slack; ++k)
        scale.Ticks.push_back(Tick(k, step));
    return scale;
}

KeepWriterStyle::KeepWriterStyle(reporting::ReportWriter& writer)
    : writer_(writer), fontName_(writer.FontName()), fontSize_(writer.FontSize()),
      bold_(writer.FontBold()), fontColor_(writer.FontColor()), pen_(writer.Pen()),
      brush_(writer.Brush()) {}

// An empty pen or brush when the style was captured means none was set, so none is set again.
KeepWriterStyle::~KeepWriterStyle() {
    writer_.SelectFont(fontName_, fontSize_);
    writer_.SetBold(bold_);
    writer_.SetFontColor(fontColor_);
    if (pen_)
        writer_.SetPen(*pen_);
    else
        writer_.SetNoPen();
    if (brush_)
        writer_.SetBrush(*brush_);
    else
        writer_.SetNoBrush();
}

QString LabelFontName() {
    return QStringLiteral("Arial");
}

double LabelLineHeight(double points) {
    return points / 72 * 1.2;
}

double CentredBaseline(const reporting::ReportWriter& writer, double y) {
    // Page y grows downward. The text spans from ascent above the baseline to descent below it, so
    // this offset puts the middle of that span on y.
    return y + (writer.FontAscent() - writer.FontDescent()) / 2;
}

} // namespace report
