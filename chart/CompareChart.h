#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The medians of the plans compared, on one axis of years (0 to the longest plan's N) and one
// of amounts: each plan's median balance at the end of each year in a colour of its own, and,
// when asked, its band from the 10th to the 90th percentile shaded in that colour. A plan
// whose figures are not current (its run is going, or its file could not be read again) is
// drawn dashed and faded. The legend is drawn apart (ChartLegend.h).

#include "chart/ChartLegend.h"
#include "stress/StressModel.h"

#include <QChartView>
#include <QColor>
#include <QString>

#include <vector>

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;
class QValueAxis;

namespace chart {

struct ComparedPlan {
    QString name;
    QColor colour;
    const stress::Result* result = nullptr; // none: nothing to draw yet
    bool current = true;
};

class CompareChart : public QChartView {
    Q_OBJECT
public:
    explicit CompareChart(QWidget* parent = nullptr);

    // Draws the plans that have a result, in the order given; with `bands` their 10th to 90th
    // percentile too, and with `firstYearMoney` the balances in first-year money.
    void ShowPlans(const std::vector<ComparedPlan>& plans, bool bands, bool firstYearMoney);

    // One entry a plan drawn.
    const std::vector<LegendEntry>& LegendEntries() const { return legend_; }

    // The plans drawn, in the order given to ShowPlans (those without a result left out).
    int planCount() const { return static_cast<int>(medians_.size()); }
    QLineSeries* medianLine(int plan) const;
    QAreaSeries* band(int plan) const; // none without bands
    QValueAxis* yearAxis() const { return yearAxis_; }
    QCategoryAxis* valueAxis() const { return valueAxis_; }

private:
    std::vector<QLineSeries*> medians_;
    std::vector<QAreaSeries*> bands_;
    std::vector<LegendEntry> legend_;
    QValueAxis* yearAxis_;
    QCategoryAxis* valueAxis_;
};

} // namespace chart
