#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The yearly spending in first-year money, years 1 to N: the median across the paths as a
// line over the band from the 10th to the 90th percentile, a path that has run out counting as
// spending nothing.

#include "chart/ChartLegend.h"
#include "stress/StressModel.h"

#include <QChartView>

#include <vector>

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;
class QValueAxis;

class SpendingChart : public QChartView {
    Q_OBJECT
public:
    explicit SpendingChart(QWidget* parent = nullptr);

    void ShowSpending(const stress::Result& result);
    void Clear();
    void SetCurrent(bool current);
    std::vector<chart::LegendEntry> LegendEntries() const;

    QLineSeries* medianLine() const { return median_; }
    QAreaSeries* band() const { return band_; }

private:
    QLineSeries* median_;
    QLineSeries* low_;
    QLineSeries* high_;
    QAreaSeries* band_;
    QValueAxis* yearAxis_;
    QCategoryAxis* valueAxis_;
};
