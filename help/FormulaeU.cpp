// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/FormulaeU.h"

#include "platform/forms/Application.h"
#include "platform/forms/Keys.h"
#include "platform/forms/WindowBehaviour.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

// Starts null; nothing in this file creates the window or sets this pointer.
TfrmFormulae* frmFormulae = nullptr;

// The count of 24 is fixed by the header's declaration as well, so adding or removing a line means
// changing both.
const std::array<const char*, 24> FormulaLines{
    "A             = starting amount",
    "A - W         = balance at start of year 1, W = withdrawal amount",
    "(A - W)r      = balance at end of year 1, r = rate of return",
    "                (e.g., 1.06 for 6%)",
    "(A - W)r - Wi = Ar - Wr - Wi",
    "              = balance at start of year 2, i = inflation rate, so",
    "                Wi is inflation adjusted withdrawal amount at start of year 2",
    "",
    "In general, the amount left over, L, at the start of year n is,",
    "",
    "           n-1      n-1       n-2              n-2         n-1",
    "         Ar    -  Wr    -  Wir    -  ...  -  Wi   r  -   Wi     =  L,",
    "",
    "or,",
    "",
    "           n-1     n   k-1 n-k",
    "         Ar    -   E Wi   r     =  L",
    "                  k=1",
    "",
    "Setting L=0 yields five variables: A,r,i,W,n.  Specifying any four allows",
    "solving for the remaining variable.  Setting L=0 means the amount A will run",
    "out after n years given a withdrawal amount, W, with the remaining balance",
    "invested at a rate of return of r, given an inflation rate of i, and the",
    "withdrawal amount adjusted each year for inflation.",
};

TfrmFormulae::TfrmFormulae() {
    setObjectName(QStringLiteral("frmFormulae"));
    setWindowTitle(QStringLiteral("Quimbly - Formulas"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(552, 348);
    forms::CentreOnEveryShowing(this);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The editor fills the whole fixed window, and with no wrapping and both scroll bars off, the
    // window's size is the whole view of the text.
    Memo1->setGeometry(0, 0, 552, 348);
    // A fixed-pitch font keeps the exponents and the sum's bound over their terms, since they are
    // placed by column.
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(8);
    Memo1->setFont(font);
    // Left editable so the user may type notes, but nothing is kept: each new window refills the
    // text from FormulaLines.
    Memo1->setReadOnly(false);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter lets an Esc typed while the editor has focus reach FormKeyPress; otherwise the
    // editor would take the key itself.
    Memo1->installEventFilter(this);
    Memo1->setAccessibleName(QStringLiteral("Formulas"));

    // Called only once Memo1 exists, since it appends to it.
    FormCreate();
}

void TfrmFormulae::FormCreate() {
    for (const char* line : FormulaLines)
        Memo1->appendPlainText(QString::fromLatin1(line));
    // Appending leaves the cursor at the end; moving it to the start opens the view at the first
    // line.
    Memo1->moveCursor(QTextCursor::Start);
}

void TfrmFormulae::FormKeyPress(QChar& key) {
    if (key == forms::keys::Escape)
        close();
}

bool TfrmFormulae::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (keyEvent->key() == Qt::Key_Escape) {
            QChar key = forms::keys::Escape;
            // Returning true after the handler consumes the key, so the editor never sees the Esc.
            forms::Guard([&] { FormKeyPress(key); });
            return true;
        }
    }
    // Every other event and object gets QDialog's default filtering.
    return QDialog::eventFilter(watched, event);
}

void TfrmFormulae::keyPressEvent(QKeyEvent* event) {
    // Any Esc, whatever its modifiers, runs FormKeyPress instead of QDialog's own Esc handling,
    // which would reject.
    if (event->key() == Qt::Key_Escape) {
        QChar key = forms::keys::Escape;
        forms::Guard([&] { FormKeyPress(key); });
        return;
    }
    QDialog::keyPressEvent(event);
}
