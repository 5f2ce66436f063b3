#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The formulas window: how the balance develops year by year, and the equation that ties the
// five quantities together, as plain text the user may also type into.

#include <QDialog>

#include <array>

class QPlainTextEdit;

// The formulas text, one entry a line; empty entries give empty lines. The exponents stand on
// the line above their terms, the sum's lower bound on the line below; "E" is the summation
// sign.
extern const std::array<const char*, 24> FormulaLines;

class TfrmFormulae : public QDialog {
    Q_OBJECT
public:
    TfrmFormulae();

    QPlainTextEdit* Memo1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    // Sees every typed character before the window's controls do.
    void FormKeyPress(QChar& key);
};

extern TfrmFormulae* frmFormulae;
