// SPDX-License-Identifier: GPL-3.0-or-later
#include "packaging/IconTheme.h"

#include "app/AppIcon.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>

namespace {
// Empty when the folder exists afterwards, whether it was just made or was already there;
// otherwise a reason that names the folder.
QString makeFolder(const QString& dir) {
    if (QDir().mkpath(dir))
        return {};
    return QStringLiteral("cannot create the folder %1").arg(dir);
}
} // namespace

QString WriteIconTheme(const QString& themeDir, const QString& name) {
    // One PNG per size, each in its own NxN/apps folder. The first folder or file that fails ends
    // the whole run with its reason, and the sizes already written stay on disk.
    for (int size : QuimblyIconSizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(themeDir).arg(size);
        if (QString error = makeFolder(dir); !error.isEmpty())
            return error;
        const QString path = QStringLiteral("%1/%2.png").arg(dir, name);
        // QSaveFile replaces the target only on commit, so a failed open, save or commit leaves no
        // half-written PNG behind.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !QuimblyIconImage(size).save(&file, "PNG") ||
            !file.commit())
            return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    }

    const QString dir = themeDir + QStringLiteral("/scalable/apps");
    if (QString error = makeFolder(dir); !error.isEmpty())
        return error;
    const QString path = QStringLiteral("%1/%2.svg").arg(dir, name);
    // The SVG is drawn into memory first, so its opening tag can be rewritten before anything
    // reaches the disk.
    QBuffer drawing;
    drawing.open(QIODevice::WriteOnly);
    {
        // The drawing's own 32-unit grid.
        QSvgGenerator svg;
        svg.setOutputDevice(&drawing);
        svg.setTitle(QStringLiteral("Quimbly"));
        svg.setDescription(QStringLiteral("A stack of gold coins"));
        svg.setViewBox(QRectF(0, 0, 32, 32));
        svg.setSize(QSize(256, 256));
        QPainter painter(&svg);
        // It is painted at 32, the same as the view box, so each unit of the drawing is one unit
        // of the grid.
        PaintQuimblyIcon(painter, 32);
    }
    // The generator gives the picture's size in millimetres; an icon's is in pixels, shown at
    // the largest PNG's size.
    QString text = QString::fromUtf8(drawing.data());
    text.replace(QRegularExpression(QStringLiteral(R"(<svg width="[^"]*" height="[^"]*")")),
                 QStringLiteral(R"(<svg width="256" height="256")"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}
