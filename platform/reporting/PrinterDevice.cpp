// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/PrinterDevice.h"

#include "platform/regional/RegionalPaper.h"

#include <QDialogButtonBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>

namespace reporting {

namespace {

// A page size in inches, from its own definition where that is in inches (Letter is exactly
// 8.5 x 11) and from millimetres otherwise (A4 is 210 x 297 mm).
QSizeF Inches(const QPageSize& size) {
    if (size.definitionUnits() == QPageSize::Inch)
        return size.definitionSize();
    return size.size(QPageSize::Millimeter) / 25.4;
}

// The regional settings' paper: the standard size its whole millimetres round (Letter's 216 x
// 279 is Letter's 8.5 x 11 inches), else the millimetres as they are.
QSizeF RegionalPaperInches() {
    const regional::PaperMillimetres paper = regional::RegionalPaper();
    const QSizeF millimetres(paper.Width, paper.Height);
    const QPageSize::PageSizeId id =
        QPageSize::id(millimetres, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    return id != QPageSize::Custom ? Inches(QPageSize(id)) : millimetres / 25.4;
}

// Where Qt's printer keeps the options chosen on the queue's own page of the printer dialog:
// a list of names and values, one after the other.
constexpr auto CupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Options that would cut or turn the pages; the report decides those.
bool PageShapingOption(const QString& name) {
    return name == QLatin1String("landscape") || name == QLatin1String("orientation-requested") ||
           name == QLatin1String("page-ranges") || name == QLatin1String("copies") ||
           name == QLatin1String("media");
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
        return RegionalPaperInches();
    const QSizeF inches = Inches(d->Printer.pageLayout().pageSize());
    if (inches.isEmpty())
        return RegionalPaperInches();
    // Portrait whatever orientation the set-up chose: every report is printed upright.
    return {std::min(inches.width(), inches.height()), std::max(inches.width(), inches.height())};
}

QPageLayout::Orientation PrinterDevice::Orientation() const {
    return d->Printer.pageLayout().orientation();
}

double PrinterDevice::PaperWidthInches() const {
    return PaperSizeInches().width();
}

double PrinterDevice::PaperHeightInches() const {
    return PaperSizeInches().height();
}

int PrinterDevice::Copies() const {
    return std::max(1, d->Printer.copyCount());
}

QString PrinterDevice::PrinterName() const {
    QString name = d->Printer.printerName();
    if (name.isEmpty())
        name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty()) {
        const QStringList all = QPrinterInfo::availablePrinterNames();
        if (!all.isEmpty())
            name = all.constFirst();
    }
    return name;
}

std::vector<std::pair<QByteArray, QByteArray>> PrinterDevice::JobOptions() const {
    std::vector<std::pair<QByteArray, QByteArray>> options;
    QPrinter& printer = d->Printer;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
    case QPrinter::DuplexLongSide:
        // Portrait pages turn over their long edge.
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    options.emplace_back("print-color-mode",
                         printer.colorMode() == QPrinter::GrayScale ? "monochrome" : "color");
    options.emplace_back("multiple-document-handling",
                         printer.collateCopies() ? "separate-documents-collated-copies"
                                                 : "separate-documents-uncollated-copies");
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        options.emplace_back("outputorder", "reverse");
    const QStringList queueOptions =
        printer.printEngine()->property(CupsOptionsProperty).toStringList();
    for (qsizetype i = 0; i + 1 < queueOptions.size(); i += 2)
        if (!PageShapingOption(queueOptions[i]))
            options.emplace_back(queueOptions[i].toUtf8(), queueOptions[i + 1].toUtf8());
    return options;
}

bool PrinterDevice::SetupDialog(QWidget* parent) {
    // The dialog writes its choices into the printer only when they are confirmed.
    QPrintDialog dialog(&d->Printer, parent);
    // A set-up, not a print: every page of every report is printed, so no page range, no
    // selection and no printing to a file.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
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
