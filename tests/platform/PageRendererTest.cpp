// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/PageRenderer.h"
#include "platform/reporting/ReportWriter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

using reporting::DrawingItem;
using reporting::LineStyle;
using reporting::ReportColor;
using reporting::ReportPen;

QColor At(const QImage& image, double xInches, double yInches, double dpi) {
    return image.pixelColor(int(xInches * dpi), int(yInches * dpi));
}

bool Near(const QColor& a, const QColor& b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string Rgb(const QColor& c) {
    return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue());
}

// Shapes stand where their inches put them, in their colours, translucent where they are,
// and later ones cover earlier ones and the texts before them.
TEST(PageRendererTest, DrawingsStandWhereTheyWereRecordedInTheirColours) {
    const double dpi = 100;
    ReportDocument d;
    ReportPage page;
    // A red square from (1, 1) to (2, 2), outlined in a 4-point blue.
    page.Drawings.push_back({0,
                             {{1, 1}, {2, 1}, {2, 2}, {1, 2}},
                             true,
                             ReportPen{{0, 0, 255, 255}, 4, LineStyle::Solid},
                             ReportColor{255, 0, 0, 255}});
    // Half-opaque black over white paper.
    page.Drawings.push_back(
        {0, {{3, 1}, {4, 1}, {4, 2}, {3, 2}}, true, {}, ReportColor{0, 0, 0, 128}});
    // A green line 6 points wide along y = 3, from x = 1 to 7.
    page.Drawings.push_back(
        {0, {{1, 3}, {7, 3}}, false, ReportPen{{0, 160, 0, 255}, 6, LineStyle::Solid}, {}});
    // A text hidden by the white square drawn after it, and one on a square drawn before it.
    page.Items.push_back({QStringLiteral("Arial"), 24, true, 1, 5, QStringLiteral("XXXX")});
    page.Drawings.push_back({1,
                             {{0.9, 4.5}, {3, 4.5}, {3, 5.2}, {0.9, 5.2}},
                             true,
                             {},
                             ReportColor{255, 255, 255, 255}});
    page.Items.push_back({QStringLiteral("Arial"), 24, true, 4, 5, QStringLiteral("XXXX"),
                          ReportColor{0, 0, 200, 255}});
    // A red text straight after a black one, and a black one after it.
    page.Items.push_back({QStringLiteral("Arial"), 24, true, 1, 7, QStringLiteral("XXXX")});
    page.Items.push_back({QStringLiteral("Arial"), 24, true, 4, 7, QStringLiteral("XXXX"),
                          ReportColor{220, 0, 0, 255}});
    page.Items.push_back({QStringLiteral("Arial"), 24, true, 4, 8, QStringLiteral("XXXX")});
    d.Pages.push_back(page);
    const QImage image = Render(d, dpi, QSize(850, 1100), {});

    EXPECT_TRUE(Near(At(image, 1.5, 1.5, dpi), Qt::red)) << Rgb(At(image, 1.5, 1.5, dpi));
    EXPECT_TRUE(Near(At(image, 1.5, 1.005, dpi), Qt::blue)) << Rgb(At(image, 1.5, 1.005, dpi));
    EXPECT_TRUE(Near(At(image, 0.9, 1.5, dpi), Qt::white));
    EXPECT_TRUE(Near(At(image, 2.1, 1.5, dpi), Qt::white));
    EXPECT_TRUE(Near(At(image, 3.5, 1.5, dpi), QColor(127, 127, 127), 2))
        << Rgb(At(image, 3.5, 1.5, dpi));
    EXPECT_TRUE(Near(At(image, 4, 3, dpi), QColor(0, 160, 0))) << Rgb(At(image, 4, 3, dpi));
    EXPECT_TRUE(Near(At(image, 4, 3.1, dpi), Qt::white));
    EXPECT_TRUE(Near(At(image, 7.1, 3, dpi), Qt::white)); // flat ends: nothing past 7 inches
    EXPECT_TRUE(Ink(image, QRect(90, 440, 210, 80)).isEmpty());
    const QRect shown = Ink(image, QRect(390, 440, 210, 80));
    ASSERT_FALSE(shown.isEmpty());
    // The inkiest pixel of each text is its own colour.
    const auto inkiest = [&image](const QRect& area) {
        QColor found = Qt::white;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < qGray(found.rgb()))
                    found = image.pixelColor(x, y);
        return found;
    };
    EXPECT_GT(inkiest(shown).blue(), 150) << Rgb(inkiest(shown));
    EXPECT_LT(inkiest(shown).red(), 60);
    EXPECT_TRUE(Near(inkiest(QRect(90, 640, 210, 80)), Qt::black, 40))
        << Rgb(inkiest(QRect(90, 640, 210, 80)));
    EXPECT_GT(inkiest(QRect(390, 640, 210, 80)).red(), 180);
    EXPECT_LT(inkiest(QRect(390, 640, 210, 80)).green(), 60);
    EXPECT_TRUE(Near(inkiest(QRect(390, 740, 210, 80)), Qt::black, 40));
}

TEST(PageRendererTest, DiagonalsAreSmoothedDashesHaveGapsAndTurnedTextRunsUp) {
    const double dpi = 100;
    ReportDocument d;
    ReportPage page;
    page.Drawings.push_back({0, {{1, 1}, {4, 2}}, false, ReportPen{}, {}});
    page.Drawings.push_back({0, {{1, 4}, {7, 4}}, false, ReportPen{{}, 1, LineStyle::Dashed}, {}});
    page.Items.push_back(
        {QStringLiteral("Arial"), 24, false, 4, 9, QStringLiteral("Balance"), ReportColor{}, 90});
    d.Pages.push_back(page);
    const QImage image = Render(d, dpi, QSize(850, 1100), {});

    // Smoothing leaves pixels part way between the line and the paper along a diagonal.
    int between = 0;
    for (int x = 110; x < 390; ++x)
        for (int y = 95; y < 205; ++y)
            if (const int g = qGray(image.pixel(x, y)); g > 40 && g < 215)
                ++between;
    EXPECT_GT(between, 100);

    // Along the dashed line: dashes of 3 points and gaps of 2, some 86 of each over 6 inches.
    int dashes = 0;
    bool inDash = false;
    for (int x = 100; x < 700; ++x) {
        const bool dark = Dark(image.pixel(x, 400));
        if (dark && !inDash)
            ++dashes;
        inDash = dark;
    }
    EXPECT_NEAR(dashes, 6 * 72 / 5, 3);

    // Turned a quarter anticlockwise about its start: it runs up from (4, 9).
    const QRect ink = Ink(image, QRect(300, 500, 200, 420));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 3 * ink.width());
    EXPECT_NEAR(ink.bottom() / dpi, 9, 0.05);
    EXPECT_LE(ink.right() / dpi, 4.01);
    EXPECT_GE(ink.left() / dpi, 4 - 0.4);
}

} // namespace
