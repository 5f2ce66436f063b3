// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/FormParts.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// A stock icon looked up late is the style's own icon, at every size it is drawn.
TEST(FormPartsTest, AStockIconIsTheStylesIcon) {
    for (QStyle::StandardPixmap which :
         {QStyle::SP_DialogCancelButton, QStyle::SP_DialogApplyButton}) {
        const QIcon late = forms::StockIcon(which);
        const QIcon now = QApplication::style()->standardIcon(which);
        EXPECT_FALSE(late.isNull());
        for (int size : {16, 24, 32}) {
            SCOPED_TRACE(size);
            EXPECT_EQ(late.actualSize(QSize(size, size)), now.actualSize(QSize(size, size)));
            EXPECT_EQ(late.pixmap(size).toImage(), now.pixmap(size).toImage());
            EXPECT_EQ(late.pixmap(size, QIcon::Disabled).toImage(),
                      now.pixmap(size, QIcon::Disabled).toImage());
        }
    }
}

} // namespace
