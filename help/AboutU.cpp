// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/AboutU.h"

#include "platform/forms/Application.h"
#include "platform/forms/FormParts.h"
#include "platform/forms/WindowBehaviour.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// Starts null; nothing in this file creates the box or sets this pointer, so that is left to the
// code that shows it.
TfrmAboutBox* frmAboutBox = nullptr;

namespace {
QLabel* boldLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    // Every label on the box comes through here with the same last argument, 8, to
    // forms::MakeLabel, so their look is set in one place.
    return forms::MakeLabel(parent, QLatin1String(name), text, x, y, 8);
}
} // namespace

TfrmAboutBox::TfrmAboutBox() {
    setObjectName(QStringLiteral("frmAboutBox"));
    setWindowTitle(QStringLiteral("About"));
    // After CustomizeWindowHint only the title and close hints are kept, so the title bar has no
    // minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The size is fixed because every control is placed at absolute coordinates, with no layout to
    // rearrange them.
    setFixedSize(298, 196);
    forms::CentreOnEveryShowing(this);

    // A raised inner bevel inside a lowered outer one.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(8, 8, 281, 129);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    // The inner frame sits one unit in from the panel's edge and is two units smaller each way
    // (279 by 127 against 281 by 129), so its raised edge lies just inside the sunken one.
    auto* inner = new QFrame(panel);
    inner->setGeometry(1, 1, 279, 127);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    inner->setLineWidth(1);

    // The icon and labels are children of the panel, so their coordinates count from the panel's
    // corner, not the window's.
    ProgramIcon = new QLabel(panel);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(24, 16, 32, 32);
    ProgramIcon->setPixmap(forms::Application::Icon().pixmap(32, 32));

    lblProductName = boldLabel(panel, "lblProductName", QStringLiteral("Quimbly"), 72, 16);
    lblVersion = boldLabel(panel, "lblVersion", QStringLiteral("Version 2.0"), 72, 35);
    lblCopyright = boldLabel(panel, "lblCopyright",
                             QStringLiteral("Copyright (C) 2026 the Quimbly developers"), 24, 72);
    // Plain text with no action on click: where the program's source is kept.
    lblWebAddress = boldLabel(panel, "lblWebAddress",
                              QStringLiteral("Source: the Quimbly git repository"), 24, 91);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 156, 75, 25);
    // As the default button, OK is also pressed by Enter.
    OKButton->setDefault(true);
    // accept() closes the box with an Accepted result, and forms::Guarded wraps the slot.
    connect(OKButton, &QPushButton::clicked, this, forms::Guarded([this] { accept(); }));
}

void TfrmAboutBox::keyPressEvent(QKeyEvent* event) {
    // OK is the cancel button as well: Esc presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // click() sends Esc through the same clicked signal, and so the same guarded accept, as a
        // mouse click would, instead of QDialog's own Esc handling, which rejects.
        OKButton->click();
        return;
    }
    // Esc with any modifier, and every other key, gets QDialog's usual handling.
    QDialog::keyPressEvent(event);
}
