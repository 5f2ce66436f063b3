// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainU.h"
#include "help/AboutU.h"
#include "help/FormulaeU.h"
#include "input/InputU.h"
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WindowsFixture.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <utility>

using forms::Application;
using testing_support::RunWithModal;

namespace {

// Runs with the main window already shown; its helpers drive the input dialog with real mouse
// clicks, as a user would.
class MainWindowTest : public testing_support::MainWindowShownTest {
protected:
    // Clicks a question button and runs `act` on the input dialog it opens; `act` closes it.
    static void OpenQuestion(QPushButton* button, const std::function<void()>& act) {
        // The click opens the dialog modally; the second function gets the window that came up,
        // checks that it is the input dialog, then runs `act` while it is shown.
        RunWithModal([button] { QTest::mouseClick(button, Qt::LeftButton); },
                     [&](QWidget* modal) {
                         EXPECT_EQ(modal, frmInput);
                         act();
                     });
    }
    // Closes the dialog through its Cancel button rather than by calling reject, so the button's
    // own wiring is exercised too.
    static void Cancel() { QTest::mouseClick(frmInput->bbtnCancel, Qt::LeftButton); }
};

TEST_F(MainWindowTest, FixedWindowWithClientAreaBelowTheMenu) {
    EXPECT_EQ(frmMain->windowTitle(), QStringLiteral("Quimbly"));
    // The client area is 551 by 345 and starts at or below the menu bar, so the menu covers none
    // of it.
    EXPECT_EQ(frmMain->centralWidget()->size(), QSize(551, 345));
    EXPECT_GE(frmMain->centralWidget()->y(), frmMain->menuBar()->height());
    // The window has one size: its minimum, maximum and current size agree, and it offers no
    // maximize button, only minimize and close.
    EXPECT_EQ(frmMain->minimumSize(), frmMain->maximumSize());
    EXPECT_EQ(frmMain->size(), frmMain->minimumSize());
    const Qt::WindowFlags flags = frmMain->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));

    // Both panels must be sunken Panel frames, two pixels wide and filled white.
    for (const char* name : {"panelParameters", "panelQuestions"}) {
        auto* panel = frmMain->findChild<QFrame*>(QLatin1String(name));
        ASSERT_NE(panel, nullptr) << name;
        EXPECT_EQ(panel->frameShape(), QFrame::Panel) << name;
        EXPECT_EQ(panel->frameShadow(), QFrame::Sunken) << name;
        EXPECT_EQ(panel->lineWidth(), 2) << name;
        EXPECT_TRUE(panel->autoFillBackground()) << name;
        EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::white)) << name;
    }
    // The panels share x 23 and width 506; the second starts at 180, a 24-pixel gap below the
    // first's bottom at 16 + 140 = 156.
    EXPECT_EQ(frmMain->panelParameters->geometry(), QRect(23, 16, 506, 140));
    EXPECT_EQ(frmMain->panelQuestions->geometry(), QRect(23, 180, 506, 145));
}

TEST_F(MainWindowTest, LabelsByNamePositionCaptionAndFont) {
    // One label: its parent panel, object name, position inside that panel, caption and point
    // size.
    struct Row {
        const char* parent;
        const char* name;
        int x, y;
        const char* caption;
        int pointSize;
    };
    // Headings sit at 8, 8 in 12 point; each letter is at x 24 with its meaning at x 48, rows 20
    // pixels apart from 32 to 112; question captions are at x 72 from 42, 24 apart.
    const Row rows[] = {
        {"panelParameters", "Label6", 8, 8, "Parameters", 12},
        {"panelParameters", "Label7", 24, 32, "A", 10},
        {"panelParameters", "lblA", 48, 32, "= Starting Amount (balance forward)", 10},
        {"panelParameters", "Label8", 24, 52, "W", 10},
        {"panelParameters", "lblW", 48, 52,
         "= Withdrawal amount at beginning of each year (yearly income)", 10},
        {"panelParameters", "Label9", 24, 72, "R", 10},
        {"panelParameters", "lblR", 48, 72, "= Rate of return on balance", 10},
        {"panelParameters", "Label10", 24, 92, "I", 10},
        {"panelParameters", "lblI", 48, 92, "= Inflation rate", 10},
        {"panelParameters", "Label11", 24, 112, "N", 10},
        {"panelParameters", "lblN", 48, 112, "= Number of years until balance is zero", 10},
        {"panelQuestions", "Label12", 8, 8, "Questions", 12},
        {"panelQuestions", "lblQuestionAWRI", 72, 42,
         "Given  A, W, R, I,  how many years (N) until balance is zero?", 10},
        {"panelQuestions", "lblQuestionARIN", 72, 66,
         "Given  A, R, I, N,  what can yearly withdrawal (W) be?", 10},
        {"panelQuestions", "lblQuestionWRIN", 72, 90,
         "Given  W, R, I, N,  what must starting amount (A) be?", 10},
        {"panelQuestions", "lblQuestionAWIN", 72, 114,
         "Given  A, W, I, N,  what must rate of return (R) be?", 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* label = frmMain->findChild<QLabel*>(QLatin1String(row.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->parentWidget()->objectName(), QLatin1String(row.parent));
        EXPECT_EQ(label->pos(), QPoint(row.x, row.y));
        EXPECT_EQ(label->text(), QString::fromUtf8(row.caption));
        // Every label, heading or not, is bold and black.
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().pointSize(), row.pointSize);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The whole caption is visible inside its panel.
        EXPECT_GE(label->width(), label->sizeHint().width());
        // The right edge lies within the panel's contents rectangle, so the panel's frame does not
        // cut off the caption.
        EXPECT_LE(label->geometry().right(), label->parentWidget()->contentsRect().right());
    }
}

TEST_F(MainWindowTest, QuestionButtonsAndMenu) {
    // Each button with its object name, caption and top; tops run from 40 to 112 in steps of 24,
    // two pixels above the caption of the question each sits beside.
    const struct {
        QPushButton* button;
        const char* name;
        const char* caption;
        int y;
    } buttons[] = {{frmMain->btnAWRI, "btnAWRI", "&1", 40},
                   {frmMain->btnARIN, "btnARIN", "&2", 64},
                   {frmMain->btnWRIN, "btnWRIN", "&3", 88},
                   {frmMain->btnAWIN, "btnAWIN", "&4", 112}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        // Looking the button up by name must give the member itself, so the member and the object
        // name cannot drift apart.
        EXPECT_EQ(frmMain->findChild<QPushButton*>(QLatin1String(b.name)), b.button);
        // The ampersand makes the digit the button's mnemonic.
        EXPECT_EQ(b.button->text(), QLatin1String(b.caption));
        EXPECT_EQ(b.button->geometry(), QRect(24, b.y, 41, 20));
        // Unlike the labels, the buttons are not bold.
        EXPECT_FALSE(b.button->font().bold());
        EXPECT_EQ(b.button->font().pointSize(), 10);
    }
    // The first button holds the focus when the window opens; Tab walks the four in order.
    EXPECT_EQ(QApplication::focusWidget(), frmMain->btnAWRI);
    // The last step, from btnAWIN back to btnAWRI, checks that the tab order wraps around to the
    // first button.
    for (QPushButton* next :
         {frmMain->btnARIN, frmMain->btnWRIN, frmMain->btnAWIN, frmMain->btnAWRI}) {
        // Each press goes to whichever widget holds the focus at that moment, so every step moves
        // on from where the last one left off.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }

    QMenuBar* bar = frmMain->findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> menus = bar->actions();
    // The bar holds exactly File, Tools and Help, and each action's menu is identified by its
    // object name.
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(menus[0]->menu()->objectName(), QStringLiteral("mmFile"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Tools"));
    EXPECT_EQ(menus[1]->menu()->objectName(), QStringLiteral("mmTools"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("&Help"));
    EXPECT_EQ(menus[2]->menu()->objectName(), QStringLiteral("mmHelp"));
    const QList<QAction*> fileItems = menus[0]->menu()->actions();
    ASSERT_EQ(fileItems.size(), 1);
    EXPECT_EQ(fileItems[0]->objectName(), QStringLiteral("mmExit"));
    EXPECT_EQ(fileItems[0]->text(), QStringLiteral("E&xit"));
    const QList<QAction*> toolItems = menus[1]->menu()->actions();
    ASSERT_EQ(toolItems.size(), 1);
    EXPECT_EQ(toolItems[0]->objectName(), QStringLiteral("mmStressTest"));
    EXPECT_EQ(toolItems[0]->text(), QStringLiteral("&Planner..."));
    // The planner item alone has a shortcut, Ctrl+T; the loop below checks that the File and Help
    // items have none.
    EXPECT_EQ(toolItems[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    const QList<QAction*> helpItems = menus[2]->menu()->actions();
    ASSERT_EQ(helpItems.size(), 3);
    EXPECT_EQ(helpItems[0]->objectName(), QStringLiteral("mmFormulas"));
    EXPECT_EQ(helpItems[0]->text(), QStringLiteral("&Formulas"));
    EXPECT_EQ(helpItems[1]->objectName(), QStringLiteral("mmStressHelp"));
    EXPECT_EQ(helpItems[1]->text(), QStringLiteral("About the &Planner..."));
    EXPECT_EQ(helpItems[2]->objectName(), QStringLiteral("mmAbout"));
    EXPECT_EQ(helpItems[2]->text(), QStringLiteral("&About"));
    // The two lists are joined, so one loop covers the Exit item and all three Help items.
    for (QAction* item : fileItems + helpItems)
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->objectName().toStdString();
}

TEST_F(MainWindowTest, EnterOnAFocusedQuestionButtonOpensItsQuestion) {
    const struct {
        // A pointer to member picks the button from frmMain when the case runs, so the table holds
        // no widget pointer.
        QPushButton* TfrmMain::*button;
        TQuestion question;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{&TfrmMain::btnWRIN, qWRIN, Qt::Key_Return, Qt::NoModifier},
                 {&TfrmMain::btnAWIN, qAWIN, Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        QPushButton* button = frmMain->*c.button;
        // Active again after the last dialog, which the offscreen platform leaves to us.
        frmMain->activateWindow();
        // The window must be active again before setFocus, since QApplication::focusWidget reports
        // only the active window's focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
        button->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), button);
        EXPECT_TRUE(RunWithModal([&] { QTest::keyClick(button, c.key, c.modifiers); },
                                 [&](QWidget* modal) {
                                     EXPECT_EQ(modal, frmInput);
                                     // The key opens the focused button's question, which the
                                     // record's Question field then holds.
                                     EXPECT_EQ(frmInput->DrawdownCase.Question, c.question);
                                     Cancel();
                                 }));
    }
}

// The Formulas and About items open their dialogs modally; after reject, each dialog is hidden
// again and the main window stays shown.
TEST_F(MainWindowTest, HelpItemsShowTheirWindowsModally) {
    const struct {
        QAction* item;
        QDialog* window;
    } cases[] = {{frmMain->mmFormulas, frmFormulae}, {frmMain->mmAbout, frmAboutBox}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->objectName().toStdString());
        RunWithModal([&] { c.item->trigger(); },
                     [&](QWidget* modal) {
                         EXPECT_EQ(modal, c.window);
                         c.window->reject();
                     });
        EXPECT_FALSE(c.window->isVisible());
        EXPECT_TRUE(frmMain->isVisible());
    }
}

TEST_F(MainWindowTest, FileExitClosesTheMainWindow) {
    frmMain->mmExit->trigger();
    EXPECT_FALSE(frmMain->isVisible());
}

// What the dialog must show for each question, spelled out independently of the program's
// own tables.
struct Expected {
    // The question's button, read from frmMain through this member pointer.
    QPushButton* TfrmMain::*button;
    TQuestion question;
    // The caption shown by the dialog's question panel.
    const char* panel;
    std::array<const char*, 4> labels;
    // The picture masks of fields 1 to 4: money, rate or years.
    std::array<const char*, 4> masks;
    // The record fields shown by fields 1 to 4, so a field's value can be compared with
    // record.*quantity.
    std::array<double TDrawdownCase::*, 4> quantities;
};

// The prompts are shared; each question uses the four for the quantities it is given.
const char* const kA = "Enter starting amount (A):";
const char* const kW = "Enter withdrawal (W) amount:";
const char* const kR = "Enter rate of return (R) on balance:";
const char* const kI = "Enter inflation rate (I):";
const char* const kN = "Enter number of years (N) until balance is zero:";
// Money has a dollar sign, thousands separators and two decimals; a rate has two decimals; years
// are a whole number of up to three digits.
const char* const kMoney = "$#,###,###,###.##";
const char* const kRate = "##.##";
const char* const kYears = "###";

// The rows follow buttons 1 to 4; each lists, in screen order, the four quantities its question
// gives, leaving out the one it asks for.
const Expected kQuestions[] = {
    {&TfrmMain::btnAWRI,
     qAWRI,
     "Given  A, W, R, I,  how many years (N) until balance is zero?",
     {kA, kW, kR, kI},
     {kMoney, kMoney, kRate, kRate},
     {&TDrawdownCase::A, &TDrawdownCase::W, &TDrawdownCase::R, &TDrawdownCase::I}},
    {&TfrmMain::btnARIN,
     qARIN,
     "Given  A, R, I, N,  what can yearly withdrawal (W) be?",
     {kA, kR, kI, kN},
     {kMoney, kRate, kRate, kYears},
     {&TDrawdownCase::A, &TDrawdownCase::R, &TDrawdownCase::I, &TDrawdownCase::N}},
    {&TfrmMain::btnWRIN,
     qWRIN,
     "Given  W, R, I, N,  what must starting amount (A) be?",
     {kW, kR, kI, kN},
     {kMoney, kRate, kRate, kYears},
     {&TDrawdownCase::W, &TDrawdownCase::R, &TDrawdownCase::I, &TDrawdownCase::N}},
    {&TfrmMain::btnAWIN,
     qAWIN,
     "Given  A, W, I, N,  what must rate of return (R) be?",
     {kA, kW, kI, kN},
     {kMoney, kMoney, kRate, kYears},
     {&TDrawdownCase::A, &TDrawdownCase::W, &TDrawdownCase::I, &TDrawdownCase::N}},
};

TEST_F(MainWindowTest, EachQuestionSetsUpTheDialogFromTheRecord) {
    TDrawdownCase& record = frmInput->DrawdownCase;
    record.A = 1234567.89;
    record.W = 50000.5;
    record.R = 6.25;
    record.I = 3.5;
    record.N = 30;
    // Each quantity's expected text; the values above are already at their masks' precision, so
    // none is rounded, and W's 50000.5 shows its trailing zero.
    const std::pair<double TDrawdownCase::*, const char*> displays[] = {
        {&TDrawdownCase::A, "$1,234,567.89"},
        {&TDrawdownCase::W, "$50,000.50"},
        {&TDrawdownCase::R, "6.25"},
        {&TDrawdownCase::I, "3.50"},
        {&TDrawdownCase::N, "30"}};
    // Finds a quantity's expected text by its member pointer; an unknown quantity gives an empty
    // string, which fails the comparison.
    auto shown = [&](double TDrawdownCase::*quantity) {
        for (const auto& [q, text] : displays)
            if (q == quantity)
                return QString::fromUtf8(text);
        return QString();
    };

    // Every question once, then the first again after the others changed everything.
    for (int row : {3, 0, 1, 2, 3, 0}) {
        const Expected& e = kQuestions[row];
        SCOPED_TRACE(row);
        OpenQuestion(frmMain->*e.button, [&] {
            EXPECT_EQ(record.Question, e.question);
            EXPECT_EQ(frmInput->panelQuestion->text(), QString::fromUtf8(e.panel));
            for (int k = 1; k <= 4; ++k) {
                SCOPED_TRACE(k);
                const std::size_t i = static_cast<std::size_t>(k - 1);
                QLabel* label = frmInput->FieldLabel(k);
                EXPECT_EQ(label->text(), QString::fromUtf8(e.labels[i]));
                // The whole prompt shows, clear of its field.
                EXPECT_GE(label->width(), label->sizeHint().width());
                // The label must end strictly left of the field's x, so the prompt's last pixel
                // does not touch the field.
                EXPECT_LT(label->geometry().right(), frmInput->Field(k)->x());
                entry::NumericField* field = frmInput->Field(k);
                EXPECT_EQ(field->pictureMask(), QString::fromUtf8(e.masks[i]));
                // EXPECT_DOUBLE_EQ allows a few units of last-place error; the values are already
                // at mask precision, so no rounding is expected.
                EXPECT_DOUBLE_EQ(field->value(), record.*e.quantities[i]);
                // Spaces around the text are ignored; only the digits, separators and sign must
                // match.
                EXPECT_EQ(field->text().trimmed(), shown(e.quantities[i]));
            }
            Cancel();
        });
        // After Cancel, the dialog must be hidden before the next question opens it.
        EXPECT_FALSE(frmInput->isVisible());
    }
}

TEST_F(MainWindowTest, BeforeAnyCalculationEveryFieldShowsZero) {
    // The expected text for each mask: $0.00 for money, 0.00 for rates and 0 for years.
    const std::map<QString, QString> zero = {{QString::fromUtf8(kMoney), QStringLiteral("$0.00")},
                                             {QString::fromUtf8(kRate), QStringLiteral("0.00")},
                                             {QString::fromUtf8(kYears), QStringLiteral("0")}};
    for (const Expected& e : kQuestions) {
        SCOPED_TRACE(e.panel);
        OpenQuestion(frmMain->*e.button, [&] {
            for (int k = 1; k <= 4; ++k) {
                entry::NumericField* field = frmInput->Field(k);
                EXPECT_EQ(field->value(), 0.0) << k;
                // Each field's expected text is found by its own mask; at() throws for a mask
                // outside the three, which fails the test.
                EXPECT_EQ(field->text().trimmed(), zero.at(field->pictureMask())) << k;
            }
            Cancel();
        });
    }
}

TEST_F(MainWindowTest, CancelDiscardsTypedValues) {
    OpenQuestion(frmMain->btnAWRI, [&] {
        // Field 1 must hold the focus when the dialog opens; waiting lets the dialog finish taking
        // focus first.
        ASSERT_TRUE(QTest::qWaitFor([] { return frmInput->OvcNumericField1->hasFocus(); }));
        QTest::keyClicks(frmInput->OvcNumericField1, QStringLiteral("777"));
        EXPECT_EQ(frmInput->OvcNumericField1->value(), 777.0);
        // For this question, field 1 holds A and field 3 holds R, as kQuestions lists them.
        frmInput->OvcNumericField3->setFocus();
        QTest::keyClicks(frmInput->OvcNumericField3, QStringLiteral("5"));
        EXPECT_EQ(frmInput->OvcNumericField3->value(), 5.0);
        Cancel();
    });
    // Cancel keeps neither typed value: the record's A and R stay at zero.
    EXPECT_EQ(frmInput->DrawdownCase.A, 0.0);
    EXPECT_EQ(frmInput->DrawdownCase.R, 0.0);

    // The same question and another one both refill from the record.
    for (QPushButton* button : {frmMain->btnAWRI, frmMain->btnARIN}) {
        OpenQuestion(button, [&] {
            // Every field of both dialogs shows zero, so nothing typed before Cancel carried over.
            for (int k = 1; k <= 4; ++k)
                EXPECT_EQ(frmInput->Field(k)->value(), 0.0) << k;
            Cancel();
        });
    }
}

TEST_F(MainWindowTest, CarriedOverValuesAreRoundedToTheirMasks) {
    // These values have more digits than their masks hold.
    TDrawdownCase& record = frmInput->DrawdownCase;
    record.A = 1000000.004;
    record.R = 6.1234;
    record.I = 2.999;
    record.N = 29.6;
    OpenQuestion(frmMain->btnARIN, [&] {
        // Each field rounds to its mask: 1000000.004 to 1000000.00, 6.1234 to 6.12, 2.999 up to
        // 3.00, and 29.6 to 30, since the years mask has no decimals.
        EXPECT_DOUBLE_EQ(frmInput->OvcNumericField1->value(), 1000000.0);
        EXPECT_EQ(frmInput->OvcNumericField1->text().trimmed(), QStringLiteral("$1,000,000.00"));
        EXPECT_DOUBLE_EQ(frmInput->OvcNumericField2->value(), 6.12);
        EXPECT_EQ(frmInput->OvcNumericField2->text().trimmed(), QStringLiteral("6.12"));
        EXPECT_DOUBLE_EQ(frmInput->OvcNumericField3->value(), 3.0);
        EXPECT_EQ(frmInput->OvcNumericField3->text().trimmed(), QStringLiteral("3.00"));
        // 30 is exact, so plain equality is used for the years.
        EXPECT_EQ(frmInput->OvcNumericField4->value(), 30.0);
        EXPECT_EQ(frmInput->OvcNumericField4->text().trimmed(), QStringLiteral("30"));
        Cancel();
    });
    // Showing a value changes nothing in the record.
    EXPECT_EQ(record.R, 6.1234);
    EXPECT_EQ(record.N, 29.6);
}

} // namespace
