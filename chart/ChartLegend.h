#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's legend: a swatch and a name for each thing drawn, laid out in rows that wrap at
// the width there is, so that no name is ever cut. The same drawing serves the window (below
// the chart) and the page that is printed or saved.

#include <QBrush>
#include <QPen>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;
class QFont;
class QRectF;

namespace chart {

struct LegendEntry {
    QString name;
    QBrush fill; // a band's colour; Qt::NoBrush for a line
    QPen line;   // a line's pen; Qt::NoPen for a band
};

// The height the entries take in rows at `width` in `font` (device pixels of the painter
// that will draw them).
qreal LegendHeight(const std::vector<LegendEntry>& entries, const QFont& font, qreal width,
                   const QPaintDevice* device = nullptr);
// Draws the entries in rows from the top left of `area`.
void DrawLegend(QPainter& painter, const QRectF& area, const std::vector<LegendEntry>& entries);

class ChartLegend : public QWidget {
    Q_OBJECT
public:
    explicit ChartLegend(QWidget* parent = nullptr);

    void SetEntries(std::vector<LegendEntry> entries);
    const std::vector<LegendEntry>& Entries() const { return entries_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<LegendEntry> entries_;
};

} // namespace chart
