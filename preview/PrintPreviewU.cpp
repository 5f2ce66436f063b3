#include "preview/PrintPreviewU.h"

TfrmPrintPreview* frmPrintPreview = nullptr;

TfrmPrintPreview::TfrmPrintPreview() {
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    FormCreate();
}

void TfrmPrintPreview::FormCreate() { resize(640, 480); }
