// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/FilePrinter.h"

#include "platform/reporting/CupsJob.h"
#include "platform/reporting/PdfWriter.h"
#include "platform/reporting/PrintJob.h"
#include "platform/reporting/ReportFile.h"

#include <algorithm>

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
    // same page renderer, each at the report's own paper size; the spooler prints portrait, so
    // a landscape report's pages are turned onto its sheets.
    const double width = document.PaperWidth;
    const double height = document.PaperHeight;
    const CupsJob job = PrinterJob(document.Title, document.Copies,
                                   QSizeF(std::min(width, height), std::max(width, height)));
    SubmitCupsJob(job,
                  PdfBytes(document, document.Title, LandscapePages::TurnedOntoPortraitSheets));
}

} // namespace reporting
