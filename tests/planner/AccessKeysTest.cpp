// SPDX-License-Identifier: GPL-3.0-or-later
// Within each menu of each of the program's windows, no two items share an access key (the
// underlined letter, "&P"), nor do two menus of one menu bar; so the key always reaches the
// item it names. The shortcuts that both windows print with are Ctrl+P.

#include "help/StressHelpU.h"
#include "planner/CompareU.h"
#include "preview/PrintPreviewU.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include <map>

namespace {

using stress_window::PlannerWindowTest;

// The access key of a caption, upper case; none when it has no "&" before a letter.
QChar AccessKey(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i; // "&&" is an ampersand
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}

void ExpectDistinct(const QString& where, const QList<QAction*>& actions) {
    std::map<QChar, QString> taken;
    for (const QAction* action : actions) {
        const QChar key = AccessKey(action->text());
        if (key.isNull())
            continue;
        const auto [at, fresh] = taken.emplace(key, action->text());
        EXPECT_TRUE(fresh) << where.toStdString() << ": \"" << action->text().toStdString()
                           << "\" and \"" << at->second.toStdString() << "\" share &"
                           << QString(key).toStdString();
    }
}

TEST_F(PlannerWindowTest, NoTwoItemsOfAMenuShareAnAccessKey) {
    Open();
    ShowStressHelp(frmMain);
    QList<QWidget*> windows;
    for (QWidget* form : forms::Application::Forms())
        windows << form;
    windows << window << frmMain->findChild<TfrmStressHelp*>();
    int menus = 0;
    for (QWidget* w : windows) {
        for (const QMenuBar* bar : w->findChildren<QMenuBar*>()) {
            ExpectDistinct(w->objectName() + QStringLiteral(" menu bar"), bar->actions());
            ++menus;
        }
        for (const QMenu* menu : w->findChildren<QMenu*>()) {
            ExpectDistinct(w->objectName() + QLatin1Char('/') + menu->objectName(),
                           menu->actions());
            ++menus;
        }
    }
    // The main window's, the preview's and the planner window's bars and menus at least.
    EXPECT_GE(menus, 3 + 2 + 3 + 1 + 2);
}

// Alt and a letter reaches one thing of the window: its menu bar's menus, its buttons, check
// boxes, tabs and its fields' labels.
TEST_F(PlannerWindowTest, NoTwoControlsOfTheStressTestWindowShareAnAccessKey) {
    Open();
    ShowComparePlans(window);
    for (QWidget* w : {static_cast<QWidget*>(window),
                       static_cast<QWidget*>(window->findChild<TfrmCompare*>())}) {
        ASSERT_NE(w, nullptr);
        std::map<QChar, QString> taken;
        const auto note = [&](const QString& caption, const QWidget* owner) {
            if (owner->window() != w) // another window's, such as Compare Plans beside it
                return;
            const QChar key = AccessKey(caption);
            if (key.isNull())
                return;
            const auto [at, fresh] = taken.emplace(key, caption);
            EXPECT_TRUE(fresh) << w->objectName().toStdString() << ": \"" << caption.toStdString()
                               << "\" and \"" << at->second.toStdString() << "\" share &"
                               << QString(key).toStdString();
        };
        for (const QMenuBar* bar : w->findChildren<QMenuBar*>())
            for (const QAction* menu : bar->actions())
                note(menu->text(), bar);
        for (const QAbstractButton* button : w->findChildren<QAbstractButton*>())
            note(button->text(), button);
        for (const QLabel* label : w->findChildren<QLabel*>())
            if (label->buddy())
                note(label->text(), label);
        for (const QTabWidget* tabs : w->findChildren<QTabWidget*>())
            for (int t = 0; t < tabs->count(); ++t)
                note(tabs->tabText(t), tabs);
    }
}

TEST_F(PlannerWindowTest, BothWindowsThatPrintDoSoWithCtrlP) {
    Open();
    EXPECT_EQ(window->mmPrint->shortcut(), QKeySequence(QKeySequence::Print));
    EXPECT_EQ(frmPrintPreview->mmPrint->shortcut(), QKeySequence(QKeySequence::Print));
    EXPECT_EQ(QKeySequence(QKeySequence::Print), QKeySequence(Qt::CTRL | Qt::Key_P));
}

} // namespace
