#pragma once
// The report engine's one current printer, chosen with the printer set-up dialog and used by
// every later report run and print.

#include <QPrinter>

class QWidget;

namespace reporting {

class PrinterDevice {
public:
    static PrinterDevice& Global();

    QPrinter& Printer();
    // Whether any printer is installed.
    bool HasPrinters() const;
    // The selected printer's paper in portrait, in inches; 8.5 x 11 when no printer is
    // installed.
    double PaperWidthInches() const;
    double PaperHeightInches() const;
    // The system's standard printer dialog, modal; confirmed settings become current, cancel
    // changes nothing. Returns whether the user confirmed.
    bool SetupDialog(QWidget* parent);

private:
    PrinterDevice();
    struct Impl;
    Impl* d;
};

} // namespace reporting
