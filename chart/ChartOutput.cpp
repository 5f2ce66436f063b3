// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartOutput.h"

#include "platform/reporting/CupsJob.h"
#include "platform/reporting/PrintJob.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"
#include "platform/reporting/SaveFile.h"

#include <QBuffer>
#include <QGraphicsView>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace chart {

namespace {

// Body text is 10 points; the title is 1.2 times that, 12 points, in bold.
constexpr qreal TextPoints = 10;

QFont PageFont(bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(bold ? TextPoints * 1.2 : TextPoints);
    font.setBold(bold);
    return font;
}

// The height the title and the lines take at `width`, each line wrapped to the width.
qreal TextHeight(const ChartPage& content, const QPaintDevice* device, qreal width) {
    qreal height = 0;
    // Index -1 is the title, in the bold font, and the lines follow. It must use the same fonts
    // and width as RenderChartPage so that the measured height matches what is drawn. The 1e6
    // height leaves wrapping limited only by the width.
    for (int k = -1; k < content.Lines.size(); ++k) {
        const QString& text = k < 0 ? content.Title : content.Lines[k];
        const QFontMetricsF metrics(PageFont(k < 0), device);
        height += metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    }
    return height;
}

// Half a line of body text separates the text, the chart and the legend.
qreal Gap(const QPaintDevice* device) {
    return QFontMetricsF(PageFont(false), device).lineSpacing() / 2;
}

} // namespace

// Text is laid out from the top down and the legend is pinned to the bottom; the chart gets what
// is left between them. For a page from 0 to 1000, text 60 and legend 40 high with a gap of 8, the
// chart spans 68 to 952, a height of 884. If nothing is left, the chart is not drawn.
void RenderChartPage(QPainter& painter, const QRectF& page, const ChartPage& content) {
    const QPaintDevice* device = painter.device();
    painter.save();
    painter.setPen(Qt::black);
    qreal y = page.top();
    for (int k = -1; k < content.Lines.size(); ++k) {
        const QString& text = k < 0 ? content.Title : content.Lines[k];
        painter.setFont(PageFont(k < 0));
        QRectF used;
        painter.drawText(QRectF(page.left(), y, page.width(), page.bottom() - y),
                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text, &used);
        // The rectangle actually used after wrapping tells how far down the next text starts.
        y += used.height();
    }
    painter.setFont(PageFont(false));
    const qreal legend = LegendHeight(content.Legend, painter.font(), page.width(), device);
    const QRectF legendArea(page.left(), page.bottom() - legend, page.width(), legend);
    DrawLegend(painter, legendArea, content.Legend);
    // The pen and font are restored before the chart renders, so the text's settings do not reach
    // the chart.
    painter.restore();
    const qreal gap = Gap(device);
    const QRectF target(page.left(), y + gap, page.width(), legendArea.top() - gap - y - gap);
    if (target.height() > 0)
        content.Chart->render(&painter, target);
}

QByteArray ChartPagePdf(const ChartPage& content, const QSizeF& paperInches, bool turned) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The writer and painter are finished inside the block, so the buffer holds the whole document
    // before the bytes are returned.
    buffer.open(QIODevice::WriteOnly);
    {
        constexpr int Resolution = 144;
        QPdfWriter pdf(&buffer);
        pdf.setTitle(content.Title);
        pdf.setCreator(QStringLiteral("Quimbly"));
        pdf.setResolution(Resolution);
        pdf.setPageSize(QPageSize(paperInches, QPageSize::Inch));
        pdf.setPageOrientation(turned ? QPageLayout::Portrait : QPageLayout::Landscape);
        // The area painted, in pixels at 144 per inch within the page's margins.
        const QSizeF paint = pdf.pageLayout().paintRectPixels(Resolution).size();
        QPainter painter;
        // A painter that cannot begin gives empty bytes, which the callers treat as failure.
        if (!painter.begin(&pdf))
            return {};
        if (turned) {
            // The landscape page drawn a quarter turn round on the portrait sheet.
            painter.translate(paint.width(), 0);
            painter.rotate(90);
            RenderChartPage(painter, QRectF(0, 0, paint.height(), paint.width()), content);
        } else {
            RenderChartPage(painter, QRectF(QPointF(0, 0), paint), content);
        }
        painter.end();
    }
    return bytes;
}

// The image is as wide as the chart on screen and tall enough for the margins, text, gaps, chart
// and legend. The chart is therefore drawn at its screen size, and at the screen's pixel ratio for
// sharpness.
QByteArray ChartPagePng(const ChartPage& content) {
    const qreal ratio = content.Chart->devicePixelRatioF();
    const QSizeF chart = content.Chart->size();
    constexpr qreal Margin = 8;
    // The text's and the legend's heights at the image's resolution, measured on an image of
    // that resolution.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDevicePixelRatio(ratio);
    const qreal width = chart.width();
    const qreal text = TextHeight(content, &probe, width - 2 * Margin);
    const qreal legend = LegendHeight(content.Legend, PageFont(false), width - 2 * Margin, &probe);
    const qreal gap = Gap(&probe);
    const qreal height = Margin + text + gap + chart.height() + gap + legend + Margin;
    QImage image(QSize(static_cast<int>(std::ceil(width * ratio)),
                       static_cast<int>(std::ceil(height * ratio))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // A new RGB32 image's pixels are not set, so the background is filled before drawing.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        RenderChartPage(painter, QRectF(Margin, Margin, width - 2 * Margin, height - 2 * Margin),
                        content);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

// Saving a PDF uses the printer's paper size in landscape. Empty bytes from either kind raise a
// ReportError before anything is written.
void SaveChartFile(const ChartPage& content, const QString& fileName, ChartFileKind kind) {
    QByteArray bytes;
    if (kind == ChartFileKind::Pdf) {
        bytes = ChartPagePdf(content, reporting::PrinterDevice::Global().PaperSizeInches(), false);
        if (bytes.isEmpty())
            throw reporting::ReportError("The PDF document could not be made.");
    } else {
        bytes = ChartPagePng(content);
        if (bytes.isEmpty())
            throw reporting::ReportError("The PNG image could not be made.");
    }
    reporting::SaveWholeFile(fileName, bytes);
}

void PrintChartPage(const ChartPage& content) {
    const auto& device = reporting::PrinterDevice::Global();
    // The spooler gets a PDF document, as it does for the report, so that a queue that refuses
    // the job or is stopped is heard.
    const reporting::CupsJob job =
        reporting::PrinterJob(content.Title, device.Copies(), device.PaperSizeInches());
    // The sheet is portrait with the landscape page turned onto it.
    const QByteArray pdf = ChartPagePdf(content, device.PaperSizeInches(), true);
    if (pdf.isEmpty())
        throw reporting::ReportError(
            QStringLiteral("The chart could not be printed on %1").arg(job.Printer).toStdString());
    reporting::SubmitCupsJob(job, pdf);
}

} // namespace chart
