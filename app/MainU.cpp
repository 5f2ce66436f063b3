#include "app/MainU.h"

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quimbly"));
}
