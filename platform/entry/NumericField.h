#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A numeric entry field with a picture mask: the number stands at the right end of the mask
// and is shown with the regional currency symbol and separators; its value is set and read as
// a number. The mask logic itself lives in PictureMask.h, free of Qt.

#include <QLineEdit>
#include <QString>

#include <functional>

namespace entry {

class EntryController;

enum class NumericType { Double, Single, LongInt };

class NumericField : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericField(QWidget* parent = nullptr);
    ~NumericField() override;

    // Masks use '#' (digit, or the minus sign in a free position), '9' (digit only), '.'
    // (regional decimal separator), ',' (regional thousands separator) and '$' (floating
    // regional currency symbol). Setting the mask shows the current value in it.
    void setPictureMask(const QString& mask);
    QString pictureMask() const;

    void setDataType(NumericType type);
    NumericType dataType() const;

    void setRange(double low, double high);

    // The value as a number. A value set is rounded to the mask's decimals (and to the type),
    // and that rounded value is what is read back. A value with more integer digits than the
    // mask holds is shown in full and read back unchanged.
    void setValue(double value);
    double value() const;

    // Sets the value from a text (as the field would read it when typed) and shows it through
    // the mask; returns false, changing nothing, when the text is not a number.
    bool setValueFromText(const QString& text);

    // The caret goes to the end of the text when the field takes the focus, instead of the
    // whole content being selected.
    void setCaretToEnd(bool on);

    void setController(EntryController* controller);

    // Whether the field shows its error colours (red background, black text): its value was
    // out of range when the focus last left it, and has not been put right since.
    bool isInError() const;

    // The form's handlers, each run behind the application's error barrier.
    // Key-press: a typed character before the field takes it; set it to QChar() to swallow it.
    std::function<void(QChar& key)> OnKeyPress;
    // Key-down: a key before the field handles it; set key to 0 to consume it.
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    // Exit: the keyboard focus left the field.
    std::function<void()> OnExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The three stages of a keystroke; each returns whether the keystroke ended in it.
    bool keyDown(QKeyEvent* event);
    bool typeCharacter(QKeyEvent* event);
    void editingShortcut(QKeyEvent* event);

    struct Impl;
    Impl* d;
};

} // namespace entry
