#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces the windows are built of, made the same way in every window: fonts of a given
// size, white sunken panels, plain-text labels and push buttons placed at pixel positions.

#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>
#include <QStyle>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace forms {

// The widget's font at `pointSize`, bold or regular.
QFont SizedFont(const QWidget* widget, int pointSize, bool bold);

// Gives a frame (a panel, or a label that is a panel with a caption) the white face and the
// lowered bevel of width 2 of the program's panels; its text is black.
void MakeSunkenPanel(QFrame* frame);

// A sunken panel (as above) at `geometry`.
QFrame* MakePanel(QWidget* parent, const QString& name, const QRect& geometry);

// A bold label of plain text (double blanks stay as they are) at (x, y), sized to its caption.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                  int pointSize);

// A push button at `geometry`.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& geometry);

// The style's stock icon (the Cancel cross, the check mark), looked up in the desktop's icon
// theme when it is first drawn rather than when the window is made: reading the theme is a
// good part of a window's making, and most windows are made at start-up.
QIcon StockIcon(QStyle::StandardPixmap which);

} // namespace forms
