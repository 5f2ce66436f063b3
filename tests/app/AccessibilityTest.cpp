// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in the program's windows: every control the keyboard can reach
// has a name, and the input dialog's fields say which quantity they hold.

#include "app/MainU.h"
#include "input/InputU.h"
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WindowsFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <array>

namespace {

// Asks Qt for the widget's accessible interface and returns its text of the given kind; with no
// interface it returns an empty string, so the name check fails instead of the test crashing.
QString accessibleText(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QString();
}

class AccessibilityTest : public testing_support::WindowsTest {};

TEST_F(AccessibilityTest, EveryFocusableControlOfEveryWindowHasAName) {
    int controls = 0;
    for (QWidget* form : forms::Application::Forms()) {
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            // Controls that take no focus, or are hidden inside their form, are skipped: only what
            // the keyboard can reach must have a name.
            if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(form))
                continue;
            ++controls;
            // The name is trimmed, so one made only of blanks counts as none; the message names
            // the form, the control and its class.
            EXPECT_FALSE(accessibleText(widget, QAccessible::Name).trimmed().isEmpty())
                << form->objectName().toStdString() << " / " << widget->objectName().toStdString()
                << " (" << widget->metaObject()->className() << ") has no accessible name";
        }
    }
    // Without this the test would pass if no form, or no focusable control, were found.
    EXPECT_GT(controls, 0);
}

// A question button's object name and the descriptions of the input dialog's four fields, in field
// order.
struct QuestionFields {
    const char* button;
    std::array<const char*, 4> descriptions;
};

class FieldDescriptionTest : public testing_support::MainWindowShownTest,
                             public ::testing::WithParamInterface<QuestionFields> {};

TEST_P(FieldDescriptionTest, EachFieldIsNamedByItsPromptAndSaysWhatItHolds) {
    auto* button = frmMain->findChild<QPushButton*>(QString::fromLatin1(GetParam().button));
    ASSERT_NE(button, nullptr);
    testing_support::RunWithModal(
        [&] { button->click(); },
        [&](QWidget* shown) {
            // The dialog that comes up must be the input dialog; the checks then run while it is
            // shown.
            ASSERT_EQ(shown, frmInput);
            for (int k = 1; k <= 4; ++k) {
                SCOPED_TRACE(k);
                QWidget* field = frmInput->Field(k);
                const QString prompt = frmInput->FieldLabel(k)->text();
                // The accessible name is exactly the prompt label's text, so a changed prompt
                // changes the name with it.
                EXPECT_EQ(accessibleText(field, QAccessible::Name), prompt);
                EXPECT_EQ(accessibleText(field, QAccessible::Description),
                          QString::fromUtf8(GetParam().descriptions[k - 1]));
            }
            // Rejecting closes the dialog, ending the modal run.
            frmInput->reject();
        });
}

// Each list leaves out the quantity its question asks for: btnAWRI asks for N, so none of its
// fields describes the number of years.
INSTANTIATE_TEST_SUITE_P(
    EveryQuestion, FieldDescriptionTest,
    ::testing::Values(QuestionFields{"btnAWRI",
                                     {"Starting amount (A)", "Yearly withdrawal (W)",
                                      "Rate of return (R), percent",
                                      "Inflation rate (I), percent"}},
                      QuestionFields{"btnARIN",
                                     {"Starting amount (A)", "Rate of return (R), percent",
                                      "Inflation rate (I), percent", "Number of years (N)"}},
                      QuestionFields{"btnWRIN",
                                     {"Yearly withdrawal (W)", "Rate of return (R), percent",
                                      "Inflation rate (I), percent", "Number of years (N)"}},
                      QuestionFields{"btnAWIN",
                                     {"Starting amount (A)", "Yearly withdrawal (W)",
                                      "Inflation rate (I), percent", "Number of years (N)"}}));

TEST_F(AccessibilityTest, QuestionButtonsAreNamedByTheirQuestion) {
    auto* button = frmMain->findChild<QPushButton*>(QStringLiteral("btnWRIN"));
    ASSERT_NE(button, nullptr);
    // The name is the short "Question 3", while the description is the whole question, with the
    // same double spaces as the panel's caption.
    EXPECT_EQ(accessibleText(button, QAccessible::Name), QStringLiteral("Question 3"));
    EXPECT_EQ(accessibleText(button, QAccessible::Description),
              QStringLiteral("Given  W, R, I, N,  what must starting amount (A) be?"));
}

} // namespace
