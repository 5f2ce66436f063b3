#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's chart on paper and in files: one page with the window's figures above the
// chart, drawn the same way for a PDF file and for the printer, and the chart alone as a PNG
// image. Files are written whole or not at all through the one safe-write routine; print jobs
// go through the report's job builder to the spooler.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;
class QGraphicsView;

namespace chart {

struct ChartPage {
    QString Title;                  // the document's and the print job's name
    QStringList Lines;              // the figures, a line each, above the chart
    QGraphicsView* Chart = nullptr; // the chart, drawn below them
};

// Draws the page into `page` (device pixels of the painter).
void RenderChartPage(QPainter& painter, const QRectF& page, const ChartPage& content);

// The page as a one-page PDF document on paper of `paperInches` (portrait measures): landscape,
// or `turned` a quarter round onto a portrait sheet for the spooler, which prints portrait.
// Empty when the document could not be made.
QByteArray ChartPagePdf(const ChartPage& content, const QSizeF& paperInches, bool turned);

// Writes the chart as a PNG image, or the page as a PDF document on Letter paper when the
// name ends in ".pdf" (any case). Throws reporting::ReportError with the reason when the file
// cannot be made or written; a file already there then stays as it was.
void SaveChartFile(const ChartPage& content, const QString& fileName);

// Prints the page on the current printer, one portrait sheet of its paper in the set-up's
// copies. Throws reporting::ReportError when there is no printer or the spooler refuses.
void PrintChartPage(const ChartPage& content);

} // namespace chart
