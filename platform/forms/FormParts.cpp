// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/FormParts.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace forms {

QFont SizedFont(const QWidget* widget, int pointSize, bool bold) {
    QFont font = widget->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

void MakeSunkenPanel(QFrame* frame) {
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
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
    label->setTextFormat(Qt::PlainText);
    label->setFont(SizedFont(parent, pointSize, true));
    label->setText(caption);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

} // namespace forms
