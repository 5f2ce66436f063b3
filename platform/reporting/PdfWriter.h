#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A report as a PDF document: every page of the report, first to last, drawn by the same page
// renderer as the preview and the printer, on paper of the report's size in portrait, with
// the fonts embedded and the text kept as text (selectable and searchable).

#include "platform/reporting/ReportFile.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace reporting {

// Writes the PDF to `device`, which must be open for writing; `title` goes into the
// document's information.
void WritePdf(const ReportDocument& document, QIODevice& device, const QString& title);

// The same in memory, for a file or a print spooler.
QByteArray PdfBytes(const ReportDocument& document, const QString& title);

// The same as a file, written whole or not at all (see SaveWholeFile). Throws ReportError
// naming the file and the reason when it cannot be written.
void SavePdf(const ReportDocument& document, const QString& fileName, const QString& title);

} // namespace reporting
