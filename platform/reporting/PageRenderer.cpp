// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/PageRenderer.h"

#include "platform/reporting/ReportFonts.h"

#include <QPainter>

namespace reporting {

void RenderPage(QPainter& painter, const ReportDocument& document, int pageIndex,
                const QRectF& pageRect) {
    painter.save();
    painter.fillRect(pageRect, Qt::white);
    // Nothing is drawn past the paper's edges, as on a printed sheet.
    painter.setClipRect(pageRect, Qt::IntersectClip);

    if (pageIndex >= 0 && pageIndex < static_cast<int>(document.Pages.size()) &&
        document.PaperWidth > 0) {
        // Text is laid out in the same reference-resolution fonts the writer measured with,
        // and the whole page is scaled into place, so every line keeps its recorded width.
        const double scale = pageRect.width() / document.PaperWidth / ReferenceDpi;
        painter.translate(pageRect.topLeft());
        painter.scale(scale, scale);
        painter.setPen(Qt::black);
        painter.setRenderHint(QPainter::TextAntialiasing);

        const TextItem* fontOf = nullptr;
        for (const TextItem& item : document.Pages[static_cast<std::size_t>(pageIndex)].Items) {
            if (!fontOf || item.FontName != fontOf->FontName || item.FontSize != fontOf->FontSize ||
                item.Bold != fontOf->Bold) {
                painter.setFont(ReferenceFont(item.FontName, item.FontSize, item.Bold));
                fontOf = &item;
            }
            painter.drawText(QPointF(item.X * ReferenceDpi, item.Y * ReferenceDpi), item.Text);
        }
    }
    painter.restore();
}

} // namespace reporting
