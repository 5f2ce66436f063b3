// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/SpendingChart.h"

#include "chart/ChartAxes.h"
#include "chart/ChartColours.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

// Colours as drawn while the chart is current; SetCurrent fades them otherwise, and LegendEntries
// always shows them unfaded.
const QColor BandColour(186, 214, 160);
const QColor MedianColour(40, 110, 40);
constexpr qreal LineWidth = 2.5;

} // namespace

// Only the band and the median are added to the chart; the 10th and 90th percentile series serve
// only as the band's edges, so they are never drawn as lines of their own.
SpendingChart::SpendingChart(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("chtSpending"));
    setAccessibleName(tr("Spending chart"));
    chart::SetUpView(this);
    QChart* chart = this->chart();
    low_ = new QLineSeries(this);
    high_ = new QLineSeries(this);
    band_ = new QAreaSeries(high_, low_);
    band_->setName(tr("10th to 90th percentile"));
    median_ = new QLineSeries;
    median_->setName(tr("Median"));
    chart->addSeries(band_);
    chart->addSeries(median_);
    chart::AddAxes(chart, tr("Spending in the year, in first-year money"), yearAxis_, valueAxis_);
    // SetCurrent is where the band and the median get their colours, so it runs once here to give
    // them their first ones.
    SetCurrent(true);
    setMinimumSize(240, 180);
}

// The band is shown as a filled swatch with no outline and the median as a line with no fill,
// matching how each is drawn.
std::vector<chart::LegendEntry> SpendingChart::LegendEntries() const {
    return {{band_->name(), QBrush(BandColour), Qt::NoPen},
            {median_->name(), Qt::NoBrush, QPen(MedianColour, LineWidth)}};
}

// Entry k of result.spending is plotted at year k + 1, so 30 bands cover years 1 to 30. The value
// axis runs from 0 to the largest 90th percentile; top starts at 0, so the axis never reaches
// below 0.
void SpendingChart::ShowSpending(const stress::Result& result) {
    QList<QPointF> median, low, high;
    double top = 0;
    for (std::size_t k = 0; k < result.spending.size(); ++k) {
        const stress::BalanceBand& band = result.spending[k];
        const double year = static_cast<double>(k + 1);
        median.append({year, band.p50});
        low.append({year, band.p10});
        high.append({year, band.p90});
        top = std::max(top, band.p90);
    }
    median_->replace(median);
    low_->replace(low);
    high_->replace(high);
    chart::SetYearAxis(yearAxis_, 1, static_cast<int>(result.spending.size()));
    chart::SetMoneyAxis(valueAxis_, 0, top);
}

// The year axis keeps its last range; only the series and the value axis's labels are removed.
void SpendingChart::Clear() {
    for (QLineSeries* s : {median_, low_, high_})
        s->clear();
    for (const QString& label : valueAxis_->categoriesLabels())
        valueAxis_->remove(label);
}

void SpendingChart::SetCurrent(bool current) {
    const auto shade = [current](const QColor& colour) {
        return current ? colour : chart::Faded(colour);
    };
    band_->setColor(shade(BandColour));
    band_->setBorderColor(shade(BandColour));
    median_->setPen(QPen(shade(MedianColour), LineWidth));
}
