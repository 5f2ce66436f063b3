#include "platform/reporting/PrinterDevice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinterInfo>

#include <algorithm>

namespace reporting {

namespace {

constexpr QSizeF LetterInches(8.5, 11.0);

// A page size in inches, from its own definition where that is in inches (Letter is exactly
// 8.5 x 11) and from millimetres otherwise (A4 is 210 x 297 mm).
QSizeF Inches(const QPageSize& size) {
    if (size.definitionUnits() == QPageSize::Inch)
        return size.definitionSize();
    return size.size(QPageSize::Millimeter) / 25.4;
}

} // namespace

struct PrinterDevice::Impl {
    QPrinter Printer{QPrinter::HighResolution};
    std::optional<QSizeF> PaperOverride;
    std::optional<bool> HasPrintersOverride;
};

PrinterDevice& PrinterDevice::Global() {
    // Made on first use, once the application object exists, and kept to the end: a QPrinter
    // must not outlive the application object's teardown in a static destructor.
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

QSizeF PrinterDevice::PaperSizeInches() const {
    if (d->PaperOverride)
        return *d->PaperOverride;
    if (!HasPrinters())
        return LetterInches;
    const QSizeF inches = Inches(d->Printer.pageLayout().pageSize());
    if (inches.isEmpty())
        return LetterInches;
    // Portrait whatever orientation the set-up chose: every report is printed upright.
    return {std::min(inches.width(), inches.height()), std::max(inches.width(), inches.height())};
}

double PrinterDevice::PaperWidthInches() const {
    return PaperSizeInches().width();
}

double PrinterDevice::PaperHeightInches() const {
    return PaperSizeInches().height();
}

bool PrinterDevice::SetupDialog(QWidget* parent) {
    // The dialog writes its choices into the printer only when they are confirmed.
    QPrintDialog dialog(&d->Printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void PrinterDevice::SelectPaper(const QPageSize& size) {
    const QSizeF inches = Inches(size);
    d->PaperOverride = QSizeF(std::min(inches.width(), inches.height()),
                              std::max(inches.width(), inches.height()));
}

void PrinterDevice::SetPaperSizeOverride(std::optional<QSizeF> portraitInches) {
    d->PaperOverride = portraitInches;
}

void PrinterDevice::SetHasPrintersOverride(std::optional<bool> hasPrinters) {
    d->HasPrintersOverride = hasPrinters;
}

} // namespace reporting
