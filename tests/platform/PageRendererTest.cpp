// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/PageRenderer.h"
#include "platform/reporting/ReportWriter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using reporting::RenderPage;
using reporting::ReportDocument;
using reporting::ReportPage;
using reporting::TextItem;

namespace {

bool Dark(QRgb pixel) {
    return qGray(pixel) < 128;
}

// The smallest rectangle holding every dark pixel inside `area`.
QRect Ink(const QImage& image, const QRect& area) {
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Dark(image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

ReportDocument OneLine(const TextItem& item) {
    ReportDocument d;
    d.PaperWidth = 8.5;
    d.PaperHeight = 11;
    d.Pages.push_back(ReportPage{{item}});
    return d;
}

QImage Render(const ReportDocument& d, double dpi, QSize size, QPointF at) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    RenderPage(painter, d, 0, QRectF(at, QSizeF(d.PaperWidth * dpi, d.PaperHeight * dpi)));
    return image;
}

TEST(PageRendererTest, TextStandsWhereTheWriterMeasuredIt) {
    reporting::ReportWriter measure;
    measure.SelectFont(QStringLiteral("Courier New"), 12);
    const QString text = QStringLiteral("$94,500.00");
    const double width = measure.TextWidth(text);
    // Right-aligned to a stop edge at 7.75 inches, on the baseline 3.25 inches down.
    const TextItem item{QStringLiteral("Courier New"), 12, false, 7.75 - width, 3.25, text};

    for (const double dpi : {100.0, 300.0}) {
        const QImage image = Render(OneLine(item), dpi, QSize(int(8.5 * dpi), int(11 * dpi)), {});
        const QRect ink = Ink(image, image.rect());
        ASSERT_FALSE(ink.isEmpty()) << dpi;
        // Ink starts at the left edge and ends at the stop's edge, less the glyphs' side
        // bearings; it sits on the baseline.
        EXPECT_NEAR(ink.left() / dpi, 7.75 - width, 0.03) << dpi;
        EXPECT_NEAR((ink.right() + 1) / dpi, 7.75, 0.03) << dpi;
        EXPECT_NEAR((ink.bottom() + 1) / dpi, 3.25 + 0.02, 0.04) << dpi; // "$" and "," descend
        EXPECT_NEAR(ink.top() / dpi, 3.25 - 0.13, 0.04) << dpi;
    }
}

TEST(PageRendererTest, WhitePageAndNothingPastItsEdges) {
    const TextItem item{QStringLiteral("Arial"), 12, true, 7.9, 1, QStringLiteral("past the edge")};
    const double dpi = 50;
    const QImage image = Render(OneLine(item), dpi, QSize(525, 650), QPointF(50, 50));
    const QRect page(50, 50, 425, 550);

    EXPECT_EQ(image.pixel(60, 300), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(20, 300), QColor(Qt::gray).rgb());
    const QRect ink = Ink(image, image.rect());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(page.contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_EQ(ink.right(), page.right());
}

} // namespace
