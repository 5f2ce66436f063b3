#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The report file: what the report writer recorded, page by page, as positioned text. Our
// own binary format; the reader treats every byte as untrusted.

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

namespace reporting {

struct TextItem {
    QString FontName;     // as selected, e.g. "Arial", "Courier New"
    double FontSize = 12; // points
    bool Bold = false;
    double X = 0; // inches from the paper's left edge to where the text starts
    double Y = 0; // inches from the paper's top edge to the text's baseline
    QString Text; // as drawn, after any cut to its tab stop
    bool operator==(const TextItem&) const = default;
};

struct ReportPage {
    std::vector<TextItem> Items; // in drawing order
    bool operator==(const ReportPage&) const = default;
};

struct ReportDocument {
    QString Title;
    int Copies = 1;
    double PaperWidth = 8.5; // inches, portrait
    double PaperHeight = 11;
    std::vector<ReportPage> Pages;
    bool operator==(const ReportDocument&) const = default;
};

// Errors of the report engine; what() is the message the user reads.
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Serialises a document.
QByteArray EncodeReport(const ReportDocument& document);
// Parses a document; throws ReportError on anything that is not a well-formed report file
// ("Unexpected header code found in report file." when the header is not ours).
ReportDocument DecodeReport(const QByteArray& bytes);

// Writes the report file through the program's one safe-write routine (SaveFile.h): whole or
// not at all, a link at the name replaced, never followed. On any failure the file that was
// there stays as it was and the error names the system's reason, e.g.
// "Cannot write report file "Quimbly.TMP": No space left on device".
void WriteReportFile(const QString& fileName, const ReportDocument& document);
// Reads a whole report file; a file that cannot be opened gives
// "Error initializing input stream "NAME"".
ReportDocument ReadReportFile(const QString& fileName);

} // namespace reporting
