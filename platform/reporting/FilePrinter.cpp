#include "platform/reporting/FilePrinter.h"

#include "platform/reporting/PageRenderer.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace reporting {

namespace {

// The job's name and copies are set on the shared printer for this job only; the printer
// set-up's own choices come back afterwards, whatever happens.
class JobSettings {
public:
    JobSettings(QPrinter& printer, const ReportDocument& document)
        : printer_(printer), docName_(printer.docName()), copies_(printer.copyCount()) {
        printer_.setDocName(document.Title);
        printer_.setCopyCount(std::max(1, document.Copies));
    }
    ~JobSettings() {
        printer_.setDocName(docName_);
        printer_.setCopyCount(copies_);
    }
    JobSettings(const JobSettings&) = delete;
    JobSettings& operator=(const JobSettings&) = delete;

private:
    QPrinter& printer_;
    QString docName_;
    int copies_;
};

} // namespace

void FilePrinter::Print() {
    PrinterDevice& device = PrinterDevice::Global();
    if (!device.HasPrinters())
        throw ReportError("No printers are defined, aborting print job.");
    const ReportDocument document = ReadReportFile(FileName);
    if (document.Pages.empty())
        return;

    QPrinter& printer = device.Printer();
    JobSettings job(printer, document);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The printer \"%1\" did not accept the print job.")
                              .arg(printer.printerName())
                              .toStdString());

    // Each page at its actual size from the paper's top left corner, wherever the printer's
    // printable area begins.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const QRectF pageRect(paper.topLeft() - printable.topLeft(),
                          QSizeF(document.PaperWidth * printer.logicalDpiX(),
                                 document.PaperHeight * printer.logicalDpiY()));
    for (std::size_t i = 0; i < document.Pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        RenderPage(painter, document, static_cast<int>(i), pageRect);
    }
    painter.end();
}

} // namespace reporting
