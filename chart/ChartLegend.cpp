// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartLegend.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

// Where each entry stands: its swatch's and its name's left edge, its row's top.
struct Placed {
    // Offsets are from the top left of the area the legend is drawn in.
    qreal left = 0;
    qreal top = 0;
};

struct Layout {
    std::vector<Placed> placed;
    qreal height = 0;
};

// All sizes follow the font height h: a swatch 2h wide, a gap of h/2 before the name, 1.5h between
// entries and rows 1.25h apart. With h = 16 and names 100 wide, each entry is 140 wide. At width
// 300 the second starts at 164, and 164 + 140 > 300, so it wraps to y = 20 and the height is 40.
Layout Arrange(const std::vector<LegendEntry>& entries, const QFontMetricsF& metrics, qreal width) {
    const qreal swatch = 2 * metrics.height();
    const qreal gap = metrics.height() / 2;
    const qreal between = 1.5 * metrics.height();
    const qreal row = 1.25 * metrics.height();
    Layout layout;
    qreal x = 0, y = 0;
    for (const LegendEntry& entry : entries) {
        const qreal w = swatch + gap + metrics.horizontalAdvance(entry.name);
        // A new row when this entry does not fit; an entry wider than a row stands alone.
        if (x > 0 && x + w > width) {
            x = 0;
            y += row;
        }
        layout.placed.push_back({x, y});
        x += w + between;
    }
    // The height runs from the top to the bottom of the last row; no entries take no height.
    layout.height = entries.empty() ? 0 : y + row;
    return layout;
}

} // namespace

qreal LegendHeight(const std::vector<LegendEntry>& entries, const QFont& font, qreal width,
                   const QPaintDevice* device) {
    // Without a device the metrics are those of the font alone, not of a particular painter's
    // resolution.
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    return Arrange(entries, metrics, width).height;
}

void DrawLegend(QPainter& painter, const QRectF& area, const std::vector<LegendEntry>& entries) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    const Layout layout = Arrange(entries, metrics, area.width());
    // These must match Arrange's sizes, or the names would not stand where the layout measured
    // them.
    const qreal swatch = 2 * metrics.height();
    const qreal gap = metrics.height() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const LegendEntry& entry = entries[k];
        const QPointF at = area.topLeft() + QPointF(layout.placed[k].left, layout.placed[k].top);
        // The swatch fills the lower 80% of the text line, from 0.2h down.
        const QRectF box(at.x(), at.y() + metrics.height() * 0.2, swatch, metrics.height() * 0.8);
        // A band draws a filled box and a line draws a stroke through the box's middle. An entry
        // with both draws both, the line over the fill.
        if (entry.fill.style() != Qt::NoBrush) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(entry.fill);
            painter.drawRect(box);
        }
        if (entry.line.style() != Qt::NoPen) {
            QPen pen = entry.line;
            // The lines' widths are the screen's; on a page they keep their share of a letter.
            pen.setWidthF(std::max(1.0, entry.line.widthF() * metrics.height() / 16));
            painter.setPen(pen);
            painter.drawLine(QPointF(box.left(), box.center().y()),
                             QPointF(box.right(), box.center().y()));
        }
        painter.setPen(Qt::black);
        // The text's baseline is one ascent below the row's top, level with the swatch.
        painter.drawText(QPointF(box.right() + gap, at.y() + metrics.ascent()), entry.name);
    }
    painter.restore();
}

ChartLegend::ChartLegend(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("lgdBalance"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Height-for-width lets a layout give the widget the height of its wrapped rows at the width
    // it is given.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChartLegend::SetEntries(std::vector<LegendEntry> entries) {
    entries_ = std::move(entries);
    QStringList names;
    for (const LegendEntry& entry : entries_)
        names << entry.name;
    setAccessibleName(tr("Legend: %1").arg(names.join(QStringLiteral("; "))));
    // The height depends on the entries, so the layout must ask again.
    updateGeometry();
    update();
}

int ChartLegend::heightForWidth(int width) const {
    return static_cast<int>(std::ceil(LegendHeight(entries_, font(), width, this)));
}

QSize ChartLegend::sizeHint() const {
    // One row when there is room for it.
    const QFontMetricsF metrics(font(), this);
    qreal width = 0;
    for (const LegendEntry& entry : entries_)
        width += 2 * metrics.height() + metrics.height() / 2 +
                 metrics.horizontalAdvance(entry.name) + 1.5 * metrics.height();
    const int w = static_cast<int>(std::ceil(width));
    return {w, heightForWidth(w)};
}

QSize ChartLegend::minimumSizeHint() const {
    // The widest entry alone in its row.
    const QFontMetricsF metrics(font(), this);
    qreal widest = 0;
    for (const LegendEntry& entry : entries_)
        widest = std::max(widest, 2.5 * metrics.height() + metrics.horizontalAdvance(entry.name));
    const int w = static_cast<int>(std::ceil(widest));
    return {w, heightForWidth(w)};
}

void ChartLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    if (!isEnabled())
        painter.setOpacity(0.4);
    DrawLegend(painter, rect(), entries_);
}

} // namespace chart
