#include "help/FormulaeU.h"

TfrmFormulae* frmFormulae = nullptr;

TfrmFormulae::TfrmFormulae() {
    setObjectName(QStringLiteral("frmFormulae"));
    setWindowTitle(QStringLiteral("Quimbly - Formulas"));
}
