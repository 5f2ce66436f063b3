#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the stress test's charts share: their look, and their axes, whole years at a round step
// from `first` and amounts in the regional currency at round steps covering low to high.

class QCategoryAxis;
class QChart;
class QChartView;
class QString;
class QValueAxis;

namespace chart {

// Smooth lines, no legend (each window draws its own below the chart, where it can wrap) and
// narrow margins.
void SetUpView(QChartView* view);

// A step of 1, 2 or 5 times a power of ten giving about six ticks over `span`.
double TickStep(double span);

// Gives `chart` its two axes, the years below and the amounts (titled `amounts`) at the left,
// with every series it has attached to both.
void AddAxes(QChart* chart, const QString& amounts, QValueAxis*& years, QCategoryAxis*& money);

void SetYearAxis(QValueAxis* axis, int first, int last);
void SetMoneyAxis(QCategoryAxis* axis, double low, double high);

} // namespace chart
