#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the report engine makes a font, shared by the writer (which measures) and the
// page renderer (which draws), so that text cut to fit a tab stop on writing still fits it
// on every screen and printer.
//
// Fonts are made at a fixed high resolution with hinting off: widths and descents then scale
// linearly with the font size and do not depend on the screen the report was written on.
// Pair kerning is off, as in plain text output on a printer: a line's width is then exactly
// the sum of its characters' advances, which lets the writer measure quickly.

#include <QFont>
#include <QString>

#include <algorithm>
#include <cmath>

namespace reporting {

// Dots per inch at which report fonts are measured and laid out.
inline constexpr double ReferenceDpi = 1200;

inline QFont ReferenceFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * ReferenceDpi / 72.0))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

} // namespace reporting
