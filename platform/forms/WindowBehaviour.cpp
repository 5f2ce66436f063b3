#include "platform/forms/WindowBehaviour.h"

#include "platform/forms/Application.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace forms {

void CentreOnScreen(QWidget* window, QSize size) {
    if (const QScreen* screen = window->screen()) {
        QRect frame(QPoint(0, 0), size);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

bool PressFocusedButtonOnEnter(QWidget* window, const QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* button = qobject_cast<QPushButton*>(window->focusWidget());
    if (!button || button->window() != window || !button->isEnabled())
        return false;
    Guard([button] { button->click(); });
    return true;
}

} // namespace forms
