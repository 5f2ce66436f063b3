#pragma once
// The print preview window over the report file.

#include <QDialog>

class TfrmPrintPreview : public QDialog {
    Q_OBJECT
public:
    TfrmPrintPreview();

private:
    void FormCreate();
};

extern TfrmPrintPreview* frmPrintPreview;
