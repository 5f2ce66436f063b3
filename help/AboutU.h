#pragma once
// The About box.

#include <QDialog>

class TfrmAboutBox : public QDialog {
    Q_OBJECT
public:
    TfrmAboutBox();
};

extern TfrmAboutBox* frmAboutBox;
