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

namespace chart {

void RenderChartPage(QPainter& painter, const QRectF& page, const ChartPage& content) {
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(11);
    painter.setFont(font);
    const qreal line = painter.fontMetrics().lineSpacing();
    qreal y = page.top();
    for (const QString& text : content.Lines) {
        painter.drawText(QRectF(page.left(), y, page.width(), line), Qt::AlignLeft, text);
        y += line;
    }
    painter.restore();
    const QRectF target(page.left(), y + line, page.width(), page.bottom() - y - line);
    content.Chart->render(&painter, target);
}

QByteArray ChartPagePdf(const ChartPage& content, const QSizeF& paperInches, bool turned) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        constexpr int Resolution = 144;
        QPdfWriter pdf(&buffer);
        pdf.setTitle(content.Title);
        pdf.setCreator(QStringLiteral("Quimbly"));
        pdf.setResolution(Resolution);
        pdf.setPageSize(QPageSize(paperInches, QPageSize::Inch));
        pdf.setPageOrientation(turned ? QPageLayout::Portrait : QPageLayout::Landscape);
        const QSizeF paint = pdf.pageLayout().paintRectPixels(Resolution).size();
        QPainter painter;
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

void SaveChartFile(const ChartPage& content, const QString& fileName) {
    QByteArray bytes;
    if (fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        bytes = ChartPagePdf(content, QPageSize(QPageSize::Letter).size(QPageSize::Inch), false);
        if (bytes.isEmpty())
            throw reporting::ReportError("The PDF document could not be made.");
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!content.Chart->grab().toImage().save(&buffer, "PNG"))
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
    const QByteArray pdf = ChartPagePdf(content, device.PaperSizeInches(), true);
    if (pdf.isEmpty())
        throw reporting::ReportError(
            QStringLiteral("The chart could not be printed on %1").arg(job.Printer).toStdString());
    reporting::SubmitCupsJob(job, pdf);
}

} // namespace chart
