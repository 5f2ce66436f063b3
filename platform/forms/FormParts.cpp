// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/FormParts.h"

#include <QApplication>
#include <QFrame>
#include <QIconEngine>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace forms {

namespace {

// Stands for the style's icon until the icon is first wanted, then hands everything to it.
class StockIconEngine : public QIconEngine {
public:
    // Only the enum is stored; the style is not asked for anything while the engine is built.
    explicit StockIconEngine(QStyle::StandardPixmap which) : which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // Every drawing and size query goes through icon(), so the first of them triggers the
        // style lookup.
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // key names the engine's kind to Qt; it is the same for every stock icon.
    QString key() const override { return QStringLiteral("QuimblyStockIcon"); }
    // A copy carries which_ and the icon if it was already looked up; a copy made earlier looks it
    // up on its own first use.
    QIconEngine* clone() const override { return new StockIconEngine(*this); }

private:
    // Not const, because it fills the cache; it needs the QApplication's style, so it must run
    // after QApplication exists. A null result leaves the cache empty and the lookup is repeated
    // next time.
    const QIcon& icon() {
        if (icon_.isNull())
            icon_ = QApplication::style()->standardIcon(which_);
        return icon_;
    }

    QStyle::StandardPixmap which_;
    QIcon icon_;
};

} // namespace

QIcon StockIcon(QStyle::StandardPixmap which) {
    // The QIcon takes ownership of the engine made here.
    return QIcon(new StockIconEngine(which));
}

QFont SizedFont(const QWidget* widget, int pointSize, bool bold) {
    // Starting from the widget's font keeps its family, so only the size and weight differ from
    // it.
    QFont font = widget->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

void MakeSunkenPanel(QFrame* frame) {
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    // Without autoFillBackground the Window colour set below would not be painted, and the panel
    // would show its parent's background.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    // ButtonText is set as well, so text drawn in that role also stays black on the white face.
    palette.setColor(QPalette::ButtonText, Qt::black);
    frame->setPalette(palette);
}

QFrame* MakePanel(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    MakeSunkenPanel(panel);
    return panel;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                  int pointSize) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // PlainText keeps a caption from ever being read as rich text.
    label->setTextFormat(Qt::PlainText);
    // The font is taken from the parent, not from the label itself.
    label->setFont(SizedFont(parent, pointSize, true));
    label->setText(caption);
    label->move(x, y);
    // adjustSize runs after the font and text are set, so the label's size fits its caption in
    // that font.
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // The geometry fixes both position and size; the button is not resized to its caption.
    button->setGeometry(geometry);
    return button;
}

} // namespace forms
