#pragma once
// The formulas window: how the balance develops year by year.

#include <QDialog>

class TfrmFormulae : public QDialog {
    Q_OBJECT
public:
    TfrmFormulae();
};

extern TfrmFormulae* frmFormulae;
