#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The file printer: prints a whole report, every page from first to last, on the report
// engine's current printer, in the copies and under the title the report records, on portrait
// sheets (a landscape report's pages turned a quarter round onto them).

#include "platform/reporting/ReportFile.h"

#include <QString>

namespace reporting {

class FilePrinter {
public:
    // The report file to print.
    QString FileName;

    // Reads the report file and prints it, without asking anything. Throws ReportError,
    // having printed nothing, when no printer is installed ("No printers are defined,
    // aborting print job."), when the file cannot be read or is not a report file, or when
    // the printer refuses the job or is stopped (with the spooler's reason).
    void Print();
    // Prints a report already read, with the errors above but for reading.
    void Print(const ReportDocument& document);
};

} // namespace reporting
