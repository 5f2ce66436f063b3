// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/AboutU.h"
#include "help/FormulaeU.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WindowsFixture.h"

#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include <QtTest/QTest>

#include <gtest/gtest.h>

using testing_support::RunWithModal;

namespace {

// Adds to the shared windows fixture a way to read the formulae window's text box one line at a
// time.
class HelpWindowsTest : public testing_support::WindowsTest {
protected:
    // Walks the memo's document block by block. Each QTextBlock is one paragraph, so every line
    // break in the text starts a new entry, and an empty paragraph gives an empty string. Word
    // wrapping on screen never splits an entry.
    QStringList memoLines() const {
        QStringList lines;
        for (QTextBlock b = frmFormulae->Memo1->document()->begin(); b.isValid(); b = b.next())
            lines << b.text();
        return lines;
    }
};

// Checks the layout of each line by its length and its leading blanks, compares one line in full,
// and then checks the font and that the text is editable.
TEST_F(HelpWindowsTest, FormulasTextHasItsTwentyFourLinesExactly) {
    // Leading blanks and length of each line, as the text was laid out.
    const int leading[24] = {0, 0, 0, 16, 0, 14, 16, 0, 0, 0, 11, 9,
                             0, 0, 0, 11, 9, 18, 0,  0, 0, 0, 0,  0};
    const int length[24] = {31, 65, 60, 35, 28, 66, 77, 0,  63, 0,  62, 69,
                            0,  3,  0,  30, 36, 21, 0,  73, 76, 74, 72, 51};
    const QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 24);
    for (int i = 0; i < 24; ++i) {
        const QString& line = lines[i];
        // Counts leading spaces. The bound on line.size() stops the scan at the end of a line made
        // only of spaces.
        int blanks = 0;
        while (blanks < line.size() && line[blanks] == QLatin1Char(' '))
            ++blanks;
        EXPECT_EQ(line.size(), length[i]) << "line " << i + 1;
        // An empty line is expected to have 0 leading blanks, which matches the rows of length 0
        // in the tables.
        EXPECT_EQ(line.isEmpty() ? 0 : blanks, leading[i]) << "line " << i + 1;
    }
    EXPECT_EQ(lines[16], QStringLiteral("         Ar    -   E Wi   r     =  L"));
    EXPECT_EQ(QFontInfo(frmFormulae->Memo1->font()).family(), QStringLiteral("Liberation Mono"));
    // The text stays editable, and the next test relies on this when it types a note that must
    // survive later showings.
    EXPECT_FALSE(frmFormulae->Memo1->isReadOnly());
}

// Across three showings, only the first types a note at the end of the text. Every showing then
// expects that note to be there. This holds only if the window keeps its edited text between
// exec() calls instead of reloading it.
TEST_F(HelpWindowsTest, FormulasWindowShowsTheTextOnceAndKeepsTypedTextAcrossShowings) {
    for (int showing = 0; showing < 3; ++showing) {
        RunWithModal([] { frmFormulae->exec(); },
                     [&](QWidget* w) {
                         ASSERT_EQ(w, frmFormulae);
                         QPlainTextEdit* memo = frmFormulae->Memo1;
                         // The memo takes the focus first, so the typed keys reach it and Esc is
                         // tried while the text box holds the focus.
                         memo->setFocus();
                         if (showing == 0) {
                             memo->moveCursor(QTextCursor::End);
                             QTest::keyClicks(memo, QStringLiteral("my note"));
                         }
                         // Esc closes the window although the text box has the focus.
                         QTest::keyClick(memo, Qt::Key_Escape);
                     });
        const QStringList lines = memoLines();
        ASSERT_EQ(lines.size(), 24);
        // The cursor was at End and no newline was typed, so the note joins the last of the 24
        // lines instead of adding a 25th.
        EXPECT_EQ(lines.last(),
                  QStringLiteral("withdrawal amount adjusted each year for inflation.my note"));
    }
}

TEST_F(HelpWindowsTest, AboutBoxShowsNameVersionAndClosesByOkEnterOrEsc) {
    EXPECT_EQ(frmAboutBox->lblProductName->text(), QStringLiteral("Quimbly"));
    EXPECT_EQ(frmAboutBox->lblVersion->text(), QStringLiteral("Version 2.0"));
    EXPECT_FALSE(frmAboutBox->ProgramIcon->pixmap().isNull());
    EXPECT_EQ(frmAboutBox->ProgramIcon->pixmap().size(), QSize(32, 32));
    EXPECT_TRUE(frmAboutBox->OKButton->isDefault());

    // Both keys must end exec() with Accepted. Return does so through OK, the default button, and
    // Esc gives that same result.
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Escape};
    for (Qt::Key key : keys) {
        int result = -1;
        RunWithModal([&] { result = frmAboutBox->exec(); },
                     [&](QWidget* w) { QTest::keyClick(w, key); });
        EXPECT_EQ(result, QDialog::Accepted) << key;
    }
    // A mouse click on OK is also checked, but only for the box being hidden afterwards; the
    // exec() result is not kept.
    RunWithModal([] { frmAboutBox->exec(); },
                 [](QWidget*) { QTest::mouseClick(frmAboutBox->OKButton, Qt::LeftButton); });
    EXPECT_FALSE(frmAboutBox->isVisible());
}

} // namespace
