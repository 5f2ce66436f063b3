#include "input/InputU.h"

#include <QFile>

TfrmInput* frmInput = nullptr;

TfrmInput::TfrmInput() {
    setObjectName(QStringLiteral("frmInput"));
    setWindowTitle(QStringLiteral("Input Parameters"));
    FormCreate();
}

void TfrmInput::FormCreate() {
    ReportFileName = QStringLiteral("Quimbly.TMP");
    // A report left by an earlier run goes; one that cannot be deleted is left alone.
    if (QFile::exists(ReportFileName))
        QFile::remove(ReportFileName);
}
