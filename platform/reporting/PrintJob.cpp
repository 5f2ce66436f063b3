// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/PrintJob.h"

#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"

#include <algorithm>

namespace reporting {

void NeedPrinter() {
    if (!PrinterDevice::Global().HasPrinters())
        throw ReportError(NoPrinterMessage);
}

CupsJob PrinterJob(const QString& title, int copies, const QSizeF& paperInches) {
    // Checked first, so nothing of the job is built without a printer.
    NeedPrinter();
    const PrinterDevice& device = PrinterDevice::Global();
    CupsJob job;
    job.Printer = device.PrinterName();
    job.Title = title;
    // A copy count of zero or less becomes 1.
    job.Copies = std::max(1, copies);
    job.Media = CupsMediaName(paperInches);
    job.Options = device.JobOptions();
    return job;
}

} // namespace reporting
