// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartAxes.h"

#include "platform/regional/NumberFormats.h"
#include "platform/regional/RegionalSettings.h"

#include <QAbstractSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QLegend>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

// A whole amount in the regional currency, without the cents the axis does not need.
QString AxisAmount(double value) {
    // Formats the full currency amount, then removes the last occurrence of the regional decimal
    // separator followed by "00". With "." as separator, "$1,200.00" becomes "$1,200", while an
    // amount with other cents, such as "1.50", keeps them.
    const auto& settings = regional::RegionalSettings::Current();
    QString text = QString::fromStdString(regional::FormatCurrencyAnySize(value));
    const QString cents = QString::fromStdString(settings.DecimalSeparator) + QStringLiteral("00");
    const auto at = text.lastIndexOf(cents);
    if (at >= 0)
        text.remove(at, cents.size());
    return text;
}

} // namespace

// Turns on antialiasing, hides the chart's own legend and sets margins of 4 on the left, top and
// bottom and 8 on the right.
void SetUpView(QChartView* view) {
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->legend()->setVisible(false);
    view->chart()->setMargins(QMargins(4, 4, 8, 4));
}

// A zero, negative or NaN span gives 1. Otherwise it takes a sixth of the span and rounds it up to
// 1, 2, 5 or 10 times its power of ten. For span 30: raw 5, power 1, so the step is 5.
double TickStep(double span) {
    if (!(span > 0))
        return 1;
    const double raw = span / 6;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

// Only the series already in `chart` get the axes, so series must be added before this call. The
// chart takes the axes; `years` and `money` are set for the caller to keep.
void AddAxes(QChart* chart, const QString& amounts, QValueAxis*& years, QCategoryAxis*& money) {
    years = new QValueAxis;
    years->setTitleText(QCoreApplication::translate("chart", "Year"));
    years->setLabelFormat(QStringLiteral("%d"));
    money = new QCategoryAxis;
    money->setTitleText(amounts);
    money->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(years, Qt::AlignBottom);
    chart->addAxis(money, Qt::AlignLeft);
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(years);
        s->attachAxis(money);
    }
}

void SetYearAxis(QValueAxis* axis, int first, int last) {
    // Whole years at a round step from the first: 0, 5, 10, ... for 35 years.
    axis->setRange(first, std::max(last, first + 1));
    axis->setTickType(QValueAxis::TicksDynamic);
    // With dynamic ticks anchored at 0, ticks fall on multiples of the interval. Keeping the
    // interval at 1 or more keeps them off fractional years.
    axis->setTickAnchor(0);
    axis->setTickInterval(std::max(1.0, TickStep(last - first)));
}

// Rounds the ends outwards to the step. For low -3,000 and high 47,000: the step is 10,000, first
// is -10,000 and last is 50,000, so seven labels run from -10,000 to 50,000.
void SetMoneyAxis(QCategoryAxis* axis, double low, double high) {
    const double step = TickStep(high - low);
    const double first = std::floor(low / step) * step;
    const double last = std::ceil(high / step) * step;
    // Old labels go first, so the ticks of an earlier range do not stay behind.
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
    axis->setStartValue(first);
    // Half a step of slack keeps the last tick when repeated addition falls just short of it. A
    // tick within half a step of zero is labelled 0, so rounding residue never prints as a tiny
    // amount.
    for (double tick = first; tick <= last + step / 2; tick += step)
        axis->append(AxisAmount(std::abs(tick) < step / 2 ? 0 : tick), tick);
    // When low and high round to the same tick, the range is widened by one step so it is not
    // empty.
    axis->setRange(first, last == first ? first + step : last);
}

} // namespace chart
