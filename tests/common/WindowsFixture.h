#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Fixtures with the program's windows: created as the entry sequence creates them, under
// United States regional settings and in a private working folder, and destroyed after each
// test. Only for the test programs that link the program (app).

#include "app/MainU.h"
#include "app/Startup.h"
#include "platform/forms/Application.h"
#include "platform/regional/RegionalSettings.h"
#include "tests/common/TestSupport.h"

#include <QtTest/QTest>

#include "platform/forms/Settings.h"

#include <gtest/gtest.h>

namespace testing_support {

// The five windows created, none shown.
class WindowsTest : public ::testing::Test {
protected:
    ScopedWorkDir dir;

    void SetUp() override {
        // Each test starts as a first session: nothing kept by an earlier one.
        forms::ProgramSettings().Clear();
        regional::RegionalSettings::SetCurrent(regional::RegionalSettings::UnitedStates());
        InitializeApplication();
        CreateForms();
    }
    void TearDown() override { forms::Application::DestroyForms(); }
};

// The same with the main window shown and active, as the program starts.
class MainWindowShownTest : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        frmMain->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    }
};

} // namespace testing_support
