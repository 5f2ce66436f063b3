// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainU.h"
#include "input/InputU.h"
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WindowsFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

using forms::Application;
using testing_support::RunWithModal;

namespace {

// A relative name, so it is resolved against the current directory. Closing the dialog removes it,
// as the parameterized closing test checks.
const QString kReportFile = QStringLiteral("Quimbly.TMP");

class InputDialogTest : public testing_support::MainWindowShownTest {
protected:
    // Shows the dialog modally, as a question button does, and runs `act` inside it; `act`
    // closes it.
    static void WithDialog(const std::function<void()>& act) {
        // Opens the dialog with exec() directly instead of a question button. It waits for the
        // dialog to become active, so focus and key checks run against a real active window.
        RunWithModal([] { frmInput->exec(); },
                     [&](QWidget* modal) {
                         ASSERT_EQ(modal, frmInput);
                         ASSERT_TRUE(QTest::qWaitForWindowActive(frmInput));
                         act();
                     });
    }

    // True only when the field has the focus and its whole text is selected. An empty field fails,
    // because there is then no selection.
    static bool FocusedWithAllSelected(entry::NumericField* field) {
        return QApplication::focusWidget() == field && field->hasSelectedText() &&
               field->selectedText() == field->text();
    }
};

TEST_F(InputDialogTest, WindowAndComponents) {
    EXPECT_EQ(frmInput->windowTitle(), QStringLiteral("Input Parameters"));
    // Equal minimum and maximum sizes make the dialog fixed in size. Of the checked title-bar
    // buttons, only close is present.
    EXPECT_EQ(frmInput->size(), QSize(505, 319));
    EXPECT_EQ(frmInput->minimumSize(), frmInput->maximumSize());
    const Qt::WindowFlags flags = frmInput->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));

    const struct {
        const char* name;
        QRect geometry;
    } placed[] = {
        {"bbtnCancel", {408, 248, 89, 25}},        {"bbtnCalculate", {408, 216, 89, 25}},
        {"panelQuestion", {8, 8, 489, 33}},        {"OvcNumericField1", {359, 62, 138, 24}},
        {"OvcNumericField2", {359, 94, 138, 24}},  {"OvcNumericField3", {359, 126, 138, 24}},
        {"OvcNumericField4", {359, 158, 138, 24}}, {"bbtnPrinterSetup", {408, 280, 89, 25}},
    };
    // Each child is looked up by object name, so renaming a widget makes its lookup fail before
    // its geometry is compared.
    for (const auto& p : placed) {
        auto* widget = frmInput->findChild<QWidget*>(QLatin1String(p.name));
        ASSERT_NE(widget, nullptr) << p.name;
        EXPECT_EQ(widget->geometry(), p.geometry) << p.name;
    }

    // The prompts stored with the dialog are those of the first question.
    const char* prompts[] = {"Enter starting amount (A):", "Enter withdrawal (W) amount:",
                             "Enter rate of return (R) on balance:", "Enter inflation rate (I):"};
    const char* masks[] = {"$#,###,###,###.##", "$#,###,###,###.##", "##.##", "##.##"};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        auto* label = frmInput->findChild<QLabel*>(QStringLiteral("Label%1").arg(k));
        ASSERT_NE(label, nullptr);
        // Label k sits at y = 32 + 32k, so label 1 is at 64 and label 4 at 160. Each label must
        // end left of its field's x.
        EXPECT_EQ(label->pos(), QPoint(8, 32 + 32 * k));
        EXPECT_EQ(label->text(), QString::fromUtf8(prompts[k - 1]));
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().pointSize(), 10);
        EXPECT_LT(label->geometry().right(), frmInput->Field(k)->x());
        entry::NumericField* field = frmInput->Field(k);
        EXPECT_EQ(field->pictureMask(), QString::fromUtf8(masks[k - 1]));
        EXPECT_EQ(field->dataType(), entry::NumericType::Double);
    }

    // The question panel is a display-only label that cannot take focus: a centred, sunken panel
    // on white.
    QLabel* panel = frmInput->panelQuestion;
    EXPECT_TRUE(panel->text().isEmpty());
    EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(panel->alignment(), Qt::AlignCenter);
    EXPECT_EQ(panel->frameShape(), QFrame::Panel);
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(panel->font().bold());
    EXPECT_EQ(panel->font().pointSize(), 10);

    EXPECT_EQ(frmInput->bbtnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(frmInput->bbtnCancel->icon().isNull());
    EXPECT_EQ(frmInput->bbtnCalculate->text(), QStringLiteral("&Calculate"));
    EXPECT_FALSE(frmInput->bbtnCalculate->icon().isNull());
    EXPECT_EQ(frmInput->bbtnPrinterSetup->text(), QStringLiteral("&Printer Setup..."));
    // Unlike Cancel and Calculate, Printer Setup has no icon.
    EXPECT_TRUE(frmInput->bbtnPrinterSetup->icon().isNull());
}

TEST_F(InputDialogTest, OpensWithFieldOneFocusedAndTabsInOrder) {
    WithDialog([] {
        EXPECT_TRUE(
            QTest::qWaitFor([] { return FocusedWithAllSelected(frmInput->OvcNumericField1); }));
        // Tab goes through fields 1 to 4, then Calculate, Cancel and Printer Setup, and wraps back
        // to field 1. Each Tab is sent to whatever holds the focus at that moment.
        const QWidget* expected[] = {frmInput->OvcNumericField2, frmInput->OvcNumericField3,
                                     frmInput->OvcNumericField4, frmInput->bbtnCalculate,
                                     frmInput->bbtnCancel,       frmInput->bbtnPrinterSetup,
                                     frmInput->OvcNumericField1};
        for (const QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        }
        frmInput->bbtnCancel->click();
    });
}

// Runs once for Return and once for keypad Enter. Keypad Enter is sent with KeypadModifier, as a
// keypad sends it.
class EnterKeyTest : public InputDialogTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(EnterKeyTest, MovesThroughTheFieldsToCalculateAndNeverReachesTheText) {
    const Qt::Key key = GetParam();
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    WithDialog([&] {
        QSignalSpy calculate(frmInput->bbtnCalculate, &QPushButton::clicked);
        ASSERT_TRUE(QTest::qWaitFor([] { return frmInput->OvcNumericField1->hasFocus(); }));
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(k);
            entry::NumericField* field = frmInput->Field(k);
            ASSERT_TRUE(FocusedWithAllSelected(field));
            // The field's content is all selected, so typing k + 1 replaces it. Field 1 ends up
            // holding 2, and field 4 holds 5.
            QTest::keyClicks(field, QString::number(k + 1));
            const QString typed = field->text();
            QTest::keyClick(field, key, modifiers);
            // Enter adds nothing to the text. It only moves the focus, and the next iteration
            // checks that the next field is focused with all selected.
            EXPECT_EQ(field->text(), typed);
            EXPECT_EQ(field->value(), k + 1.0);
            // A repaint of the dialog leaves the focus where Enter put it.
            frmInput->repaint();
            QCoreApplication::processEvents();
        }
        // After the last field, Enter puts the focus on Calculate without pressing it. Calculate
        // is still not the default button and has never emitted clicked.
        EXPECT_EQ(QApplication::focusWidget(), frmInput->bbtnCalculate);
        EXPECT_EQ(calculate.count(), 0);
        EXPECT_FALSE(frmInput->bbtnCalculate->isDefault());
        EXPECT_TRUE(frmInput->isVisible());

        // Enter on a focused button presses it: on Cancel, it closes the dialog.
        frmInput->bbtnCancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(frmInput->bbtnCancel, key, modifiers);
        EXPECT_FALSE(frmInput->isVisible());
    });
}

INSTANTIATE_TEST_SUITE_P(ReturnAndKeypadEnter, EnterKeyTest,
                         ::testing::Values(Qt::Key_Return, Qt::Key_Enter));

// Enter in the last field puts the focus on Calculate with the focus ring that Tab gives it.
TEST_F(InputDialogTest, EnterShowsTheSameFocusRingAsTab) {
    WithDialog([] {
        ASSERT_TRUE(QTest::qWaitFor([] { return frmInput->OvcNumericField1->hasFocus(); }));
        // Grabbed while field 1 has the focus, so this image is Calculate without any focus ring.
        const QImage unfocused = frmInput->bbtnCalculate->grab().toImage();
        QImage byKey[2];
        const Qt::Key keys[] = {Qt::Key_Tab, Qt::Key_Return};
        for (int i = 0; i < 2; ++i) {
            frmInput->OvcNumericField4->setFocus(Qt::MouseFocusReason);
            // As in a window where no key has moved the focus yet.
            frmInput->setAttribute(Qt::WA_KeyboardFocusChange, false);
            QTest::keyClick(frmInput->OvcNumericField4, keys[i]);
            ASSERT_EQ(QApplication::focusWidget(), frmInput->bbtnCalculate);
            byKey[i] = frmInput->bbtnCalculate->grab().toImage();
        }
        // The images are compared pixel for pixel. Tab must change the button's look, and Return
        // must give exactly the same pixels as Tab.
        EXPECT_NE(byKey[0], unfocused) << "Tab shows a focus ring";
        EXPECT_EQ(byKey[1], byKey[0]) << "Enter shows the ring Tab shows";
        frmInput->bbtnCancel->click();
    });
}

TEST_F(InputDialogTest, AfterAWindowOverTheDialogClosesFieldOneHasTheFocusWithAllSelected) {
    WithDialog([] {
        // The focus is put on field 3 with a typed key, and field 1's value is set, before another
        // window opens over the dialog.
        frmInput->OvcNumericField3->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(frmInput->OvcNumericField3, QStringLiteral("4"));
        frmInput->OvcNumericField1->setValue(1234.5);
        ASSERT_EQ(QApplication::focusWidget(), frmInput->OvcNumericField3);

        RunWithModal(
            [] {
                // The box is parented to the dialog, so it opens over it and activation comes back
                // to the dialog when it closes.
                QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quimbly"),
                                QStringLiteral("over the dialog"), QMessageBox::Ok, frmInput);
                box.exec();
            },
            [](QWidget* box) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(box));
                static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
            });

        // The focus comes back to field 1, not to field 3, and 1234.5 shows formatted by the money
        // mask as $1,234.50.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return FocusedWithAllSelected(frmInput->OvcNumericField1); }));
        EXPECT_EQ(frmInput->OvcNumericField1->text().trimmed(), QStringLiteral("$1,234.50"));
        frmInput->bbtnCancel->click();
    });
}

TEST_F(InputDialogTest, PrinterSetupOpensThePrinterDialogOverTheDialog) {
    WithDialog([] {
        frmInput->OvcNumericField2->setFocus(Qt::TabFocusReason);
        RunWithModal([] { QTest::mouseClick(frmInput->bbtnPrinterSetup, Qt::LeftButton); },
                     [](QWidget* printerDialog) {
                         EXPECT_NE(qobject_cast<QPrintDialog*>(printerDialog), nullptr);
                         EXPECT_EQ(printerDialog->parentWidget(), frmInput);
                         static_cast<QDialog*>(printerDialog)->reject();
                     });
        EXPECT_TRUE(frmInput->isVisible());
        // Even though field 2 had the focus before, the focus returns to field 1 with all
        // selected.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return FocusedWithAllSelected(frmInput->OvcNumericField1); }));
        frmInput->bbtnCancel->click();
    });
}

// Present writes a file, Missing leaves the name unused, and Undeletable puts a folder with
// content under that name.
enum class FileState { Present, Missing, Undeletable };
enum class CloseBy { Cancel, Escape, CloseBox };

class ClosingTest : public InputDialogTest,
                    public ::testing::WithParamInterface<std::tuple<CloseBy, FileState>> {};

TEST_P(ClosingTest, DeletesTheReportFileInTheCurrentDirectory) {
    const auto [closeBy, state] = GetParam();
    // The report name is resolved inside the fixture's dir, and that is the exact path whose
    // removal is checked.
    const QString path = dir.file(kReportFile);
    if (state == FileState::Present) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("report");
    } else if (state == FileState::Undeletable) {
        // A folder of that name cannot be removed as a file; it stays, and nobody is told.
        ASSERT_TRUE(QDir(dir.path()).mkpath(kReportFile + QStringLiteral("/inside")));
    }

    // The three ways to close are a mouse click on Cancel, Esc sent to whichever widget holds the
    // focus, and closing the window handle, as the title bar's close box does.
    WithDialog([&] {
        switch (closeBy) {
        case CloseBy::Cancel:
            QTest::mouseClick(frmInput->bbtnCancel, Qt::LeftButton);
            break;
        case CloseBy::Escape:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case CloseBy::CloseBox:
            frmInput->windowHandle()->close();
            break;
        }
    });

    EXPECT_FALSE(frmInput->isVisible());
    // With the folder in the way, it and its content stay. Otherwise nothing exists at the path,
    // whether or not a file was there before.
    if (state == FileState::Undeletable)
        EXPECT_TRUE(QDir(path).exists(QStringLiteral("inside")));
    else
        EXPECT_FALSE(QFile::exists(path));
    // The dialog opens again after any of these.
    WithDialog([] { frmInput->bbtnCancel->click(); });
}

// Combine runs every close method against every file state: 3 × 3 = 9 cases.
INSTANTIATE_TEST_SUITE_P(
    AllWays, ClosingTest,
    ::testing::Combine(::testing::Values(CloseBy::Cancel, CloseBy::Escape, CloseBy::CloseBox),
                       ::testing::Values(FileState::Present, FileState::Missing,
                                         FileState::Undeletable)));

} // namespace
