#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The charts' colours for figures that are not those of the inputs shown: faded towards white,
// as a disabled control is, still there to compare and plainly not the answer. The colours
// themselves are faded, not a chart's opacity, under which the pieces of a line show where
// they meet (and a graphics effect on a chart item is not safe in Qt).

#include <QColor>

namespace chart {

// `colour` with only `keep` of its difference from white left; its alpha stays.
inline QColor Faded(const QColor& colour, double keep = 0.3) {
    QColor faded = colour;
    faded.setRgbF(static_cast<float>(1 - keep * (1 - colour.redF())),
                  static_cast<float>(1 - keep * (1 - colour.greenF())),
                  static_cast<float>(1 - keep * (1 - colour.blueF())), colour.alphaF());
    return faded;
}

} // namespace chart
