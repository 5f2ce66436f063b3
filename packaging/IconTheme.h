// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's icon as the desktop's icon theme wants it: one PNG per size and a scalable
// SVG, all drawn by the code that draws the window icon.

#include <QString>

// Writes THEME/NxN/apps/NAME.png for every icon size and THEME/scalable/apps/NAME.svg.
// Returns an empty string on success, else what could not be written and why.
QString WriteIconTheme(const QString& themeDir, const QString& name);
