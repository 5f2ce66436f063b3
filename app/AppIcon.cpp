// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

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

QIcon QuimblyIcon() {
    // Every size drawn for itself, so that the icon stays sharp at any screen scale.
    QIcon icon;
    for (int size : QuimblyIconSizes)
        icon.addPixmap(QPixmap::fromImage(QuimblyIconImage(size)));
    return icon;
}
