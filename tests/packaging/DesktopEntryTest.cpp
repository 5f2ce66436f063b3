// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include <QFile>
#include <QGuiApplication>
#include <QMap>

#include <gtest/gtest.h>

namespace {

const QString Built = QStringLiteral(QUIMBLY_BINARY_DIR "/packaging");

// The keys of a desktop entry's main group.
QMap<QString, QString> readDesktopEntry(const QString& path) {
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); inMainGroup && eq > 0)
            keys.insert(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

// A window manager matches the program's windows to the installed entry by the desktop file
// name the program announces, and finds the icon by the name the entry gives.
TEST(DesktopEntryTest, TheProgramNamesTheEntryThatStartsItAndWhoseIconItShows) {
    InitializeApplication();
    const QString id = QGuiApplication::desktopFileName();
    ASSERT_FALSE(id.isEmpty());

    const auto entry = readDesktopEntry(QStringLiteral("%1/%2.desktop").arg(Built, id));
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(entry.value(QStringLiteral("Name")), QStringLiteral("Quimbly"));
    EXPECT_EQ(entry.value(QStringLiteral("GenericName")),
              QStringLiteral("Retirement Withdrawal Planner"));
    EXPECT_EQ(entry.value(QStringLiteral("Categories")), QStringLiteral("Office;Finance;"));
    // The mark tells the program it was started from the desktop: its report file then goes
    // to the cache folder rather than the home folder. A plan file opened from the desktop
    // comes as the one argument.
    EXPECT_EQ(entry.value(QStringLiteral("Exec")),
              QStringLiteral("env QUIMBLY_DESKTOP_LAUNCH=1 quimbly %f"));
    EXPECT_EQ(entry.value(QStringLiteral("MimeType")),
              QStringLiteral("application/x-quimbly-plan;"));
    // The package declares the type: *.qplan files.
    QFile mime(QStringLiteral("%1/%2.xml").arg(Built, id));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QByteArray declared = mime.readAll();
    EXPECT_TRUE(declared.contains(R"(<mime-type type="application/x-quimbly-plan">)"));
    EXPECT_TRUE(declared.contains(R"(<glob pattern="*.qplan"/>)"));
    EXPECT_EQ(entry.value(QStringLiteral("Icon")), id);
    EXPECT_TRUE(QFile::exists(QStringLiteral("%1/icons/hicolor/48x48/apps/%2.png").arg(Built, id)));
    EXPECT_TRUE(QFile::exists(QStringLiteral("%1/%2.metainfo.xml").arg(Built, id)));
}

} // namespace
