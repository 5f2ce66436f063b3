// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcon.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

void PaintQuimblyIcon(QPainter& p, qreal size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    const QColor rim(150, 105, 10);
    const QColor face(255, 215, 64);
    const QColor shade(214, 160, 22);
    // Coins seen slightly from above: each is an ellipse with a visible edge; the stack is
    // drawn from the bottom up so that upper coins cover lower ones.
    const int coins = 5;
    for (int c = 0; c < coins; ++c) {
        const double top = 22.0 - c * 4.0;
        const double left = 5.0 + ((c % 2) ? 1.0 : 0.0);
        QLinearGradient edge(left, 0, left + 22, 0);
        edge.setColorAt(0, shade);
        edge.setColorAt(0.5, face);
        edge.setColorAt(1, shade.darker(115));
        p.setPen(QPen(rim, 0.8));
        p.setBrush(edge);
        p.drawRect(QRectF(left, top + 3, 22, 3.5));
        p.drawEllipse(QRectF(left, top + 3.5, 22, 6));
        p.setBrush(face);
        p.drawEllipse(QRectF(left, top, 22, 6));
    }
    // A small mark on the top coin.
    p.setPen(QPen(rim, 1.0));
    p.drawEllipse(QRectF(12, 6.5, 10, 3.0));
    p.restore();
}

QImage QuimblyIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    PaintQuimblyIcon(p, size);
    return image;
}

namespace {

// The icon drawn when it is asked for, at the size asked for: nothing is drawn before a window
// shows it, and a size no one asks for is never drawn.
class CoinIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const int side = std::min(rect.width(), rect.height());
        painter->save();
        painter->translate(rect.x() + (rect.width() - side) / 2.0,
                           rect.y() + (rect.height() - side) / 2.0);
        PaintQuimblyIcon(*painter, side);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        return QPixmap::fromImage(
            QuimblyIconImage(std::max(1, std::min(size.width(), size.height()))));
    }

    // The sizes a window manager shows in title bars and window lists, and the only ones X
    // is sent with every window; the desktop's larger icons come from the installed theme.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(32, 32), QSize(48, 48)};
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QString key() const override { return QStringLiteral("QuimblyCoins"); }
    QIconEngine* clone() const override { return new CoinIconEngine; }
};

} // namespace

QIcon QuimblyIcon() {
    return QIcon(new CoinIconEngine);
}
