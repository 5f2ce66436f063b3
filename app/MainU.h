#pragma once
// The main window: the legend of the five quantities and the four question buttons.

#include <QMainWindow>

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    TfrmMain();
};

extern TfrmMain* frmMain;
