// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"
#include "app/MainU.h"
#include "help/AboutU.h"
#include "help/FormulaeU.h"
#include "input/InputU.h"
#include "platform/forms/Application.h"
#include "preview/PrintPreviewU.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QTimer>

#include <QtTest/QTest>

#include <gtest/gtest.h>

using forms::Application;

namespace {

// Each test gets its own dir, whose files the startup code looks at; TearDown destroys the
// windows, so the next test's CreateForms starts from an empty list.
class StartupTest : public ::testing::Test {
protected:
    testing_support::ScopedWorkDir dir;
    void TearDown() override { Application::DestroyForms(); }
};

// Every test calls InitializeApplication before CreateForms; the windows rely on the application
// being set up first.
TEST_F(StartupTest, CreatesTheFiveWindowsOnceInOrderIntoTheirGlobals) {
    InitializeApplication();
    CreateForms();
    const auto& forms = Application::Forms();
    ASSERT_EQ(forms.size(), 5u);
    const QWidget* expected[] = {frmMain, frmInput, frmPrintPreview, frmFormulae, frmAboutBox};
    // Checking the meta-object class name shows that each global holds the right window subclass,
    // not only a QWidget.
    const char* classes[] = {"TfrmMain", "TfrmInput", "TfrmPrintPreview", "TfrmFormulae",
                             "TfrmAboutBox"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(forms[i], expected[i]);
        EXPECT_STREQ(forms[i]->metaObject()->className(), classes[i]);
        // CreateForms only builds the windows; they stay hidden until Application::Run shows the
        // main one.
        EXPECT_FALSE(forms[i]->isVisible());
    }
    EXPECT_EQ(Application::MainForm(), frmMain);
    EXPECT_EQ(Application::Title(), QStringLiteral("Quimbly"));
    EXPECT_EQ(frmMain->windowTitle(), QStringLiteral("Quimbly"));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST_F(StartupTest, DestroyingTheWindowsEmptiesTheirGlobals) {
    InitializeApplication();
    CreateForms();
    // DestroyForms empties the list and also resets all five globals to nullptr.
    Application::DestroyForms();
    EXPECT_TRUE(Application::Forms().empty());
    const QWidget* globals[] = {frmMain, frmInput, frmPrintPreview, frmFormulae, frmAboutBox};
    for (const QWidget* global : globals)
        EXPECT_EQ(global, nullptr);
}

TEST_F(StartupTest, LeftoverReportFileIsDeletedBeforeTheMainWindowShows) {
    {
        QFile leftover(dir.file(QStringLiteral("Quimbly.TMP")));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("left by an earlier run");
    }
    InitializeApplication();
    CreateForms();
    // The file is already gone while the main window is still hidden, so the deletion happens
    // during startup, before any window shows.
    EXPECT_FALSE(frmMain->isVisible());
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Quimbly.TMP"))));
}

TEST_F(StartupTest, LeftoversOfInterruptedReportWritesAreDeletedAndNothingElse) {
    // Only the exact "Quimbly.TMP.quimbly-" prefix followed by six letters or digits is removed; a
    // seventh character, an extra extension, another base name or a missing "quimbly-" marker
    // keeps the file.
    const QStringList leftovers = {QStringLiteral("Quimbly.TMP.quimbly-a1B2c3"),
                                   QStringLiteral("Quimbly.TMP.quimbly-XyZzY9")};
    const QStringList others = {
        QStringLiteral("Quimbly.TMP.old"), QStringLiteral("Quimbly.TMP.quimbly-a1B2c3d"),
        QStringLiteral("Quimbly.TMP.quimbly-a1B2c3.bak"),
        QStringLiteral("Other.TMP.quimbly-a1B2c3"), QStringLiteral("Quimbly.TMP.a1B2c3")};
    for (const QString& name : leftovers + others) {
        QFile file(dir.file(name));
        // Opening for writing creates each file empty; only their names matter.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    InitializeApplication();
    CreateForms();
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFile::exists(dir.file(name))) << name.toStdString();
    for (const QString& name : others)
        EXPECT_TRUE(QFile::exists(dir.file(name))) << name.toStdString();
}

TEST_F(StartupTest, ClosingTheMainWindowEndsTheEventLoopWithOthersHidden) {
    InitializeApplication();
    CreateForms();
    // The single-shot timer fires once Run's event loop has started; it waits for the main window
    // to be exposed and then closes it.
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain));
        frmMain->close();
    });
    // Closing the main window makes Run return 0, while all five windows still exist until
    // TearDown destroys them.
    EXPECT_EQ(Application::Run(), 0);
    EXPECT_EQ(Application::Forms().size(), 5u);
    EXPECT_FALSE(frmInput->isVisible());
}

TEST_F(StartupTest, StandInFontsResolveToTheirMetricCompatibleFaces) {
    InitializeApplication();
    // Requests for these family names resolve to the Liberation faces, and so does the
    // application's default font.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(),
              QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Courier New"))).family(),
              QStringLiteral("Liberation Mono"));
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
}

} // namespace
