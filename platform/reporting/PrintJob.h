#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A print job for the report engine's current printer, the one way every window prints: the
// queue and the options chosen in the printer set-up, a title, the copies and the paper. The
// report and the stress test's chart both go through it, and both say the same when there is
// no printer.

#include "platform/reporting/CupsJob.h"

#include <QSizeF>
#include <QString>

namespace reporting {

// What printing says when no printer is installed.
inline constexpr const char* NoPrinterMessage = "No printers are defined, aborting print job.";

// Throws ReportError(NoPrinterMessage) when no printer is installed.
void NeedPrinter();

// The job for the current printer: its queue and its set-up's options (see
// PrinterDevice::JobOptions), `copies` copies (at least 1) of portrait pages on paper of
// `paperInches` (portrait). Throws ReportError(NoPrinterMessage) when no printer is installed.
CupsJob PrinterJob(const QString& title, int copies, const QSizeF& paperInches);

} // namespace reporting
