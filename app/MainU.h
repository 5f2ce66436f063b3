#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the legend of the five quantities and the four question buttons.

#include "calc/DrawdownCase.h"

#include <QMainWindow>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    TfrmMain();

    QFrame* panelParameters;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    // The legend captions double as the report's descriptions of the quantities.
    QLabel* lblA;
    QLabel* lblW;
    QLabel* lblR;
    QLabel* lblI;
    QLabel* lblN;

    QFrame* panelQuestions;
    QLabel* Label12;
    QPushButton* btnAWRI;
    QPushButton* btnARIN;
    QPushButton* btnWRIN;
    QPushButton* btnAWIN;
    QLabel* lblQuestionAWRI;
    QLabel* lblQuestionARIN;
    QLabel* lblQuestionWRIN;
    QLabel* lblQuestionAWIN;

    QMenuBar* MainMenu1;
    QMenu* mmFile;
    QAction* mmExit;
    QMenu* mmTools;
    QAction* mmStressTest;
    QMenu* mmHelp;
    QAction* mmFormulas;
    QAction* mmStressHelp;
    QAction* mmAbout;

    // The legend label of a quantity (lblA .. lblN).
    QLabel* LegendLabel(TQuantity quantity) const;

    void btnQuestionsClick(QObject* sender);
    void mmExitClick();
    void mmStressTestClick();
    void mmFormulasClick();
    void mmStressHelpClick();
    void mmAboutClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

extern TfrmMain* frmMain;
