// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/PdfWriter.h"

#include "platform/reporting/PageRenderer.h"
#include "platform/reporting/SaveFile.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace reporting {

void WritePdf(const ReportDocument& document, QIODevice& device, const QString& title,
              LandscapePages landscape) {
    QPdfWriter pdf(&device);
    pdf.setTitle(title);
    // A size within a point of a standard paper takes that paper's name (Letter, A4), which
    // viewers and printers show; the page is drawn from the report's own inches either way.
    const double width = document.PaperWidth;
    const double height = document.PaperHeight;
    const bool wide = width > height;
    const bool turned = wide && landscape == LandscapePages::TurnedOntoPortraitSheets;
    const QPageSize paper(QSizeF(std::min(width, height), std::max(width, height)),
                          QPageSize::Inch);
    pdf.setPageLayout(QPageLayout(paper,
                                  wide && !turned ? QPageLayout::Landscape : QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0)));

    QPainter painter;
    if (!painter.begin(&pdf))
        throw ReportError("The PDF document could not be started.");
    // With no margins the painter's origin is the paper's top left corner.
    const double dpi = pdf.resolution();
    if (turned) {
        painter.translate(height * dpi, 0);
        painter.rotate(90);
    }
    const QRectF pageRect(0, 0, width * dpi, height * dpi);
    const std::size_t pages = std::max<std::size_t>(document.Pages.size(), 1);
    for (std::size_t i = 0; i < pages; ++i) {
        if (i > 0)
            pdf.newPage();
        RenderPage(painter, document, static_cast<int>(i), pageRect);
    }
    painter.end();
}

QByteArray PdfBytes(const ReportDocument& document, const QString& title,
                    LandscapePages landscape) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WritePdf(document, buffer, title, landscape);
    buffer.close();
    return bytes;
}

void SavePdf(const ReportDocument& document, const QString& fileName, const QString& title) {
    SaveWholeFile(fileName, PdfBytes(document, title));
}

} // namespace reporting
