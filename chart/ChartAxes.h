#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The axes the stress test's charts share: whole years at a round step from `first`, and
// amounts in the regional currency at round steps covering low to high.

class QCategoryAxis;
class QValueAxis;

namespace chart {

// A step of 1, 2 or 5 times a power of ten giving about six ticks over `span`.
double TickStep(double span);

void SetYearAxis(QValueAxis* axis, int first, int last);
void SetMoneyAxis(QCategoryAxis* axis, double low, double high);

} // namespace chart
