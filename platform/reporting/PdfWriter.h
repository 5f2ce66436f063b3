#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A report as a PDF document: every page of the report, first to last, drawn by the same page
// renderer as the preview and the printer, on paper of the report's size and orientation, with
// the fonts embedded, the text kept as text (selectable and searchable) and the drawings as
// lines and shapes.

#include "platform/reporting/ReportFile.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace reporting {

// Where a landscape report's pages go: on landscape pages as they are (a file to keep or
// view), or a quarter turn clockwise onto portrait sheets of the same paper, their tops along
// the sheets' right edges (for the spooler, which is given every job portrait).
enum class LandscapePages { AsTheyAre, TurnedOntoPortraitSheets };

// Writes the PDF to `device`, which must be open for writing; `title` goes into the
// document's information. A portrait report is the same either way.
void WritePdf(const ReportDocument& document, QIODevice& device, const QString& title,
              LandscapePages landscape = LandscapePages::AsTheyAre);

// The same in memory, for a file or a print spooler.
QByteArray PdfBytes(const ReportDocument& document, const QString& title,
                    LandscapePages landscape = LandscapePages::AsTheyAre);

// The same as a file, written whole or not at all (see SaveWholeFile). Throws ReportError
// naming the file and the reason when it cannot be written.
void SavePdf(const ReportDocument& document, const QString& fileName, const QString& title);

} // namespace reporting
