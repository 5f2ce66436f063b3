#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The balance at the end of each year, 0 to N: the schedule at a steady return R as a line,
// the stress test's median as a second line, and shaded bands from the 10th to the 90th and
// from the 25th to the 75th percentile, with the amounts in the regional currency as paid
// (nominal) or in first-year money. A history's windows are drawn each as a thin line in place
// of the bands (those that ran out in a colour of their own), and one of them can be picked
// out. Pointing at a year tells its figures. The legend is drawn apart (ChartLegend.h), so that
// it wraps rather than being cut.

#include "chart/ChartLegend.h"
#include "stress/StressModel.h"

#include <QChartView>

#include <optional>
#include <vector>

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;
class QValueAxis;

class BalanceChart : public QChartView {
    Q_OBJECT
public:
    explicit BalanceChart(QWidget* parent = nullptr);

    // `schedule` holds the balances at the end of years 0 to N; fewer when the schedule
    // stops early (an amount beyond a double's range), none when there is no schedule to draw.
    // With `firstYearMoney` the result's balances in first-year money are drawn (the schedule
    // is given in the same money).
    void ShowBalances(const std::vector<double>& schedule, const stress::Result& result,
                      bool firstYearMoney = false);
    // Picks out the line of window `window` (its place in the result's windows); -1 for none.
    void HighlightWindow(int window);
    int highlightedWindow() const { return highlighted_; }
    // The windows' lines drawn (none without a history's lines).
    int windowLineCount() const { return shownLines_; }
    QLineSeries* windowLine(int window) const;
    // Nothing drawn.
    void Clear();
    // Drawn faded while the figures are not those of the inputs shown.
    void SetCurrent(bool current);
    bool isCurrent() const { return current_; }

    // What each line and band is, for the legend.
    std::vector<chart::LegendEntry> LegendEntries() const;
    // The figures of a year in words: its percentiles and the schedule's balance; empty for a
    // year not drawn.
    QString YearFigures(int year) const;
    // The year at a point of the view (its viewport's coordinates), if one is drawn there and
    // the chart is current.
    std::optional<int> YearAt(const QPoint& viewportPoint) const;
    // The point of the view (viewport coordinates) where a year's median stands.
    QPoint PointOf(int year) const;

    QLineSeries* scheduleLine() const { return schedule_; }
    QLineSeries* medianLine() const { return median_; }
    QAreaSeries* outerBand() const { return outer_; }
    QAreaSeries* innerBand() const { return inner_; }
    QCategoryAxis* valueAxis() const { return valueAxis_; }
    QValueAxis* yearAxis() const { return yearAxis_; }

signals:
    // The figures of the year pointed at; empty when the pointer leaves the years.
    void yearPointed(const QString& figures);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLineSeries* schedule_;
    QLineSeries* median_;
    QLineSeries* outerLow_;
    QLineSeries* outerHigh_;
    QLineSeries* innerLow_;
    QLineSeries* innerHigh_;
    QLineSeries* zero_;
    // A line per window, made as needed and kept for the next run; the first shownLines_ are
    // drawn.
    std::vector<QLineSeries*> windowLines_;
    std::vector<bool> ranOut_;
    int shownLines_ = 0;
    int highlighted_ = -1;
    void StyleWindowLines();
    // Draws the windows' lines (none when `lines` is empty); returns the highest balance on
    // them.
    double ShowWindowLines(const std::vector<double>& lines, const stress::Result& result);
    QAreaSeries* outer_;
    QAreaSeries* inner_;
    QValueAxis* yearAxis_;
    QCategoryAxis* valueAxis_;
    bool current_ = true;
    std::vector<double> scheduleValues_;
    std::vector<stress::BalanceBand> bands_;
    std::vector<double> runOut_; // the share of paths run out by each year's end
    std::optional<int> pointed_;
};
