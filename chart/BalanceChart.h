#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The balance at the end of each year, 0 to N: the schedule at a steady return R as a line,
// the stress test's median as a second line, and shaded bands from the 10th to the 90th and
// from the 25th to the 75th percentile, with the amounts in the regional currency.

#include "stress/StressModel.h"

#include <QChartView>

#include <vector>

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;
class QValueAxis;

class BalanceChart : public QChartView {
    Q_OBJECT
public:
    explicit BalanceChart(QWidget* parent = nullptr);

    // `schedule` holds the balances at the end of years 0 to N.
    void ShowBalances(const std::vector<double>& schedule, const stress::Result& result);

    QLineSeries* scheduleLine() const { return schedule_; }
    QLineSeries* medianLine() const { return median_; }
    QAreaSeries* outerBand() const { return outer_; }
    QAreaSeries* innerBand() const { return inner_; }
    QCategoryAxis* valueAxis() const { return valueAxis_; }

private:
    QLineSeries* schedule_;
    QLineSeries* median_;
    QLineSeries* outerLow_;
    QLineSeries* outerHigh_;
    QLineSeries* innerLow_;
    QLineSeries* innerHigh_;
    QLineSeries* zero_;
    QAreaSeries* outer_;
    QAreaSeries* inner_;
    QValueAxis* yearAxis_;
    QCategoryAxis* valueAxis_;
};
