// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/PreviewGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// These colours are shared by every glyph: ink for outlines, paper for fills, and the accent for
// arrows, bars and marks.
const QColor Ink(40, 40, 40);
const QColor Paper(255, 255, 255);
const QColor Accent(30, 90, 170);

// A sheet of paper with a folded corner, in a 16-unit grid.
void DrawSheet(QPainter& p, const QRectF& r, bool lines) {
    // The fold cuts 3 units off each side of the top-right corner, so for the sheet at (3.5, 1.5)
    // that is 9 wide, the cut runs from (9.5, 1.5) to (12.5, 4.5).
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - 3, r.top());
    sheet.lineTo(r.right(), r.top() + 3);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawPath(sheet);
    if (lines) {
        p.setPen(QPen(QColor(120, 120, 120), 1));
        // The lines start 4 units below the top, 2 units apart and inset 2 units at each side, and
        // they must stay above the bottom edge minus 1, so a sheet from 1.5 to 14.5 gets lines at
        // 5.5, 7.5, 9.5 and 11.5.
        for (double y = r.top() + 4; y < r.bottom() - 1; y += 2)
            p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

// A filled arrow head with its tip at `tip`, its base from `left` to `right`.
void ArrowHead(QPainterPath& path, QPointF tip, QPointF left, QPointF right) {
    // Each head is added as its own closed subpath, so the two heads of ZoomPageWidth share one
    // path and are filled in a single call.
    path.moveTo(tip);
    path.lineTo(left);
    path.lineTo(right);
    path.closeSubpath();
}

void FillAccent(QPainter& p, const QPainterPath& path) {
    // With no pen the shape is filled only, so the head has no ink outline to blur its tip.
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawPath(path);
}

void DrawMagnifier(QPainter& p, bool plus) {
    p.setPen(QPen(Ink, 1.6));
    p.setBrush(Paper);
    // The lens is centred at (6.5, 6.5) with a radius of 4.8, and the handle continues its
    // diagonal out to (14.2, 14.2); the minus stroke is drawn every time, and the plus adds a
    // vertical stroke.
    p.drawEllipse(QPointF(6.5, 6.5), 4.8, 4.8);
    p.setPen(QPen(Ink, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.2, 10.2), QPointF(14.2, 14.2));
    p.setPen(QPen(Accent, 1.6));
    p.drawLine(QPointF(4.0, 6.5), QPointF(9.0, 6.5));
    if (plus)
        p.drawLine(QPointF(6.5, 4.0), QPointF(6.5, 9.0));
}

void DrawTriangle(QPainter& p, double tipX, bool pointsLeft) {
    QPainterPath path;
    // The tip sits at mid height 8, and the base stands 6 units behind it, from 3 to 13;
    // pointsLeft puts the base to the right of the tip.
    const double back = pointsLeft ? tipX + 6 : tipX - 6;
    path.moveTo(tipX, 8);
    path.lineTo(back, 3);
    path.lineTo(back, 13);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawPath(path);
}

void DrawBar(QPainter& p, double x) {
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    // The bar spans the same height as a triangle, 3 to 13, and is 2 units wide.
    p.drawRect(QRectF(x, 3, 2, 10));
}

void Draw(QPainter& p, PreviewGlyph glyph) {
    switch (glyph) {
    case PreviewGlyph::Print:
        // A printer: body, paper coming out of the top, a tray slot.
        p.setPen(QPen(Ink, 1));
        p.setBrush(Paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 6));
        p.setBrush(QColor(190, 190, 190));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
        p.setBrush(Paper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        p.setPen(QPen(QColor(40, 160, 60), 1.2));
        p.drawPoint(QPointF(12.5, 8.5));
        break;
    case PreviewGlyph::SavePdf: {
        // A sheet with a red band, and an arrow going down into it.
        DrawSheet(p, QRectF(3.5, 1.5, 9, 13), false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(4, 10, 8, 3.5));
        p.setPen(QPen(Accent, 1.6));
        p.drawLine(QPointF(8, 3), QPointF(8, 7.5));
        QPainterPath head;
        ArrowHead(head, QPointF(8, 9.5), QPointF(5.5, 6.5), QPointF(10.5, 6.5));
        FillAccent(p, head);
        break;
    }
    case PreviewGlyph::ZoomIn:
        DrawMagnifier(p, true);
        break;
    case PreviewGlyph::ZoomOut:
        DrawMagnifier(p, false);
        break;
    case PreviewGlyph::ZoomPageWidth: {
        DrawSheet(p, QRectF(3.5, 1.5, 9, 13), false);
        // A double arrow across the sheet's width.
        p.setPen(QPen(Accent, 1.4));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        QPainterPath heads;
        ArrowHead(heads, QPointF(0.5, 8), QPointF(3.5, 5.5), QPointF(3.5, 10.5));
        ArrowHead(heads, QPointF(15.5, 8), QPointF(12.5, 5.5), QPointF(12.5, 10.5));
        FillAccent(p, heads);
        break;
    }
    case PreviewGlyph::ZoomWholePage:
        DrawSheet(p, QRectF(3.5, 1.5, 9, 13), true);
        break;
    case PreviewGlyph::FirstPage:
        // The bar covers x 3 to 5 and the tip touches it at 5.5; for LastPage the tip at 10.5 sits
        // just left of a bar that covers 11 to 13.
        DrawBar(p, 3);
        DrawTriangle(p, 5.5, true);
        break;
    case PreviewGlyph::PrevPage:
        DrawTriangle(p, 5, true);
        break;
    case PreviewGlyph::NextPage:
        DrawTriangle(p, 11, false);
        break;
    case PreviewGlyph::LastPage:
        DrawTriangle(p, 10.5, false);
        DrawBar(p, 11);
        break;
    }
}

QPixmap Render(PreviewGlyph glyph, int size) {
    QPixmap pixmap(size, size);
    // The transparent fill makes everything outside the drawn shapes see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale maps the 16-unit grid onto the pixmap, so at 32 pixels every coordinate is
    // doubled.
    p.scale(size / 16.0, size / 16.0);
    Draw(p, glyph);
    return pixmap;
}

} // namespace

QIcon MakePreviewGlyph(PreviewGlyph glyph) {
    // The icon carries one drawing at 16 pixels and one at 32, each drawn at its own size rather
    // than scaled from the other.
    QIcon icon;
    icon.addPixmap(Render(glyph, 16));
    icon.addPixmap(Render(glyph, 32));
    return icon;
}
