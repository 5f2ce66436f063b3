// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/entry/NumericField.h"
#include "platform/entry/EntryController.h"
#include "platform/forms/Application.h"
#include "platform/regional/RegionalSettings.h"
#include "tests/common/SampleSettings.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using entry::EntryController;
using entry::NumericField;
using entry::NumericType;
using regional::RegionalSettings;
using samples::European;

namespace {

// The money mask. Under the European settings its "$" shows as "€", and its "," and "." follow the
// region's grouping and decimal characters.
const QString money = QStringLiteral("$#,###,###,###.##");

// The current regional settings are shared by every field, so each test pins them to the United
// States and TearDown restores what was there before. Beeps are counted through a handler rather
// than sounded.
class NumericFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = RegionalSettings::Current();
        RegionalSettings::SetCurrent(RegionalSettings::UnitedStates());
        forms::Application::SetTitle(QStringLiteral("Quimbly"));
        // The handler captures `this`, which is why TearDown clears it before the fixture goes
        // away.
        forms::Application::SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override {
        forms::Application::SetBeepHandler(nullptr);
        RegionalSettings::SetCurrent(saved_);
    }

    // A window holding a field and, after it in tab order, a plain line edit; shown, active.
    NumericField* showField(const QString& mask, double value,
                            NumericType type = NumericType::Double) {
        // Each call replaces the dialog, and the reset destroys the previous one together with its
        // child field and line edit. Tests that call showField in a loop therefore start each pass
        // from a fresh window.
        window = std::make_unique<QDialog>();
        field = new NumericField(window.get());
        field->setGeometry(8, 8, 138, 24);
        field->setController(&controller);
        field->setDataType(type);
        field->setPictureMask(mask);
        field->setValue(value);
        other = new QLineEdit(window.get());
        other->setGeometry(8, 40, 138, 24);
        window->show();
        // Focus goes to `other` first, so that a Tab brings the field its focus-in handling the
        // way a user's Tab would.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        other->setFocus(Qt::OtherFocusReason);
        return field;
    }

    // The ASSERT here leaves only this helper, not the calling test.
    void enterField() {
        QTest::keyClick(other, Qt::Key_Tab);
        ASSERT_TRUE(field->hasFocus());
    }

    int beeps = 0;
    EntryController controller;
    std::unique_ptr<QDialog> window;
    NumericField* field = nullptr;
    QLineEdit* other = nullptr;

private:
    RegionalSettings saved_;
};

// Each row sets a value and checks the text shown and the value read back. The read-back is the
// shown, rounded value: 6.1234 reads back as 6.12. Text is padded on the left to the mask's width,
// so 29.6 in "###" shows as " 30". A value wider than the mask, such as 1000, is shown whole. A
// Single field reads back the float value, so 33.333 becomes double(33.33f).
TEST_F(NumericFieldTest, ValueSetIsShownRoundedAndReadBackAsShown) {
    struct Case {
        QString mask;
        NumericType type;
        double value;
        QString shown;
        double readBack;
    };
    const Case cases[] = {
        {"##.##", NumericType::Double, 6.1234, " 6.12", 6.12},   // a rate with four decimals
        {"###", NumericType::Double, 29.6, " 30", 30},           // a year count
        {"###", NumericType::Double, 1000, "1000", 1000},        // more years than the mask
        {money, NumericType::Double, 0, "            $0.00", 0}, // zero, not empty
        {money, NumericType::Double, 1e10, "$10,000,000,000.00", 1e10},
        {money, NumericType::Double, 123456.789, "      $123,456.79", 123456.79},
        {"###.##", NumericType::Single, 200, "200.00", 200},
        {"###.##", NumericType::Single, 33.333, " 33.33", double(33.33f)},
        {"999", NumericType::LongInt, 7.6, "  8", 8},
        {"999", NumericType::LongInt, 0, "  0", 0},
    };
    for (const auto& c : cases) {
        NumericField f;
        f.setDataType(c.type);
        f.setPictureMask(c.mask);
        f.setValue(c.value);
        EXPECT_EQ(f.text(), c.shown) << c.mask.toStdString() << " " << c.value;
        EXPECT_DOUBLE_EQ(f.value(), c.readBack) << c.mask.toStdString() << " " << c.value;
        // Setting what was read back shows the same.
        f.setValue(f.value());
        EXPECT_EQ(f.text(), c.shown) << c.mask.toStdString() << " " << c.value;
    }
}

// A new mask reformats the held value rather than the old text: 6.5 becomes "$6.50", then "  6"
// under "###". An invalid mask throws invalid_argument and keeps the previous mask.
TEST_F(NumericFieldTest, NewMaskShowsTheValueInIt) {
    NumericField f;
    f.setPictureMask("##.##");
    f.setValue(6.5);
    f.setPictureMask(money);
    EXPECT_EQ(f.text().trimmed(), "$6.50");
    f.setPictureMask("###");
    EXPECT_EQ(f.text(), "  6"); // 6.5 halves to even
    EXPECT_EQ(f.pictureMask(), "###");
    EXPECT_THROW(f.setPictureMask("##x"), std::invalid_argument);
    EXPECT_EQ(f.pictureMask(), "###");
}

// Entering the field selects everything, so the first typed digit replaces 250 instead of adding
// to it.
TEST_F(NumericFieldTest, TakingTheFocusSelectsEverythingAndTypingReplacesIt) {
    showField(money, 250);
    enterField();
    EXPECT_EQ(field->selectedText(), field->text());

    QTest::keyClicks(field, "1000000");
    EXPECT_EQ(field->text().trimmed(), "$1,000,000.00");
    EXPECT_DOUBLE_EQ(field->value(), 1e6);
    EXPECT_EQ(beeps, 0);
}

// Each row types into a freshly shown field holding 0. A key the mask has no room for, or does not
// allow, beeps and is dropped. "123" into "##.##" stops at 12. The '.' in "###" is refused, so
// "1.5" becomes 15. The '-' in "999" is refused.
TEST_F(NumericFieldTest, TypedSequencesInTheDialogsMasks) {
    struct Case {
        QString mask;
        const char* keys;
        QString shown;
        double value;
        int beeps;
    };
    const Case cases[] = {
        {money, "1234.5", "$1,234.50", 1234.5, 0},
        {money, "-25", "-$25.00", -25, 0},
        {"##.##", "6.5", "6.50", 6.5, 0},
        {"##.##", "123", "12.00", 12, 1},
        {"###", "45", "45", 45, 0},
        {"###", "1.5", "15", 15, 1},
        {"999", "-3", "3", 3, 1},
    };
    for (const auto& c : cases) {
        showField(c.mask, 0);
        enterField();
        // Reset after entering the field, so only this row's keystrokes are counted.
        beeps = 0;
        QTest::keyClicks(field, c.keys);
        EXPECT_EQ(field->text().trimmed(), c.shown) << c.mask.toStdString() << " " << c.keys;
        EXPECT_DOUBLE_EQ(field->value(), c.value) << c.mask.toStdString() << " " << c.keys;
        EXPECT_EQ(beeps, c.beeps) << c.mask.toStdString() << " " << c.keys;
    }
}

// A rejected key changes neither the text nor the selection. With beepOnError turned off, 'q'
// changes nothing and the count stays at 3.
TEST_F(NumericFieldTest, RejectedKeyBeepsAndChangesNothing) {
    showField("##.##", 12);
    enterField();
    const QString before = field->text();
    for (const char* key : {"x", " ", "/"}) {
        QTest::keyClicks(field, key);
        EXPECT_EQ(field->text(), before) << key;
        EXPECT_EQ(field->selectedText(), before) << key; // still all selected
    }
    EXPECT_EQ(beeps, 3);

    controller.setBeepOnError(false);
    QTest::keyClicks(field, "q");
    EXPECT_EQ(beeps, 3);
}

// From the end, the first Backspace turns 1,234.56 into 1,234.50. The next clears the remaining
// decimal, and the one after removes a whole-number digit, giving 123.00. Delete at Home removes
// the leading digit, giving 23. Deleting everything that is selected leaves $0.00, not empty text.
TEST_F(NumericFieldTest, BackspaceAndDeleteRemoveDigits) {
    showField(money, 1234.56);
    enterField();
    field->end(false);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text().trimmed(), "$1,234.50");
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text().trimmed(), "$123.00");
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text().trimmed(), "$23.00");
    EXPECT_DOUBLE_EQ(field->value(), 23);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text().trimmed(), "$0.00");
    EXPECT_EQ(beeps, 0);
}

// With setCaretToEnd, entering the field puts the caret after the last character and selects
// nothing.
TEST_F(NumericFieldTest, CaretToEndInsteadOfSelection) {
    showField("###.##", 83.47, NumericType::Single);
    field->setCaretToEnd(true);
    enterField();
    EXPECT_FALSE(field->hasSelectedText());
    EXPECT_EQ(field->cursorPosition(), field->text().size());
}

// Runs twice: once letting Return reach the dialog's default button, and once with the handler
// clearing it. The handler sees Return as character 13. The text is unchanged either way.
TEST_F(NumericFieldTest, EnterGoesToTheWindowUnlessTheKeyPressHandlerSwallowsIt) {
    for (const bool swallow : {false, true}) {
        showField(money, 5);
        auto* button = new QPushButton(QStringLiteral("OK"), window.get());
        button->setGeometry(8, 72, 80, 24);
        button->setDefault(true);
        button->show();
        // Keeps the line edit just before the field in tab order after the button was added, so
        // enterField still lands on the field.
        QWidget::setTabOrder(other, field);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        QChar seen;
        // The key is passed by reference; setting it to a null QChar swallows the keystroke.
        field->OnKeyPress = [&](QChar& key) {
            seen = key;
            if (swallow && key == QChar(13))
                key = QChar();
        };
        enterField();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(seen, QChar(13));
        EXPECT_EQ(clicks, swallow ? 0 : 1) << "swallow " << swallow;
        EXPECT_EQ(field->text().trimmed(), "$5.00");
    }
}

// A swallowed 'x' neither types nor beeps. A ',' replaced by '.' acts as the decimal point, so
// "x6,5" gives " 6.50".
TEST_F(NumericFieldTest, KeyPressHandlerMaySwallowOrReplaceCharacters) {
    showField("##.##", 0);
    field->OnKeyPress = [](QChar& key) {
        if (key == QLatin1Char('x'))
            key = QChar();
        else if (key == QLatin1Char(','))
            key = QLatin1Char('.');
    };
    enterField();
    QTest::keyClicks(field, "x6,5");
    EXPECT_EQ(field->text(), " 6.50");
    EXPECT_EQ(beeps, 0);
}

// OnKeyDown sees key codes and modifiers before the field does, and setting the key to 0 consumes
// it. Ctrl+End is consumed, so the caret stays at 0, and '5' is consumed, so the text is
// unchanged. The '3' is not consumed and replaces the '1' under the caret: 12.00 becomes 32.00.
TEST_F(NumericFieldTest, KeyDownHandlerConsumesKeysBeforeTheField) {
    showField("##.##", 12);
    QList<int> keys;
    Qt::KeyboardModifiers modifiersWithEnd;
    field->OnKeyDown = [&](int& key, Qt::KeyboardModifiers held) {
        keys.append(key);
        if (key == Qt::Key_End)
            modifiersWithEnd = held;
        if (key == Qt::Key_5 || key == Qt::Key_End)
            key = 0;
    };
    enterField();
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(modifiersWithEnd, Qt::ControlModifier);
    QTest::keyClicks(field, "5");
    EXPECT_EQ(field->text(), "12.00");
    QTest::keyClicks(field, "3"); // overwrites the digit under the caret
    EXPECT_EQ(field->text(), "32.00");
    EXPECT_TRUE(keys.contains(Qt::Key_End) && keys.contains(Qt::Key_5) && keys.contains(Qt::Key_3));
    EXPECT_EQ(beeps, 0);
}

// OnExit runs once, when the focus leaves. By then a lone minus on a zero has been dropped, so
// "-0.00" is seen as " 0.00".
TEST_F(NumericFieldTest, ExitHandlerRunsWhenTheFocusLeaves) {
    showField("##.##", 0);
    int exits = 0;
    QString textOnExit;
    field->OnExit = [&] {
        ++exits;
        textOnExit = field->text();
    };
    enterField();
    QTest::keyClicks(field, "-");
    EXPECT_EQ(field->text(), "-0.00");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(textOnExit, " 0.00"); // no sign left on a zero
}

// Leaving with 250, outside 1 to 200, shows a modal critical box whose range is written with the
// mask's decimals. The field turns red with black text, keeps the focus with its content selected,
// and OnExit does not run. Typing 150 clears the error before the field is left. The next Tab then
// leaves the field and runs OnExit once.
TEST_F(NumericFieldTest, OutOfRangeOnLeavingShowsTheErrorBoxAndErrorColours) {
    showField("###.##", 100, NumericType::Single);
    field->setRange(1, 200);
    int exits = 0;
    field->OnExit = [&] { ++exits; };
    enterField();
    QTest::keyClicks(field, "250");

    std::optional<testing_support::MessageBoxSeen> seen;
    // The box is modal, so the second callback receives it, records it and clicks Ok. The first
    // callback waits until the box has been recorded.
    testing_support::RunWithModal(
        [&] {
            QTest::keyClick(field, Qt::Key_Tab);
            EXPECT_TRUE(QTest::qWaitFor([&] { return seen.has_value(); }));
        },
        [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            seen = testing_support::MessageBoxSeen{box->windowTitle(), box->text(), box->icon(),
                                                   box->standardButtons()};
            box->button(QMessageBox::Ok)->click();
        });
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->text, "Enter a value from 1.00 to 200.00.");
    EXPECT_EQ(seen->title, "Quimbly");
    EXPECT_EQ(seen->icon, QMessageBox::Critical);
    EXPECT_EQ(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(field->isInError());
    EXPECT_EQ(field->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(field->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));

    // Back in the field, its content selected, to put it right. (The offscreen platform does
    // not give the window back its activation when the box goes; a window manager does.)
    EXPECT_EQ(window->focusWidget(), field);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), field->text());
    EXPECT_EQ(exits, 0);

    QTest::keyClicks(field, "150");
    EXPECT_FALSE(field->isInError());
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 1);
    EXPECT_NE(field->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::red));
}

// With OnError set on the controller, the handler receives the field and the message and no box
// appears. This message has no decimals for a "###" mask and no full stop. qWaitFor allows for the
// report arriving after the Tab returns.
TEST_F(NumericFieldTest, ControllerErrorHandlerReplacesTheBox) {
    showField("###", 5);
    field->setRange(1, 200);
    QString reported;
    controller.OnError = [&](NumericField* f, const QString& message) {
        EXPECT_EQ(f, field);
        reported = message;
    };
    enterField();
    QTest::keyClicks(field, "0");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }));
    EXPECT_EQ(reported, "Enter a value from 1 to 200");
    EXPECT_TRUE(field->isInError());
}

// setValueFromText parses the text, rounds it through the mask (10.004 shows " 10.00") and returns
// true. On text that does not parse, or empty text, it returns false and keeps the value. Under
// the European settings, "83,46" and "83.46" are both taken as 83.46.
TEST_F(NumericFieldTest, ValueFromTextIsShownThroughTheMask) {
    NumericField zoom;
    zoom.setDataType(NumericType::Single);
    zoom.setPictureMask("###.##");
    EXPECT_TRUE(zoom.setValueFromText("  200.00"));
    EXPECT_EQ(zoom.text(), "200.00");
    EXPECT_DOUBLE_EQ(zoom.value(), 200);
    EXPECT_TRUE(zoom.setValueFromText("10.004"));
    EXPECT_EQ(zoom.text(), " 10.00");
    EXPECT_FALSE(zoom.setValueFromText("abc"));
    EXPECT_FALSE(zoom.setValueFromText(""));
    EXPECT_EQ(zoom.text(), " 10.00");

    NumericField page;
    page.setDataType(NumericType::LongInt);
    page.setPictureMask("999");
    EXPECT_TRUE(page.setValueFromText("12"));
    EXPECT_EQ(page.text(), " 12");
    EXPECT_DOUBLE_EQ(page.value(), 12);

    RegionalSettings::SetCurrent(European());
    EXPECT_TRUE(zoom.setValueFromText("83,46"));
    EXPECT_EQ(zoom.text(), " 83,46");
    EXPECT_TRUE(zoom.setValueFromText("83.46"));
    EXPECT_EQ(zoom.text(), " 83,46");
}

// European settings show "€", group with '.' and take a typed ',' as the decimal point.
TEST_F(NumericFieldTest, RegionalSettingsShapeTheDisplay) {
    RegionalSettings::SetCurrent(European());
    showField(money, 0);
    EXPECT_EQ(field->text().trimmed(), "€0,00");
    enterField();
    QTest::keyClicks(field, "1234,5");
    EXPECT_EQ(field->text().trimmed(), "€1.234,50");
    EXPECT_DOUBLE_EQ(field->value(), 1234.5);
}

// The keypad's decimal key goes to the decimals in every region, whatever character the
// keyboard layout puts on it.
TEST_F(NumericFieldTest, KeypadDecimalKeyGoesToTheDecimalsInEveryRegion) {
    // In every region, both the keypad '.' and the keypad ',' move typing into the decimals
    // without a beep, so 1, key, 5 gives 1.5.
    for (const auto& region : samples::Regions()) {
        for (const Qt::Key key : {Qt::Key_Period, Qt::Key_Comma}) {
            RegionalSettings::SetCurrent(region.settings);
            showField(money, 0);
            enterField();
            beeps = 0;
            QTest::keyClick(field, Qt::Key_1);
            QTest::keyClick(field, key, Qt::KeypadModifier);
            QTest::keyClick(field, Qt::Key_5);
            EXPECT_DOUBLE_EQ(field->value(), 1.5) << region.locale << " " << key;
            EXPECT_EQ(beeps, 0) << region.locale << " " << key;
        }
    }
}

// Typed and pasted text under a region whose "." groups thousands: "1.000" is a thousand.
TEST_F(NumericFieldTest, TypedAndPastedAmountsFollowTheRegion) {
    // Only the de_DE.UTF-8 region runs; every other region is skipped. Typed dots are read as
    // grouping. A pasted "1.000" replacing the selection reads as 1000, not 1.
    for (const auto& region : samples::Regions()) {
        if (region.locale != "de_DE.UTF-8")
            continue;
        RegionalSettings::SetCurrent(region.settings);
        showField(money, 0);
        enterField();
        QTest::keyClicks(field, "1.234.567,89");
        EXPECT_DOUBLE_EQ(field->value(), 1234567.89);
        field->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("1.000"));
        QTest::keySequence(field, QKeySequence::Paste);
        EXPECT_DOUBLE_EQ(field->value(), 1000);
        EXPECT_EQ(beeps, 0);
    }
}

// Every value a field can hold is in view whole, in the dialog's field size: the widest a
// mask takes, negative ones with their sign, and values carried over from a calculation with
// more digits than the mask, under every region. Both ends of the text are inside the field
// at once.
TEST_F(NumericFieldTest, TheWholeValueIsAlwaysInView) {
    struct Case {
        QString mask;
        double value;
    };
    const Case cases[] = {
        {money, 9999999999.99}, {money, -999999999.99}, {money, 1e12},    {money, -1e12},
        {money, 4.5e15},        {"##.##", 99.99},       {"##.##", -9.99}, {"##.##", -123.45},
        {"###", 999},           {"###", -99},           {"###", 1000},
    };
    for (const auto& region : samples::Regions()) {
        RegionalSettings::SetCurrent(region.settings);
        for (const auto& c : cases) {
            showField(c.mask, c.value);
            const std::string what =
                region.locale + " " + c.mask.toStdString() + " " + std::to_string(c.value);
            EXPECT_DOUBLE_EQ(field->value(), c.value) << what;
            // Where the end of the text stands with the caret at the end, and again after the
            // caret went to the start: a field that must scroll to show its start moves it.
            const int end = static_cast<int>(field->text().size());
            // Moves the caret to the end and returns its rectangle, which marks where the text
            // ends. If the field has to scroll, moving the caret to 0 shifts the text and this
            // rectangle moves with it.
            const auto endOfText = [&] {
                field->setCursorPosition(end);
                return field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            };
            field->setCursorPosition(end);
            // Rendering lays the text out and fixes its scroll offset before the rectangle is
            // read.
            field->grab(); // lays the text out as the screen shows it
            const QRect before = endOfText();
            field->setCursorPosition(0);
            field->grab();
            EXPECT_EQ(endOfText(), before) << what << " scrolls to show its start";
            // The end of the text must also lie inside the contents. The point-size check puts a
            // floor of 6 under whatever font the field uses to fit.
            EXPECT_LE(before.left(), field->contentsRect().right()) << what;
            EXPECT_GE(field->font().pointSizeF(), 6) << what << " too small to read";
        }
    }
}

// Pasted text goes through the mask: "$1,234.5", with its symbol and grouping, shows as $1,234.50.
// "twelve" is refused with one beep and keeps the old value, even though everything was selected.
TEST_F(NumericFieldTest, PasteGoesThroughTheMask) {
    showField(money, 0);
    enterField();
    QApplication::clipboard()->setText(QStringLiteral("$1,234.5"));
    QTest::keySequence(field, QKeySequence::Paste);
    EXPECT_EQ(field->text().trimmed(), "$1,234.50");
    field->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("twelve"));
    QTest::keySequence(field, QKeySequence::Paste);
    EXPECT_EQ(field->text().trimmed(), "$1,234.50");
    EXPECT_EQ(beeps, 1);
}

// insert() bypasses key handling. The field puts its masked text back, so the test waits for the
// restored text instead of expecting it at once.
TEST_F(NumericFieldTest, TextChangedAroundTheMaskIsPutBack) {
    showField("##.##", 6.5);
    field->insert(QStringLiteral("abc")); // the line edit's own editing, past the mask
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == " 6.50"; }));
    EXPECT_DOUBLE_EQ(field->value(), 6.5);
}

// An exception thrown from OnKeyPress is shown in a box with the full-stop rule applied, and that
// keystroke types nothing; the next one works. An exception from OnKeyDown likewise keeps the
// Backspace from removing anything.
TEST_F(NumericFieldTest, ErrorInAHandlerIsShownAndTheFieldGoesOn) {
    showField("##.##", 0);
    field->OnKeyPress = [](QChar& key) {
        if (key == QLatin1Char('7'))
            throw std::runtime_error("Handler failed");
    };
    enterField();
    const auto seen = testing_support::CaptureMessageBox([&] { QTest::keyClicks(field, "7"); });
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->text, "Handler failed.");
    // The failed keystroke typed nothing; the next one is taken as usual.
    EXPECT_EQ(field->text(), " 0.00");
    QTest::keyClicks(field, "4");
    EXPECT_EQ(field->text().trimmed(), "4.00");

    field->OnKeyPress = nullptr;
    field->OnKeyDown = [](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Backspace)
            throw std::runtime_error("Handler failed");
    };
    field->end(false);
    ASSERT_TRUE(
        testing_support::CaptureMessageBox([&] { QTest::keyClick(field, Qt::Key_Backspace); }));
    EXPECT_EQ(field->text().trimmed(), "4.00");
}

// Checks the bold 9-point family, the I-beam mouse cursor, and a caret as wide as a '0'. When
// disabled, the field keeps its active base colour and shows dark gray text.
TEST_F(NumericFieldTest, LooksLikeTheDialogsEntryFields) {
    showField(money, 0);
    EXPECT_EQ(field->font().family(), "Courier New");
    EXPECT_TRUE(field->font().bold());
    EXPECT_EQ(field->font().pointSize(), 9);
    EXPECT_EQ(field->cursor().shape(), Qt::IBeamCursor);
    // The caret is a block as wide as a character.
    EXPECT_EQ(field->style()->pixelMetric(QStyle::PM_TextCursorWidth),
              field->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    const QPalette& palette = field->palette();
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Base),
              palette.color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), QColor(Qt::darkGray));
}

} // namespace
