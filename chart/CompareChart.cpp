// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/CompareChart.h"

#include "chart/ChartAxes.h"
#include "chart/ChartColours.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace chart {

namespace {

constexpr qreal LineWidth = 2.5;
// A band lets the others and the medians show through it.
constexpr int BandAlpha = 48;

// The plans' colours fade a little less than the balance chart's: several lines stay told
// apart.
constexpr double KeptWhenStale = 0.35;

} // namespace

CompareChart::CompareChart(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("chtCompare"));
    setAccessibleName(tr("Chart of the plans' median balances"));
    SetUpView(this);
    QChart* chart = this->chart();
    // Titled as the money is chosen (ShowPlans).
    AddAxes(chart, QString(), yearAxis_, valueAxis_);
    SetYearAxis(yearAxis_, 0, 1);
    SetMoneyAxis(valueAxis_, 0, 0);
    setMinimumSize(240, 180);
}

QLineSeries* CompareChart::medianLine(int plan) const {
    return plan >= 0 && plan < planCount() ? medians_[std::size_t(plan)] : nullptr;
}

QAreaSeries* CompareChart::band(int plan) const {
    return plan >= 0 && plan < static_cast<int>(bands_.size()) ? bands_[std::size_t(plan)]
                                                               : nullptr;
}

void CompareChart::ShowPlans(const std::vector<ComparedPlan>& plans, bool bands,
                             bool firstYearMoney) {
    QChart* chart = this->chart();
    // At most four plans of three series: made anew each time rather than kept in step.
    chart->removeAllSeries();
    medians_.clear();
    bands_.clear();
    legend_.clear();

    int lastYear = 1;
    double high = 0;
    std::vector<QAbstractSeries*> drawn;
    std::vector<QLineSeries*> medians;
    for (const ComparedPlan& plan : plans) {
        if (!plan.result)
            continue;
        const std::vector<stress::BalanceBand>& balances =
            firstYearMoney && !plan.result->realBalances.empty() ? plan.result->realBalances
                                                                 : plan.result->balances;
        const QColor colour = plan.current ? plan.colour : Faded(plan.colour, KeptWhenStale);
        QList<QPointF> median, low, highs;
        for (std::size_t year = 0; year < balances.size(); ++year) {
            const stress::BalanceBand& b = balances[year];
            median.append(QPointF(double(year), b.p50));
            low.append(QPointF(double(year), b.p10));
            highs.append(QPointF(double(year), b.p90));
            high = std::max(high, bands ? std::max(b.p50, b.p90) : b.p50);
        }
        lastYear = std::max(lastYear, static_cast<int>(balances.size()) - 1);
        auto* line = new QLineSeries;
        line->setName(plan.name);
        line->replace(median);
        line->setPen(QPen(colour, LineWidth, plan.current ? Qt::SolidLine : Qt::DashLine));
        medians.push_back(line);
        if (bands) {
            auto* lower = new QLineSeries;
            auto* upper = new QLineSeries;
            lower->replace(low);
            upper->replace(highs);
            auto* area = new QAreaSeries(upper, lower);
            // The area does not own its edges; they go when it goes.
            lower->setParent(area);
            upper->setParent(area);
            area->setName(tr("%1, 10th to 90th percentile").arg(plan.name));
            QColor fill = colour;
            fill.setAlpha(BandAlpha);
            area->setColor(fill);
            area->setBorderColor(fill);
            bands_.push_back(area);
            drawn.push_back(area);
        }
        legend_.push_back({plan.current ? plan.name : tr("%1 (not current)").arg(plan.name),
                           Qt::NoBrush,
                           QPen(colour, LineWidth, plan.current ? Qt::SolidLine : Qt::DashLine)});
    }
    // The medians over every band: a chart draws its series in the order they were added.
    medians_ = medians;
    drawn.insert(drawn.end(), medians.begin(), medians.end());
    for (QAbstractSeries* series : drawn) {
        chart->addSeries(series);
        series->attachAxis(yearAxis_);
        series->attachAxis(valueAxis_);
    }
    valueAxis_->setTitleText(firstYearMoney ? tr("Balance at end of year, in first-year money")
                                            : tr("Balance at end of year, as paid (nominal)"));
    SetYearAxis(yearAxis_, 0, lastYear);
    SetMoneyAxis(valueAxis_, 0, high);
}

} // namespace chart
