#include "platform/reporting/PrinterDevice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinterInfo>

#include <algorithm>

namespace reporting {

struct PrinterDevice::Impl {
    QPrinter Printer{QPrinter::HighResolution};
    std::optional<QSizeF> PaperOverride;
    std::optional<bool> HasPrintersOverride;

    // The paper in inches, portrait: the narrower side is the width whatever orientation the
    // set-up chose, since every report is printed upright.
    QSizeF PortraitPaper() const {
        if (PaperOverride)
            return *PaperOverride;
        const bool hasPrinters = HasPrintersOverride
                                     ? *HasPrintersOverride
                                     : !QPrinterInfo::availablePrinterNames().isEmpty();
        if (!hasPrinters)
            return {8.5, 11.0};
        const QSizeF mm = Printer.pageLayout().pageSize().size(QPageSize::Millimeter);
        QSizeF inches = Printer.pageLayout().pageSize().definitionUnits() == QPageSize::Inch
                            ? Printer.pageLayout().pageSize().definitionSize()
                            : mm / 25.4;
        if (inches.isEmpty())
            return {8.5, 11.0};
        return {std::min(inches.width(), inches.height()),
                std::max(inches.width(), inches.height())};
    }
};

PrinterDevice& PrinterDevice::Global() {
    // Made on first use, once the application object exists; lives until the program ends.
    static PrinterDevice* device = new PrinterDevice();
    return *device;
}

PrinterDevice::PrinterDevice() : d(new Impl) {}

QPrinter& PrinterDevice::Printer() {
    return d->Printer;
}

bool PrinterDevice::HasPrinters() const {
    if (d->HasPrintersOverride)
        return *d->HasPrintersOverride;
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

double PrinterDevice::PaperWidthInches() const {
    return d->PortraitPaper().width();
}

double PrinterDevice::PaperHeightInches() const {
    return d->PortraitPaper().height();
}

bool PrinterDevice::SetupDialog(QWidget* parent) {
    // The dialog writes its choices into the printer only when confirmed.
    QPrintDialog dialog(&d->Printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void PrinterDevice::SetPaperSizeOverride(std::optional<QSizeF> portraitInches) {
    d->PaperOverride = portraitInches;
}

void PrinterDevice::SetHasPrintersOverride(std::optional<bool> hasPrinters) {
    d->HasPrintersOverride = hasPrinters;
}

} // namespace reporting
