#pragma once
// Draws one page of a report onto any painter: a white page and its text in the recorded
// fonts, nothing else. Shared by the preview, the printer and the page-image tool.

#include "platform/reporting/ReportFile.h"

#include <QRectF>

class QPainter;

namespace reporting {

// `pageRect` is where the paper lies in the painter's coordinates; the page's inches are
// scaled to fill it (pageRect.width() / PaperWidth units per inch).
void RenderPage(QPainter& painter, const ReportDocument& document, int pageIndex,
                const QRectF& pageRect);

} // namespace reporting
