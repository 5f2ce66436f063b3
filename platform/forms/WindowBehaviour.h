#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small behaviours that several windows share.

#include <QSize>

#include <optional>

class QKeyEvent;
class QWidget;

namespace forms {

// Centres `window` on its screen's work area every time it is shown, the window manager's
// frame included, so that each showing stands in the same place. Where the frame is not yet
// known (the first showing, before the window manager has framed the window) the window is
// centred again as soon as it is. With `outerSize`, the window is given that outer size
// (frame included, as the window manager reports it) once, at its first framed showing; a
// size the user gives it later stays. A window larger than the screen's work area is made to
// fit it as far as its least size allows, and its top left corner, title bar and all, is kept
// on the screen.
void CentreOnEveryShowing(QWidget* window, std::optional<QSize> outerSize = std::nullopt);

// Enter (Return or keypad Enter, no other modifier) on a focused, enabled push button of
// `window` presses it, behind the error barrier; returns whether it did. Qt's buttons leave
// Enter to their window unless they are a dialog's default.
bool PressFocusedButtonOnEnter(QWidget* window, const QKeyEvent* event);

// Moves the focus from `from` to the next control of its window in tab order, exactly as the
// Tab key does, focus ring included.
void FocusNextControl(QWidget* from);

} // namespace forms
