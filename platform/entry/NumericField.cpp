// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/entry/NumericField.h"

#include "platform/entry/EntryController.h"
#include "platform/entry/PictureMask.h"
#include "platform/forms/Application.h"
#include "platform/forms/Keys.h"
#include "platform/regional/RegionalSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace entry {
namespace {

// The caret in overwrite mode is a block one character wide. QLineEdit asks its style for
// the caret width while painting, without naming the widget; this style serves one field.
class BlockCaretStyle : public QProxyStyle {
public:
    explicit BlockCaretStyle(const QWidget* field)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), field_(field) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth)
            return std::max(1, field_->fontMetrics().horizontalAdvance(QLatin1Char('0')));
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    const QWidget* field_;
};

// Positions in the display count code points; QLineEdit counts UTF-16 units.
int toUtf16(const std::u32string& text, int position) {
    int units = 0;
    for (int i = 0; i < position && i < static_cast<int>(text.size()); ++i)
        units += text[static_cast<std::size_t>(i)] > 0xFFFF ? 2 : 1;
    return units;
}

int toCodePoints(const std::u32string& text, int units) {
    int i = 0;
    for (int seen = 0; i < static_cast<int>(text.size()) && seen < units; ++i)
        seen += text[static_cast<std::size_t>(i)] > 0xFFFF ? 2 : 1;
    return i;
}

constexpr Qt::KeyboardModifiers heldModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The character a key types, as the key-press handler sees it: Enter, Esc and Backspace as
// their control characters, and the keypad's decimal key as the regional decimal separator
// (`decimalKey`), whatever the keyboard layout puts on it. Keys held with Ctrl, Alt or Meta
// type nothing.
QChar typedCharacter(const QKeyEvent* event, char32_t decimalKey) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & heldModifiers;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return forms::keys::Enter;
    case Qt::Key_Escape:
        return forms::keys::Escape;
    case Qt::Key_Backspace:
        return forms::keys::Backspace;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        if ((event->modifiers() & Qt::KeypadModifier) && decimalKey <= 0xFFFF)
            return QChar(static_cast<char16_t>(decimalKey));
        break;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text.front().isPrint())
        return text.front();
    return {};
}

} // namespace

struct NumericField::Impl {
    explicit Impl(NumericField* field)
        : q(field), editor(PictureMask("###,###,###.##"), regional::RegionalSettings::Current()) {}

    NumericField* q;
    MaskEditor editor;
    NumericType type = NumericType::Double;
    double low = -DBL_MAX;
    double high = DBL_MAX;
    bool caretToEnd = false;
    QPointer<EntryController> controller;
    bool inError = false;
    QPalette normalPalette;
    // The font the field was given; what it shows may be condensed from it to fit.
    QFont designFont;
    bool fitting = false;

    // The value in the field's type: single precision, or a whole 32-bit number.
    double toType(double value) const {
        if (!std::isfinite(value))
            return 0.0;
        switch (type) {
        case NumericType::Single:
            return static_cast<float>(std::clamp(value, -double(FLT_MAX), double(FLT_MAX)));
        case NumericType::LongInt:
            return std::clamp(std::nearbyint(value), double(INT32_MIN), double(INT32_MAX));
        case NumericType::Double:
            break;
        }
        return value;
    }

    bool fitsType(const MaskEditor& edited) const {
        const double value = edited.Value();
        switch (type) {
        case NumericType::Single:
            return std::abs(value) <= FLT_MAX;
        case NumericType::LongInt:
            return value >= INT32_MIN && value <= INT32_MAX;
        case NumericType::Double:
            break;
        }
        return std::isfinite(value);
    }

    // Regional settings injected after the field was made take effect at the next value.
    void followRegionalSettings() {
        const auto& current = regional::RegionalSettings::Current();
        if (editor.Settings() == current)
            return;
        const double value = editor.Value();
        editor = MaskEditor(editor.Mask(), current);
        editor.SetValue(value);
    }

    void show() {
        q->setText(QString::fromStdU32String(editor.Display()));
        q->setCursorPosition(toUtf16(editor.Display(), editor.Caret()));
        fitText();
    }

    // The width the line edit gives its text: inside its frame, less the text margins and
    // the line edit's own margin of 2 pixels a side, less a pixel for the caret.
    int textWidth() const {
        QStyleOptionFrame option;
        q->initStyleOption(&option);
        const QRect contents = q->style()->subElementRect(QStyle::SE_LineEditContents, &option, q);
        const QMargins margins = q->textMargins();
        return contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
    }

    // The whole value is always in view: a text wider than the field (a symbol of several
    // letters, a value carried over from a calculation with more digits than the mask) is
    // drawn condensed, and where condensing to 60 % is not enough, smaller, rather than
    // scrolled with digits out of sight.
    void fitText() {
        const QString text = q->text();
        const int available = textWidth();
        QFont font = designFont;
        // Measured as the line edit lays its text out (glyph advances rounded as on screen,
        // room for glyphs that overhang their advance).
        const auto width = [&] {
            QTextLayout layout(text, font);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            const QFontMetrics metrics(font);
            return (line.isValid() ? qRound(line.naturalTextWidth()) : 0) +
                   std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
        };
        const int natural = width();
        if (available > 0 && natural > available) {
            int stretch = std::max(60, 100 * available / natural);
            font.setStretch(stretch);
            // Condensed glyphs round to whole pixels: narrow further until the text fits.
            while (width() > available && stretch > 60)
                font.setStretch(--stretch);
            while (width() > available && font.pointSizeF() > 1)
                font.setPointSizeF(font.pointSizeF() - 0.25);
        }
        if (font != q->font()) {
            fitting = true;
            q->setFont(font);
            fitting = false;
        }
    }

    void placeCaretOnEntry() {
        if (caretToEnd) {
            q->deselect();
            q->end(false);
        } else if (!controller || controller->autoSelect()) {
            q->selectAll();
        }
    }

    void setValue(double value) {
        followRegionalSettings();
        editor.SetValue(toType(value));
        show();
        if (q->hasFocus())
            placeCaretOnEntry();
        if (inError && inRange())
            setError(false);
    }

    std::pair<int, int> selection() const {
        const std::u32string& text = editor.Display();
        if (!q->hasSelectedText()) {
            const int caret = toCodePoints(text, q->cursorPosition());
            return {caret, caret};
        }
        const int start = q->selectionStart();
        return {toCodePoints(text, start), toCodePoints(text, start + q->selectedText().size())};
    }

    template <class Op> void edit(Op&& op) {
        const auto [start, end] = selection();
        MaskEditor edited = editor;
        const EditResult result = op(edited, start, end);
        if (result == EditResult::Rejected ||
            (result == EditResult::Changed && !fitsType(edited))) {
            rejectKey();
            return;
        }
        if (result == EditResult::Unchanged)
            return;
        editor = std::move(edited);
        show();
        if (inError && inRange())
            setError(false);
    }

    void paste(QClipboard::Mode mode) {
        const std::u32string text = QApplication::clipboard()->text(mode).toStdU32String();
        edit([&](MaskEditor& e, int start, int end) { return e.Paste(text, start, end); });
    }

    void rejectKey() {
        if (controller)
            controller->RejectedKey(q);
        else
            forms::Application::Beep();
    }

    bool inRange() const {
        const double value = q->value();
        return value >= low && value <= high;
    }

    QString boundText(double bound) const {
        if (std::abs(bound) >= 1e15)
            return QString::number(bound, 'g', 6);
        MaskEditor shown(editor.Mask(), editor.Settings());
        shown.SetValue(toType(bound));
        return QString::fromStdU32String(shown.Display()).trimmed();
    }

    void setError(bool on) {
        inError = on;
        if (!on) {
            q->setPalette(normalPalette);
            return;
        }
        QPalette error = normalPalette;
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            error.setColor(group, QPalette::Base, Qt::red);
            error.setColor(group, QPalette::Text, Qt::black);
        }
        q->setPalette(error);
    }

    // The focus left the field. A value out of range is an error: the field shows its error
    // colours, the error is reported and the focus comes back to the field, so the exit
    // handler does not run. Otherwise the exit handler runs.
    void leave() {
        if (editor.IsNegative() && editor.Value() == 0.0) {
            editor.DropSignOfZero();
            show();
        }
        // A field that loses the focus because one in error takes it back is not checked:
        // two fields in error would otherwise pull the focus to and fro for ever.
        if (!returningToError() && q->isVisible() && !inRange()) {
            setError(true);
            const QString message =
                QStringLiteral("Enter a value from %1 to %2").arg(boundText(low), boundText(high));
            // Reported once the focus has settled, not from inside the focus change.
            QMetaObject::invokeMethod(
                q,
                [field = QPointer<NumericField>(q), message] {
                    if (field && field->isVisible())
                        field->d->reportError(message);
                },
                Qt::QueuedConnection);
            return;
        }
        if (inError && inRange())
            setError(false);
        if (q->OnExit)
            forms::Guard([&] { q->OnExit(); });
    }

    void reportError(const QString& message) {
        const QPointer<NumericField> field(q);
        forms::Guard([&] {
            if (controller)
                controller->ReportError(q, message);
            else
                forms::Application::ShowErrorMessage(message);
        });
        if (!field || !q->isVisible())
            return;
        returningToError() = true;
        q->setFocus(Qt::OtherFocusReason);
        returningToError() = false;
    }

    static bool& returningToError() {
        static bool returning = false;
        return returning;
    }
};

NumericField::NumericField(QWidget* parent) : QLineEdit(parent), d(new Impl(this)) {
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(9);
    font.setBold(true);
    setFont(font);
    d->designFont = font;
    setCursor(Qt::IBeamCursor);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Every change goes through the mask: no drops, no input-method composition.
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);

    // Disabled, the field keeps its window background and greys its text (not the greyed
    // face that a disabled line edit has by default).
    QPalette normal = palette();
    normal.setColor(QPalette::Disabled, QPalette::Base,
                    normal.color(QPalette::Active, QPalette::Base));
    normal.setColor(QPalette::Disabled, QPalette::Text, Qt::darkGray);
    d->normalPalette = normal;
    setPalette(normal);

    auto* style = new BlockCaretStyle(this);
    style->setParent(this);
    setStyle(style);

    // A change that bypassed the mask (none is known) is undone at once.
    connect(this, &QLineEdit::textEdited, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { d->show(); }, Qt::QueuedConnection);
    });
    d->show();
}

NumericField::~NumericField() {
    delete d;
}

void NumericField::setPictureMask(const QString& mask) {
    PictureMask parsed(mask.toStdString());
    const double current = value();
    d->editor = MaskEditor(std::move(parsed), regional::RegionalSettings::Current());
    d->setValue(current);
}

QString NumericField::pictureMask() const {
    return QString::fromStdString(d->editor.Mask().Text());
}

void NumericField::setDataType(NumericType type) {
    const double current = d->editor.Value();
    d->type = type;
    d->setValue(current);
}

NumericType NumericField::dataType() const {
    return d->type;
}

void NumericField::setRange(double low, double high) {
    d->low = low;
    d->high = high;
    if (d->inError && d->inRange())
        d->setError(false);
}

void NumericField::setValue(double value) {
    d->setValue(value);
}

double NumericField::value() const {
    return d->toType(d->editor.Value());
}

bool NumericField::setValueFromText(const QString& text) {
    d->followRegionalSettings();
    const auto parsed = MaskEditor::ParseDecimal(text.toStdString(), d->editor.Settings());
    if (!parsed)
        return false;
    d->setValue(*parsed);
    return true;
}

void NumericField::setCaretToEnd(bool on) {
    d->caretToEnd = on;
}

void NumericField::setController(EntryController* controller) {
    d->controller = controller;
}

bool NumericField::isInError() const {
    return d->inError;
}

void NumericField::keyPressEvent(QKeyEvent* event) {
    const QPointer<NumericField> self(this);
    if (keyDown(event) || !self)
        return;
    if (typeCharacter(event) || !self)
        return;
    editingShortcut(event);
}

bool NumericField::keyDown(QKeyEvent* event) {
    if (!OnKeyDown)
        return false;
    const QPointer<NumericField> self(this);
    int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & heldModifiers;
    const bool finished = forms::Guard([&] { OnKeyDown(key, modifiers); });
    if (!self)
        return true;
    // A handler that consumed the key, or failed, ends the keystroke: the field stays as it
    // was.
    if (key == 0 || !finished) {
        event->accept();
        return true;
    }
    return false;
}

bool NumericField::typeCharacter(QKeyEvent* event) {
    const QChar typed = typedCharacter(event, d->editor.DecimalKey());
    if (typed.isNull())
        return false;
    const QPointer<NumericField> self(this);
    QChar key = typed;
    if (OnKeyPress && (!forms::Guard([&] { OnKeyPress(key); }) || !self)) {
        if (self)
            event->accept();
        return true;
    }
    if (key.isNull()) {
        event->accept(); // swallowed: nobody else sees it
        return true;
    }
    if (key == forms::keys::Enter || key == forms::keys::Escape) {
        // Not the field's: as in any line edit, it goes on to the window (default button,
        // Esc closes a dialog).
        if (key == typed)
            QLineEdit::keyPressEvent(event);
        else
            event->ignore();
        return true;
    }
    event->accept();
    if (key == forms::keys::Backspace)
        d->edit([](MaskEditor& e, int start, int end) { return e.Backspace(start, end); });
    else
        d->edit(
            [key](MaskEditor& e, int start, int end) { return e.Type(key.unicode(), start, end); });
    return true;
}

void NumericField::editingShortcut(QKeyEvent* event) {
    event->accept();
    const auto erase = [](MaskEditor& e, int start, int end) { return e.Delete(start, end); };
    if (event->matches(QKeySequence::Paste)) {
        d->paste(QClipboard::Clipboard);
    } else if (event->matches(QKeySequence::Cut)) {
        if (hasSelectedText()) {
            copy();
            d->edit(erase);
        }
    } else if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // Nothing to undo: every edit is taken whole or not at all.
    } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
        selectAll();
        d->edit(erase);
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        setSelection(cursorPosition(), text().size() - cursorPosition());
        d->edit(erase);
    } else if (event->key() == Qt::Key_Delete || event->matches(QKeySequence::DeleteEndOfWord)) {
        d->edit(erase);
    } else if (event->key() == Qt::Key_Backspace) {
        d->edit([](MaskEditor& e, int start, int end) { return e.Backspace(start, end); });
    } else {
        // Moving the caret, selecting, copying: the line edit's own, which leave the text.
        QLineEdit::keyPressEvent(event);
    }
}

void NumericField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    d->fitText();
}

void NumericField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && !d->fitting) {
        d->designFont = font();
        d->fitText();
    }
}

void NumericField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A click places the caret itself; a menu closing gives the focus back as it was.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        d->placeCaretOnEntry();
}

void NumericField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another window or a menu coming up leaves the field focused within its window.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    d->leave();
}

void NumericField::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection clipboard, through the mask like any paste.
    if (event->button() == Qt::MiddleButton) {
        if (QApplication::clipboard()->supportsSelection()) {
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            d->paste(QClipboard::Selection);
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void NumericField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const bool selected = hasSelectedText();
    const bool editable = isEnabled() && !isReadOnly();
    QAction* cut = menu.addAction(tr("Cu&t"));
    cut->setEnabled(selected && editable);
    QAction* copyAction = menu.addAction(tr("&Copy"));
    copyAction->setEnabled(selected);
    QAction* pasteAction = menu.addAction(tr("&Paste"));
    pasteAction->setEnabled(editable && !QApplication::clipboard()->text().isEmpty());
    QAction* remove = menu.addAction(tr("Delete"));
    remove->setEnabled(selected && editable);
    menu.addSeparator();
    QAction* all = menu.addAction(tr("Select All"));
    all->setEnabled(!text().isEmpty());

    const QAction* chosen = menu.exec(event->globalPos());
    forms::Guard([&] {
        if (chosen == cut) {
            copy();
            d->edit([](MaskEditor& e, int start, int end) { return e.Delete(start, end); });
        } else if (chosen == copyAction) {
            copy();
        } else if (chosen == pasteAction) {
            d->paste(QClipboard::Clipboard);
        } else if (chosen == remove) {
            d->edit([](MaskEditor& e, int start, int end) { return e.Delete(start, end); });
        } else if (chosen == all) {
            selectAll();
        }
    });
}

} // namespace entry
