// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/PageRenderer.h"

#include "platform/reporting/ReportFonts.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <limits>

namespace reporting {

namespace {

QColor ToQColor(const ReportColor& color) {
    return QColor(color.Red, color.Green, color.Blue, color.Alpha);
}

// A report pen on a painter laid out in reference units (ReferenceDpi to the inch).
QPen ToQPen(const ReportPen& pen) {
    QPen q(ToQColor(pen.Color), pen.Width * ReferenceDpi / 72);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::RoundJoin);
    if (pen.Style == LineStyle::Dashed) {
        // Qt measures dashes in pen widths.
        const double stretch = std::max(1.0, pen.Width);
        q.setDashPattern({DashPoints * stretch / pen.Width, DashGapPoints * stretch / pen.Width});
    }
    return q;
}

} // namespace

void RenderPage(QPainter& painter, const ReportDocument& document, int pageIndex,
                const QRectF& pageRect) {
    // Saving here and restoring at the end hands the caller's painter back unchanged: its clip,
    // transform, render hints, pen, brush and font.
    painter.save();
    painter.fillRect(pageRect, Qt::white);
    // Nothing is drawn past the paper's edges, as on a printed sheet.
    painter.setClipRect(pageRect, Qt::IntersectClip);

    // A page index outside the document, or a paper width of zero or less, leaves just the white
    // page.
    if (pageIndex >= 0 && pageIndex < static_cast<int>(document.Pages.size()) &&
        document.PaperWidth > 0) {
        // Text is laid out in the same reference-resolution fonts the writer measured with,
        // and the whole page is scaled into place, so every line keeps its recorded width.
        const double scale = pageRect.width() / document.PaperWidth / ReferenceDpi;
        painter.translate(pageRect.topLeft());
        painter.scale(scale, scale);
        painter.setPen(Qt::black);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const ReportPage& page = document.Pages[static_cast<std::size_t>(pageIndex)];

        // Drawings are smoothed, texts drawn as the caller's painter has them.
        const bool smoothText = painter.testRenderHint(QPainter::Antialiasing);
        bool drawing = false;
        // `next` lives on between calls, so each drawing is drawn once, in list order: every
        // drawing not yet drawn whose TextsBefore is at most `text` goes before text `text`. For
        // example, TextsBefore 2 is drawn after texts 0 and 1.
        auto drawingsBefore = [&, next = std::size_t(0)](std::size_t text) mutable {
            for (; next < page.Drawings.size() && page.Drawings[next].TextsBefore <= text; ++next) {
                const DrawingItem& item = page.Drawings[next];
                if (!drawing) {
                    painter.setRenderHint(QPainter::Antialiasing);
                    drawing = true;
                }
                QPolygonF points;
                points.reserve(static_cast<qsizetype>(item.Points.size()));
                for (const ReportPoint& p : item.Points)
                    points.append(QPointF(p.X * ReferenceDpi, p.Y * ReferenceDpi));
                // Each drawing replaces the pen and brush, which is why the text loop must set its
                // pen again after a run of drawings.
                painter.setPen(item.Outline ? ToQPen(*item.Outline) : QPen(Qt::NoPen));
                painter.setBrush(item.Fill ? QBrush(ToQColor(*item.Fill)) : QBrush(Qt::NoBrush));
                if (item.Closed)
                    painter.drawPolygon(points);
                else
                    painter.drawPolyline(points);
            }
        };

        // The last item whose font was set; the font is rebuilt only when the name, size or
        // boldness differs from it.
        const TextItem* fontOf = nullptr;
        ReportColor textColor;
        for (std::size_t t = 0; t < page.Items.size(); ++t) {
            drawingsBefore(t);
            const TextItem& item = page.Items[t];
            // After drawings the pen is an outline, so the text colour is set whatever it was, and
            // smoothing goes back to the caller's.
            if (drawing) {
                painter.setRenderHint(QPainter::Antialiasing, smoothText);
                painter.setPen(ToQColor(item.Color));
                textColor = item.Color;
                drawing = false;
            } else if (item.Color != textColor) {
                painter.setPen(ToQColor(item.Color));
                textColor = item.Color;
            }
            if (!fontOf || item.FontName != fontOf->FontName || item.FontSize != fontOf->FontSize ||
                item.Bold != fontOf->Bold) {
                painter.setFont(ReferenceFont(item.FontName, item.FontSize, item.Bold));
                fontOf = &item;
            }
            const QPointF at(item.X * ReferenceDpi, item.Y * ReferenceDpi);
            if (item.Angle == 0) {
                painter.drawText(at, item.Text);
            } else {
                painter.save();
                painter.translate(at);
                // Qt's y axis points down, so a positive rotate turns clockwise; negating makes a
                // positive Angle turn counterclockwise.
                painter.rotate(-item.Angle);
                painter.drawText(QPointF(0, 0), item.Text);
                painter.restore();
            }
        }
        // The largest index flushes every drawing written after the last text, or all of them on a
        // page without text.
        drawingsBefore(std::numeric_limits<std::size_t>::max());
    }
    painter.restore();
}

} // namespace reporting
