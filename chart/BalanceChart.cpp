// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/BalanceChart.h"

#include "platform/regional/NumberFormats.h"
#include "platform/regional/RegionalSettings.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// A whole amount in the regional currency, without the cents the axis does not need.
QString AxisAmount(double value) {
    const auto& settings = regional::RegionalSettings::Current();
    QString text = QString::fromStdString(regional::FormatCurrency(value, settings));
    const QString cents = QString::fromStdString(settings.DecimalSeparator) + QStringLiteral("00");
    const auto at = text.lastIndexOf(cents);
    if (at >= 0)
        text.remove(at, cents.size());
    return text;
}

// A step of 1, 2 or 5 times a power of ten giving about six ticks over `span`.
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

QLineSeries* Line(const QString& name, const QColor& colour, qreal width,
                  Qt::PenStyle style = Qt::SolidLine) {
    auto* line = new QLineSeries;
    line->setName(name);
    QPen pen(colour, width, style);
    line->setPen(pen);
    return line;
}

} // namespace

// The view is given its chart as it is made: a view made without one makes a chart of its own,
// which setChart would then cast off without deleting it.
BalanceChart::BalanceChart(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("chtBalance"));
    setRenderHint(QPainter::Antialiasing);
    QChart* chart = this->chart();
    chart->legend()->setAlignment(Qt::AlignBottom);

    outerLow_ = new QLineSeries(this);
    outerHigh_ = new QLineSeries(this);
    innerLow_ = new QLineSeries(this);
    innerHigh_ = new QLineSeries(this);
    outer_ = new QAreaSeries(outerHigh_, outerLow_);
    outer_->setName(tr("10th to 90th percentile"));
    outer_->setColor(QColor(160, 196, 232));
    outer_->setBorderColor(QColor(160, 196, 232));
    inner_ = new QAreaSeries(innerHigh_, innerLow_);
    inner_->setName(tr("25th to 75th percentile"));
    inner_->setColor(QColor(96, 150, 210));
    inner_->setBorderColor(QColor(96, 150, 210));
    median_ = Line(tr("Median"), QColor(16, 64, 140), 2.5);
    schedule_ = Line(tr("Every year at R (the report)"), QColor(200, 60, 20), 2.5, Qt::DashLine);
    zero_ = Line(QString(), Qt::black, 1);

    for (QAbstractSeries* s :
         std::initializer_list<QAbstractSeries*>{outer_, inner_, zero_, median_, schedule_})
        chart->addSeries(s);
    chart->legend()->markers(zero_).front()->setVisible(false);

    yearAxis_ = new QValueAxis;
    yearAxis_->setTitleText(tr("Year"));
    yearAxis_->setLabelFormat(QStringLiteral("%d"));
    valueAxis_ = new QCategoryAxis;
    valueAxis_->setTitleText(tr("Balance at end of year"));
    valueAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(yearAxis_, Qt::AlignBottom);
    chart->addAxis(valueAxis_, Qt::AlignLeft);
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(yearAxis_);
        s->attachAxis(valueAxis_);
    }
    setMinimumSize(480, 320);
}

void BalanceChart::ShowBalances(const std::vector<double>& schedule, const stress::Result& result) {
    const int N = static_cast<int>(result.balances.size()) - 1;
    QList<QPointF> points[6];
    double low = 0, high = 0;
    for (int year = 0; year <= N; ++year) {
        const stress::BalanceBand& band = result.balances[std::size_t(year)];
        const double sched = year < int(schedule.size()) ? schedule[std::size_t(year)] : 0;
        const double values[6] = {sched, band.p50, band.p10, band.p90, band.p25, band.p75};
        for (int k = 0; k < 6; ++k) {
            points[k].append(QPointF(year, values[k]));
            low = std::min(low, values[k]);
            high = std::max(high, values[k]);
        }
    }
    schedule_->replace(points[0]);
    median_->replace(points[1]);
    outerLow_->replace(points[2]);
    outerHigh_->replace(points[3]);
    innerLow_->replace(points[4]);
    innerHigh_->replace(points[5]);
    zero_->replace(QList<QPointF>{QPointF(0, 0), QPointF(N, 0)});

    // Whole years at a round step from year 0: 0, 5, 10, ... for 35 years.
    yearAxis_->setRange(0, N);
    yearAxis_->setTickType(QValueAxis::TicksDynamic);
    yearAxis_->setTickAnchor(0);
    yearAxis_->setTickInterval(std::max(1.0, TickStep(N)));

    const double step = TickStep(high - low);
    const double first = std::floor(low / step) * step;
    const double last = std::ceil(high / step) * step;
    for (const QString& label : valueAxis_->categoriesLabels())
        valueAxis_->remove(label);
    valueAxis_->setStartValue(first);
    for (double tick = first; tick <= last + step / 2; tick += step)
        valueAxis_->append(AxisAmount(std::abs(tick) < step / 2 ? 0 : tick), tick);
    valueAxis_->setRange(first, last == first ? first + step : last);
}
