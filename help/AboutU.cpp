#include "help/AboutU.h"

TfrmAboutBox* frmAboutBox = nullptr;

TfrmAboutBox::TfrmAboutBox() {
    setObjectName(QStringLiteral("frmAboutBox"));
    setWindowTitle(QStringLiteral("About"));
}
