#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An axis of amounts: ticks at a round step, labelled as whole amounts in the regional currency
// (the cents are no help on an axis), and an axis of years from 0 at a round step.

class QCategoryAxis;
class QValueAxis;

namespace chart {

// A step of 1, 2 or 5 times a power of ten giving about six ticks over `span`.
double TickStep(double span);

// Ticks from below `low` to above `high` at a round step, each labelled with its amount.
void SetMoneyTicks(QCategoryAxis* axis, double low, double high);

// Years 0 to `last`, ticked at whole years from 0 at a round step: 0, 5, 10, ... for 35.
void SetYearTicks(QValueAxis* axis, int last);

} // namespace chart
