// SPDX-License-Identifier: GPL-3.0-or-later
#include "packaging/IconTheme.h"
#include "app/AppIcon.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks the icon theme that WriteIconTheme writes under a temporary folder: each pixel size must
// equal QuimblyIconImage at that size, and the scalable icon must render close to the 256-pixel
// image. A path whose folder cannot be made must be named in the returned error, while an empty
// return means success. Images are compared after conversion to premultiplied ARGB, so that images
// read from files and images drawn in memory can compare equal.
const QString Name = QStringLiteral("org.quimbly.Quimbly");

QImage premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The mean difference of two images of one size, over every channel of every pixel, 0 to 255.
double meanDifference(const QImage& a, const QImage& b) {
    // Both images are converted so that pixel() reads one format; the loops take their bounds from
    // a alone.
    const QImage x = premultiplied(a);
    const QImage y = premultiplied(b);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    // Four channels per pixel: in a 2x2 image where one pixel differs by 255 in alpha only, the
    // result is 255 / 16, about 15.9.
    return sum / (4.0 * x.width() * x.height());
}

class IconThemeTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString theme() const { return dir.filePath(QStringLiteral("hicolor")); }
};

TEST_F(IconThemeTest, EverySizeTheDesktopAsksForIsTheWindowIconDrawnAtThatSize) {
    ASSERT_TRUE(dir.isValid());
    // Any message returned here fails the test and shows its text.
    ASSERT_EQ(WriteIconTheme(theme(), Name), QString());
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage png(QStringLiteral("%1/%2x%2/apps/%3.png").arg(theme()).arg(size).arg(Name));
        ASSERT_FALSE(png.isNull());
        EXPECT_EQ(png.size(), QSize(size, size));
        EXPECT_TRUE(png.hasAlphaChannel());
        // Premultiplying both sides makes fully transparent pixels compare equal even when their
        // colour bytes differ.
        EXPECT_EQ(premultiplied(png), premultiplied(QuimblyIconImage(size)));
    }
}

TEST_F(IconThemeTest, TheScalableIconShowsTheSameCoinsAsThePixelIcons) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(WriteIconTheme(theme(), Name), QString());
    QSvgRenderer svg(QStringLiteral("%1/scalable/apps/%2.svg").arg(theme(), Name));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.defaultSize(), QSize(256, 256));

    QImage drawn(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised, so it is cleared before the SVG is painted over it.
    drawn.fill(Qt::transparent);
    {
        // The painter is scoped so that it finishes before drawn is read.
        QPainter painter(&drawn);
        svg.render(&painter);
    }
    // The same shapes and colours, only the two renderers' anti-aliasing may differ: far
    // nearer the drawn icon than a blank picture is.
    QImage blank(256, 256, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    const double fromIcon = meanDifference(drawn, QuimblyIconImage(256));
    EXPECT_LT(fromIcon, 2.0);
    // A tiny difference alone could come from an SVG that draws almost nothing, so it must also be
    // under a tenth of the rendering's distance from an empty picture.
    EXPECT_LT(10 * fromIcon, meanDifference(drawn, blank));
}

TEST_F(IconThemeTest, AFolderThatCannotBeMadeIsReportedByName) {
    ASSERT_TRUE(dir.isValid());
    // A plain file where the theme's folder should be.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString error = WriteIconTheme(blocker + QStringLiteral("/hicolor"), Name);
    EXPECT_TRUE(error.contains(blocker)) << error.toStdString();
}

} // namespace
