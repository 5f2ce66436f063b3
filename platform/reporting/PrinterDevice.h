#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The report engine's one current printer, chosen with the printer set-up dialog and used by
// every later report run and print.

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QSizeF>

#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace reporting {

class PrinterDevice {
public:
    static PrinterDevice& Global();

    QPrinter& Printer();
    // Whether any printer is installed.
    bool HasPrinters() const;
    // The selected printer's paper in portrait, in inches; the regional settings' paper
    // (regional/RegionalPaper.h) when no printer is installed.
    double PaperWidthInches() const;
    double PaperHeightInches() const;
    QSizeF PaperSizeInches() const;
    // The orientation chosen in the set-up. Only reports that ask for it follow it; the
    // drawdown report is portrait whatever it says.
    QPageLayout::Orientation Orientation() const;
    // The copies chosen in the set-up, at least 1; reports record them and print that many.
    int Copies() const;
    // The queue chosen in the set-up, else the system's default printer, else the first one.
    QString PrinterName() const;
    // What a print job carries of the set-up besides the printer, paper and copies: two-sided
    // printing, colour mode, collation, page order and the queue's own options. Never the
    // orientation (every sheet is printed portrait, a landscape report's pages turned onto it)
    // nor a page range (every page is printed).
    std::vector<std::pair<QByteArray, QByteArray>> JobOptions() const;

    // The system's standard printer dialog as a set-up dialog, modal: captioned "Printer
    // Setup", with an OK button and no page range. Confirmed settings become current, cancel
    // changes nothing. Returns whether the user confirmed.
    bool SetupDialog(QWidget* parent);

    // The paper of later reports becomes `size`, in portrait, whatever printer is installed
    // (the command line's choice of paper).
    void SelectPaper(const QPageSize& size);

    // Test hooks, so that tests need no installed printer: while set, the paper size in
    // portrait inches and whether printers are installed are taken from here.
    void SetPaperSizeOverride(std::optional<QSizeF> portraitInches);
    void SetHasPrintersOverride(std::optional<bool> hasPrinters);

private:
    PrinterDevice();
    struct Impl;
    Impl* d;
};

} // namespace reporting
