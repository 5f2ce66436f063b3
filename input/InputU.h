#pragma once
// The input dialog: the four given quantities of the chosen question, Calculate and Printer
// Setup. It also holds the calculation record and owns the temporary report file.

#include <QDialog>
#include <QString>

class TfrmInput : public QDialog {
    Q_OBJECT
public:
    TfrmInput();

    QString ReportFileName;

private:
    void FormCreate();
};

extern TfrmInput* frmInput;
