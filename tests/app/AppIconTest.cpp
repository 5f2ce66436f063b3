// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// The window icon is the drawing at whatever size a window asks for, and offers the window
// manager the sizes of its title bars and window lists.
TEST(AppIconTest, TheWindowIconIsTheDrawingAtTheSizeAskedFor) {
    const QIcon icon = QuimblyIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 20, 32, 64, 256}) {
        SCOPED_TRACE(size);
        const QImage drawn =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(drawn, QuimblyIconImage(size));
    }
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
}

} // namespace
