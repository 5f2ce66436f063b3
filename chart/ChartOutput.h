#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test's chart on paper and in files: one page with the plan and the figures above
// the chart and its legend below, drawn the same way for a PNG image, a PDF file and the
// printer, so that each is complete on its own. Files are written whole or not at all through
// the one safe-write routine; print jobs go through the report's job builder to the spooler.

#include "chart/ChartLegend.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class QRectF;
class QGraphicsView;

namespace chart {

struct ChartPage {
    QString Title;                   // the document's and the print job's name; the first line
    QStringList Lines;               // the plan and the figures, a line each, below the title
    QGraphicsView* Chart = nullptr;  // the chart, drawn below them
    std::vector<LegendEntry> Legend; // below the chart
};

enum class ChartFileKind { Png, Pdf };

// Draws the page into `page` (device pixels of the painter); the chart takes the height the
// lines and the legend leave.
void RenderChartPage(QPainter& painter, const QRectF& page, const ChartPage& content);

// The page as a one-page PDF document on paper of `paperInches` (portrait measures): landscape,
// or `turned` a quarter round onto a portrait sheet for the spooler, which prints portrait.
// Empty when the document could not be made.
QByteArray ChartPagePdf(const ChartPage& content, const QSizeF& paperInches, bool turned);

// The page as a PNG image as wide as the chart on the screen, the chart at its own size.
QByteArray ChartPagePng(const ChartPage& content);

// Writes the page as a PNG image, or as a PDF document on the paper of the printer set-up
// (without a printer, the regional settings' paper). Throws reporting::ReportError with the
// reason when the file cannot be made or written; a file already there then stays as it was.
void SaveChartFile(const ChartPage& content, const QString& fileName, ChartFileKind kind);

// Prints the page on the current printer, one portrait sheet of its paper in the set-up's
// copies. Throws reporting::ReportError when there is no printer or the spooler refuses.
void PrintChartPage(const ChartPage& content);

} // namespace chart
