#pragma once
// The file printer: prints a whole report file, every page from first to last, on the
// report engine's current printer, in the copies and under the title the file records.

#include <QString>

namespace reporting {

class FilePrinter {
public:
    // The report file to print.
    QString FileName;

    // Prints without asking anything. Throws ReportError, having printed nothing, when no
    // printer is installed ("No printers are defined, aborting print job."), when the file
    // cannot be read or is not a report file, or when the printer refuses the job.
    void Print();
};

} // namespace reporting
