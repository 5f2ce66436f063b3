// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/Application.h"
#include "tests/common/TestSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

using forms::Application;
using testing_support::CaptureMessageBox;

namespace {

// Fixture whose only step sets the application title before each test, so every captured box below
// can be checked against a known title.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Application::SetTitle(QStringLiteral("Quimbly")); }
};

// ErrorBoxText adds a full stop only when the last character sorts after '.' in character order:
// '?' and '/' and a digit get one, while '"', a blank, ',' and '-' sort before it and stay as they
// are. A message already ending in '.' is left alone, and an empty message stays empty.
TEST_F(ApplicationTest, ErrorBoxTextAddsFullStopOnlyAfterCharactersSortingAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"Floating point division by zero", "Floating point division by zero."},
        {"Unexpected header code found in report file.",
         "Unexpected header code found in report file."},
        {"Error initializing input stream \"Quimbly.TMP\"",
         "Error initializing input stream \"Quimbly.TMP\""}, // '"' sorts before '.'
        {"Ends in a blank ", "Ends in a blank "},
        {"Ends in a comma,", "Ends in a comma,"},
        {"Ends in a hyphen-", "Ends in a hyphen-"},
        {"Really?", "Really?."},
        {"Ends in a slash/", "Ends in a slash/."},
        {"Year 1000", "Year 1000."},
        {"", ""},
    };
    // Each failure prints its message, so a failing row is found without counting rows.
    for (const auto& c : cases)
        EXPECT_EQ(Application::ErrorBoxText(QString::fromUtf8(c.message)).toStdString(), c.shown)
            << c.message;
}

// A handler wrapped by forms::Guarded turns the thrown exception into a critical box whose text
// follows the same full-stop rule. click() then returns normally, so the lambda reaches `after =
// true`.
TEST_F(ApplicationTest, ExceptionInHandlerShowsErrorBoxAndProgramGoesOn) {
    bool after = false;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, forms::Guarded([] {
        throw std::overflow_error("Floating point division by zero");
    }));
    // CaptureMessageBox runs the lambda and yields the box seen during it as an optional, so a
    // missing box fails the ASSERT instead of dereferencing an empty value.
    auto seen = CaptureMessageBox([&] {
        button.click();
        after = true;
    });
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->text, QStringLiteral("Floating point division by zero."));
    EXPECT_EQ(seen->title, QStringLiteral("Quimbly"));
    EXPECT_EQ(seen->icon, QMessageBox::Critical);
    EXPECT_EQ(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(after);
}

// A plain message box differs from an error box only in having no icon. It has the same title and
// a single Ok button.
TEST_F(ApplicationTest, PlainMessageBoxHasNoIconAndOneOkButton) {
    auto seen =
        CaptureMessageBox([] { Application::ShowMessage("Amount essentially lasts forever."); });
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->text, QStringLiteral("Amount essentially lasts forever."));
    EXPECT_EQ(seen->title, QStringLiteral("Quimbly"));
    EXPECT_EQ(seen->icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

} // namespace
