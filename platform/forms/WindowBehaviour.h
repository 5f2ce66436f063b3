#pragma once
// Small behaviours that several windows share.

#include <QSize>

class QKeyEvent;
class QWidget;

namespace forms {

// Moves a window so that a window of `size` stands in the middle of its screen's work area.
void CentreOnScreen(QWidget* window, QSize size);

// Enter (Return or keypad Enter, no other modifier) on a focused, enabled push button of
// `window` presses it, behind the error barrier; returns whether it did. Qt's buttons leave
// Enter to their window unless they are a dialog's default.
bool PressFocusedButtonOnEnter(QWidget* window, const QKeyEvent* event);

} // namespace forms
