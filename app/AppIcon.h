#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QIcon>
#include <QImage>

class QPainter;

// The program's icon, a stack of gold coins. One drawing, designed on a 32 x 32 grid, gives
// the window icon and the icons installed for the desktop (PNGs and the scalable SVG).
void PaintQuimblyIcon(QPainter& painter, qreal size);
QImage QuimblyIconImage(int size = 32);
QIcon QuimblyIcon();

// The pixel sizes the icon comes in, for the window and for the desktop's icon theme.
inline constexpr int QuimblyIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
