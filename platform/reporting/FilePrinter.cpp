// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/FilePrinter.h"

#include "platform/reporting/CupsJob.h"
#include "platform/reporting/PdfWriter.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"

namespace reporting {

namespace {

void NeedPrinter() {
    if (!PrinterDevice::Global().HasPrinters())
        throw ReportError("No printers are defined, aborting print job.");
}

} // namespace

void FilePrinter::Print() {
    NeedPrinter();
    Print(ReadReportFile(FileName));
}

void FilePrinter::Print(const ReportDocument& document) {
    NeedPrinter();
    if (document.Pages.empty())
        return;
    PrinterDevice& device = PrinterDevice::Global();
    // The pages go to the spooler as the PDF document that Save as PDF writes, drawn by the
    // same page renderer, each at the report's own paper size.
    CupsJob job;
    job.Printer = device.PrinterName();
    job.Title = document.Title;
    job.Copies = document.Copies;
    job.Media = CupsMediaName(QSizeF(document.PaperWidth, document.PaperHeight));
    job.Options = device.JobOptions();
    SubmitCupsJob(job, PdfBytes(document, document.Title));
}

} // namespace reporting
