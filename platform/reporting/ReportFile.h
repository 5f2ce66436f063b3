#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The report file: what the report writer recorded, page by page, as positioned text and
// drawings (lines, polylines, filled polygons). Our own binary format; the reader treats every
// byte as untrusted.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace reporting {

// A colour and how opaque it is, each from 0 to 255 (an Alpha of 255 is fully opaque).
struct ReportColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::uint8_t Alpha = 255;
    bool operator==(const ReportColor&) const = default;
};

struct TextItem {
    QString FontName;     // as selected, e.g. "Arial", "Courier New"
    double FontSize = 12; // points
    bool Bold = false;
    double X = 0; // inches from the paper's left edge to where the text starts
    double Y = 0; // inches from the paper's top edge to the text's baseline
    QString Text; // as drawn, after any cut to its tab stop
    ReportColor Color{};
    // Degrees anticlockwise about the start of the baseline (90 reads upwards, as the title
    // of a chart's vertical axis).
    double Angle = 0;
    bool operator==(const TextItem&) const = default;
};

enum class LineStyle : std::uint8_t { Solid = 0, Dashed = 1 };
// A dashed line's dashes and gaps, in points; a pen wider than a point stretches them by its
// width in points (dashes of 3 widths and gaps of 2), so that they still read as dashes.
inline constexpr double DashPoints = 3;
inline constexpr double DashGapPoints = 2;

// How lines and outlines are drawn. The widest pen a report may hold is an inch.
struct ReportPen {
    ReportColor Color{};
    double Width = 1; // points
    LineStyle Style = LineStyle::Solid;
    bool operator==(const ReportPen&) const = default;
};

struct ReportPoint {
    double X = 0; // inches from the paper's left edge
    double Y = 0; // inches from the paper's top edge
    bool operator==(const ReportPoint&) const = default;
};

// Straight lines through two or more points: a polyline, or, closed from the last point back
// to the first, a polygon of three or more that may be filled. A drawing draws something: it
// has an outline, a fill or both, and a fill only when closed. Its points lie no further
// outside the paper than the paper's own width and height.
struct DrawingItem {
    // Where it is drawn among the page's texts: after that many of them.
    std::size_t TextsBefore = 0;
    std::vector<ReportPoint> Points;
    bool Closed = false;
    std::optional<ReportPen> Outline;
    std::optional<ReportColor> Fill;
    bool operator==(const DrawingItem&) const = default;
};

struct ReportPage {
    std::vector<TextItem> Items;         // in drawing order
    std::vector<DrawingItem> Drawings{}; // in drawing order, each after its TextsBefore texts
    bool operator==(const ReportPage&) const = default;
};

struct ReportDocument {
    QString Title;
    int Copies = 1;
    // Inches; wider than high for a landscape report.
    double PaperWidth = 8.5;
    double PaperHeight = 11;
    std::vector<ReportPage> Pages;
    bool operator==(const ReportDocument&) const = default;
};

// Errors of the report engine; what() is the message the user reads.
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What is wrong with a drawing on paper of the given size, as "a drawing has too few points";
// null when nothing is. The reader refuses such a drawing and the writer never records one.
const char* DrawingFault(const DrawingItem& drawing, double paperWidth, double paperHeight);

// Serialises a document. One of black, upright texts alone is written as format 1, byte for
// byte as before drawings existed; one with drawings, coloured or turned texts as format 2.
QByteArray EncodeReport(const ReportDocument& document);
// Parses a document of format 1 or 2; throws ReportError on anything that is not a
// well-formed report file ("Unexpected header code found in report file." when the header is
// not ours) and on a format newer than this reader knows.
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
