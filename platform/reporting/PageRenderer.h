#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws one page of a report onto any painter: a white page, its texts in the recorded fonts
// and colours and its drawings, smoothed, in the order they were written, nothing else. On a
// PDF or a printer the drawings stay lines and shapes, never an image. Shared by the preview,
// the printer, the PDF and the page-image tool.

#include "platform/reporting/ReportFile.h"

#include <QRectF>

class QPainter;

namespace reporting {

// The largest page image drawn at all, in pixels (1.6 GB at four bytes a pixel): a Letter page
// at 1200 dpi fits three times over.
inline constexpr double MaxPageImagePixels = 400e6;

// `pageRect` is where the paper lies in the painter's coordinates; the page's inches are
// scaled to fill it (pageRect.width() / PaperWidth units per inch).
void RenderPage(QPainter& painter, const ReportDocument& document, int pageIndex,
                const QRectF& pageRect);

} // namespace reporting
