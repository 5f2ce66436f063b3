// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/FilePrinter.h"

#include "platform/reporting/CupsJob.h"
#include "platform/reporting/PdfWriter.h"
#include "platform/reporting/PrintJob.h"
#include "platform/reporting/ReportFile.h"

namespace reporting {

void FilePrinter::Print() {
    NeedPrinter();
    Print(ReadReportFile(FileName));
}

void FilePrinter::Print(const ReportDocument& document) {
    NeedPrinter();
    if (document.Pages.empty())
        return;
    // The pages go to the spooler as the PDF document that Save as PDF writes, drawn by the
    // same page renderer, each at the report's own paper size.
    const CupsJob job = PrinterJob(document.Title, document.Copies,
                                   QSizeF(document.PaperWidth, document.PaperHeight));
    SubmitCupsJob(job, PdfBytes(document, document.Title));
}

} // namespace reporting
