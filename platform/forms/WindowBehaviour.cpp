// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/WindowBehaviour.h"

#include "platform/forms/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace forms {
namespace {

// A frame the window manager reports: plausible margins only (an unmapped window reports
// none, or nonsense while it is being taken off the screen).
std::optional<QMargins> reportedFrame(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (!handle || !window->isVisible())
        return std::nullopt;
    const QMargins m = handle->frameMargins();
    const auto plausible = [](int side) { return side >= 0 && side <= 200; };
    if (m.isNull() || !plausible(m.left()) || !plausible(m.top()) || !plausible(m.right()) ||
        !plausible(m.bottom()))
        return std::nullopt;
    return m;
}

// The frame last reported for any window: the best guess for a window not yet framed, since
// the window manager frames the program's windows alike.
QMargins& lastFrame() {
    static QMargins frame;
    return frame;
}

class Centring : public QObject {
public:
    Centring(QWidget* window, std::optional<QSize> outerSize)
        : QObject(window), window_(window), outerSize_(outerSize) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous()) {
                const auto frame = reportedFrame(window_);
                place(frame.value_or(lastFrame()));
                awaitingFrame_ = true;
            }
            break;
        case QEvent::Hide:
            awaitingFrame_ = false;
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            // Once the window manager has framed the window: centred again where the frame
            // turned out other than expected.
            if (awaitingFrame_) {
                if (const auto frame = reportedFrame(window_)) {
                    awaitingFrame_ = false;
                    lastFrame() = *frame;
                    if (*frame != placedWith_ || outerSize_)
                        place(*frame);
                }
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void place(const QMargins& margins) {
        const QScreen* screen = window_->screen();
        if (!screen)
            return;
        placedWith_ = margins;
        const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
        if (outerSize_ && reportedFrame(window_)) {
            window_->resize(*outerSize_ - frame);
            outerSize_.reset();
        }
        // Never larger than the screen's room (a large scale factor leaves little of it), as
        // far as the window's own least size allows.
        const QRect available = screen->availableGeometry();
        const QSize room = available.size() - frame;
        if (window_->width() > room.width() || window_->height() > room.height())
            window_->resize(window_->size().boundedTo(room).expandedTo(window_->minimumSize()));
        QRect outer(QPoint(0, 0), window_->size() + frame);
        outer.moveCenter(available.center());
        // A window larger than the screen still has its title bar on it, to be moved by.
        outer.moveTopLeft(QPoint(std::max(outer.left(), available.left()),
                                 std::max(outer.top(), available.top())));
        // The client's own position, inside the frame: the window manager then puts the
        // client exactly there, whatever it knows of the frame at that moment.
        const QPoint client = outer.topLeft() + QPoint(margins.left(), margins.top());
        window_->setGeometry(QRect(client, window_->size()));
    }

    QWidget* window_;
    std::optional<QSize> outerSize_;
    QMargins placedWith_;
    bool awaitingFrame_ = false;
};

} // namespace

void CentreOnEveryShowing(QWidget* window, std::optional<QSize> outerSize) {
    new Centring(window, outerSize);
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

void FocusNextControl(QWidget* from) {
    // The Tab key itself, so that the focus moves, and shows, exactly as with Tab: Qt draws a
    // focus ring only after the focus moved by Tab or an arrow key, not by a handler's call.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(from, &tab);
}

} // namespace forms
