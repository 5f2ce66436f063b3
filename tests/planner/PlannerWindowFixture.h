#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The planner window opened from the main window as a user opens it, with helpers to wait
// for its figures and to type into its fields.

#include "app/MainU.h"
#include "app/PlannerOpener.h"
#include "planner/PlannerEntry.h"
#include "planner/PlannerU.h"
#include "input/InputU.h"
#include "platform/entry/NumericField.h"
#include "stress/StressModel.h"
#include "tests/common/SampleCases.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WindowsFixture.h"

#include <QFile>
#include <QTimer>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace stress_window {

class PlannerWindowTest : public testing_support::MainWindowShownTest {
protected:
    TfrmPlanner* window = nullptr;
    // Bringing the window forward is not something the offscreen platform does.
    testing_support::ExpectQtWarning noRaise{QStringLiteral("does not support raise()")};

    // A calculation whose N was given (question 2): the window takes N as it is.
    static TDrawdownCase GivenYears() { return samples::MakeCase(qARIN, 100000, 10000, 5, 3, 11); }

    // Opens the window with Ctrl+T on the main window after the calculation `last`.
    void OpenAfter(const TDrawdownCase& last) {
        // The window is linked in here; the program loads it as a module (tests/e2e).
        app::SetPlannerEntry(&quimbly_show_planner);
        frmInput->DrawdownCase = last;
        frmMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
        QTest::keyClick(frmMain, Qt::Key_T, Qt::ControlModifier);
        window = frmMain->findChild<TfrmPlanner*>(QStringLiteral("frmPlanner"));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // Opens the window after a calculation of A 100,000, W 10,000, R 5, I 3, N 11, and waits
    // for its first figures.
    void Open() {
        OpenAfter(GivenYears());
        ASSERT_TRUE(WaitForFigures());
    }

    bool WaitForFigures(int timeoutMs = testing_support::PatientMs) {
        QTest::qWait(1); // lets a pending change start its wait
        return QTest::qWaitFor(
            [this] {
                return !window->running() && window->shownResult() && !DebouncePending() &&
                       window->figuresCurrent();
            },
            timeoutMs);
    }
    // Waits until nothing is due or going on: the fields' change has had its run (or its
    // reason not to run), and nothing will run by itself.
    bool WaitUntilSettled() {
        QTest::qWait(1); // lets a pending change start its wait
        return QTest::qWaitFor([this] { return !window->running() && !DebouncePending(); },
                               testing_support::PatientMs);
    }
    bool DebouncePending() const {
        for (auto* timer : window->findChildren<QTimer*>())
            if (timer->isSingleShot() && timer->isActive())
                return true;
        return false;
    }

    // What the model gives for the window's fields now, run here on one thread.
    stress::Result Expected(int threads = 1) const {
        const stress::Plan plan{window->edtA->value(), window->edtW->value(), window->edtR->value(),
                                window->edtI->value(), int(window->edtN->value())};
        stress::Source source;
        source.sigma = window->edtSigma->value();
        source.paths = std::llround(window->edtPaths->value());
        source.seed = std::uint64_t(std::llround(window->edtSeed->value()));
        stress::RunControl control;
        control.threads = threads;
        return *stress::Run(plan, source, window->edtTarget->value(), control);
    }

    static void Retype(entry::NumericField* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    static void WriteFile(const QString& name, const QByteArray& text) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

} // namespace stress_window
