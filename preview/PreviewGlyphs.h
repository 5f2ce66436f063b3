#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The small pictures on the preview window's speed buttons, drawn here so that they look
// the same on every desktop.

#include <QIcon>

enum class PreviewGlyph {
    Print,
    SavePdf,
    ZoomIn,
    ZoomOut,
    ZoomPageWidth,
    ZoomWholePage,
    FirstPage,
    PrevPage,
    NextPage,
    LastPage
};

// An icon with the picture at 16 and 32 pixels; its disabled look comes from the style.
QIcon MakePreviewGlyph(PreviewGlyph glyph);
