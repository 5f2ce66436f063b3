#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the program's icon, name, version, rights notice and where its source lives.

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAboutBox : public QDialog {
    Q_OBJECT
public:
    TfrmAboutBox();

    QLabel* ProgramIcon;
    QLabel* lblProductName;
    QLabel* lblVersion;
    QLabel* lblCopyright;
    QLabel* lblWebAddress;
    QPushButton* OKButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

extern TfrmAboutBox* frmAboutBox;
