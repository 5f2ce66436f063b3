#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading PDF files in tests through poppler's command-line tools (pdftotext, pdfinfo,
// pdffonts), as a person checking a file would.

#include "platform/reporting/ReportFile.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace pdf_tools {

// Runs a command-line tool to its end and returns its standard output; a tool that fails or
// does not end within 30 seconds fails the test.
QString RunTool(const QString& program, const QStringList& arguments);

// The text of page `page` (1 for the first), laid out as on the page.
QString PageText(const QString& pdf, int page);
// The text of every page, blanks left out (text extraction spaces words by their distance on
// the page, which says nothing about the words themselves).
QStringList PageTextsWithoutBlanks(const QString& pdf);

// pdfinfo's fields by name ("Title", "Pages", "Page size").
QMap<QString, QString> Info(const QString& pdf);

struct Font {
    QString Name;
    bool Embedded = false;
};
// The fonts pdffonts lists.
std::vector<Font> Fonts(const QString& pdf);

// Every text of `document` is on the page of the same number in `pdf`, the schedule's cells
// (regular Courier New) in the order they were written, every page has such cells, and `pdf`
// has as many pages.
void ExpectReportText(const QString& pdf, const reporting::ReportDocument& document);

} // namespace pdf_tools
