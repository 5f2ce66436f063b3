// SPDX-License-Identifier: GPL-3.0-or-later
// The program's settings file is the user's like any other: read bounded and never waited on,
// written whole through the one safe write, never through a link; one that cannot be used is
// told once and left as it is, and the session goes on with the defaults.

#include "platform/forms/Settings.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using forms::Settings;
using testing_support::ScopedWorkDir;

// The bytes of a regular file; nothing for anything else, which is never opened (a FIFO's
// open would wait).
QByteArray Contents(const QString& fileName) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void Write(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Settings in the test's folder whose problems are counted rather than shown.
struct Counted {
    explicit Counted(const QString& fileName) : settings(fileName) {
        settings.SetProblemHandler([this](const QString& message) { told << message; });
    }
    Settings settings;
    QStringList told;
};

class SettingsTest : public ::testing::Test {
protected:
    ScopedWorkDir dir;
    QString file() const { return dir.file(QStringLiteral("config/Quimbly/settings.json")); }
};

TEST_F(SettingsTest, ValuesAreKeptInAJsonFileWrittenWhole) {
    Counted s(file());
    EXPECT_EQ(s.settings.Text(QStringLiteral("A/Text")), QString()); // no file yet: defaults
    s.settings.SetValues({{QStringLiteral("A/Text"), QStringLiteral("r\u00fcckl\u00e4ufig")},
                          {QStringLiteral("A/List"),
                           QJsonArray{QStringLiteral("one"), 2, QStringLiteral("three")}}});
    EXPECT_EQ(s.settings.Text(QStringLiteral("A/Text")), QStringLiteral("r\u00fcckl\u00e4ufig"));
    EXPECT_EQ(s.settings.List(QStringLiteral("A/List")),
              (QStringList{QStringLiteral("one"), QStringLiteral("three")}));
    const QJsonObject onDisk = QJsonDocument::fromJson(Contents(file())).object();
    EXPECT_EQ(onDisk.value(QStringLiteral("format")).toString(),
              QStringLiteral("quimbly-settings"));
    EXPECT_EQ(onDisk.value(QStringLiteral("version")).toInt(), 1);
    // Nothing but the file: no temporary file beside it.
    EXPECT_EQ(QDir(QFileInfo(file()).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("settings.json")});

    // Another session's change to another key, and the removal of one, keep the rest.
    Counted other(file());
    other.settings.SetValues({{QStringLiteral("B"), QStringLiteral("b")},
                              {QStringLiteral("A/List"), QJsonValue(QJsonValue::Undefined)}});
    EXPECT_EQ(s.settings.Text(QStringLiteral("A/Text")), QStringLiteral("r\u00fcckl\u00e4ufig"));
    EXPECT_EQ(s.settings.Text(QStringLiteral("B")), QStringLiteral("b"));
    EXPECT_EQ(s.settings.List(QStringLiteral("A/List")), QStringList());
    s.settings.Clear();
    EXPECT_EQ(s.settings.Text(QStringLiteral("A/Text")), QString());
    EXPECT_EQ(s.told, QStringList());
    EXPECT_EQ(other.told, QStringList());
}

// What may lie at the settings file's name, and what the program does with it: never waits on
// it, never writes through it or over it, and tells it once.
enum class Kind { LinkToFile, LinkToDevice, Fifo, Device, Folder, TooLarge, NotJson, Newer };

TEST_F(SettingsTest, AFileThatCannotBeUsedIsToldOnceAndLeftAsItIs) {
    const struct {
        const char* what;
        Kind kind;
        const char* reason;
    } cases[] = {
        {"link to a file", Kind::LinkToFile, "it is a symbolic link, not a file"},
        {"link to a device", Kind::LinkToDevice, "it is a symbolic link, not a file"},
        {"FIFO", Kind::Fifo, "it is a FIFO, not a regular file"},
        {"device node", Kind::Device, "it is a device, not a regular file"},
        {"folder", Kind::Folder, "it is a folder, not a file"},
        {"too large", Kind::TooLarge, "the file is larger than 1 MiB"},
        {"not JSON", Kind::NotJson, "it is not a settings file of Quimbly"},
        {"newer", Kind::Newer, "a newer Quimbly wrote it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir here;
        const QString name = here.file(QStringLiteral("settings.json"));
        const QByteArray name8 = QFile::encodeName(name);
        const QString victim = here.file(QStringLiteral("victim"));
        const QByteArray victim8 = QFile::encodeName(victim);
        switch (c.kind) {
        case Kind::LinkToFile:
            Write(victim, "keep me");
            ASSERT_TRUE(QFile::link(victim, name));
            break;
        case Kind::LinkToDevice:
        case Kind::Device:
            // The null device's numbers, in the test's own folder: what a planted node would be.
            if (::mknod((c.kind == Kind::Device ? name8 : victim8).constData(), S_IFCHR | 0666,
                        makedev(1, 3)) != 0) {
                GTEST_SKIP() << "no right to make a device node here";
            }
            if (c.kind == Kind::LinkToDevice) {
                ASSERT_TRUE(QFile::link(victim, name));
            }
            break;
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(name8.constData(), 0600), 0); // no writer: an open would wait
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkdir(name));
            break;
        case Kind::TooLarge:
            Write(name, "{\"format\": \"quimbly-settings\", \"version\": 1, \"x\": \"" +
                            QByteArray(1 << 20, 'x') + "\"}");
            break;
        case Kind::NotJson:
            Write(name, "[StressTest]\nRecentPlans=/a.qplan\n");
            break;
        case Kind::Newer:
            Write(name, R"({"format": "quimbly-settings", "version": 2, "A": "a"})");
            break;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(name8.constData(), &before), 0);
        const QByteArray bytesBefore = Contents(name);

        Counted s(name);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(s.settings.Text(QStringLiteral("A")), QString());
        EXPECT_EQ(s.settings.List(QStringLiteral("B")), QStringList());
        s.settings.SetValues({{QStringLiteral("A"), QStringLiteral("new")}});
        s.settings.SetValues({{QStringLiteral("B"), QJsonArray{QStringLiteral("x")}}});
        EXPECT_EQ(s.settings.Text(QStringLiteral("A")), QString());
        // Nothing waited on: a FIFO's open would block for good.
        EXPECT_LT(clock.elapsed(), 30000);

        ASSERT_EQ(s.told.size(), 1);
        EXPECT_EQ(s.told.front(),
                  QStringLiteral("Cannot read the settings file \"%1\": %2. Quimbly goes on "
                                 "without the settings it keeps there, and leaves the file as it "
                                 "is.")
                      .arg(name, QString::fromLatin1(c.reason)));
        struct stat after {};
        ASSERT_EQ(::lstat(name8.constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(Contents(name), bytesBefore);
        if (c.kind == Kind::LinkToFile) {
            EXPECT_EQ(Contents(victim), QByteArray("keep me"));
        }
        if (c.kind == Kind::LinkToDevice) {
            struct stat device {};
            ASSERT_EQ(::lstat(victim8.constData(), &device), 0);
            EXPECT_TRUE(S_ISCHR(device.st_mode));
        }
        // Nothing was written beside it either.
        EXPECT_EQ(
            QDir(here.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .filter(QStringLiteral("quimbly-")),
            QStringList());
    }
}

// A write that fails (a full disk) is told once too; the values of the session are simply
// not kept, and the file keeps what it had.
TEST_F(SettingsTest, AWriteThatFailsIsToldOnce) {
    const QString folder = QFileInfo(file()).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    testing_support::SmallFileSystem small(folder, QStringLiteral("size=16k"));
    if (!small.Mounted()) {
        GTEST_SKIP() << "no right to mount a small file system";
    }
    Counted s(file());
    s.settings.SetValues({{QStringLiteral("A"), QStringLiteral("a")}});
    const QByteArray kept = Contents(file());
    s.settings.SetValues({{QStringLiteral("A"), QString(64 * 1024, QLatin1Char('b'))}});
    s.settings.SetValues({{QStringLiteral("A"), QString(64 * 1024, QLatin1Char('c'))}});
    ASSERT_EQ(s.told.size(), 1);
    EXPECT_EQ(s.told.front(), QStringLiteral("Cannot write file \"%1\": No space left on device. "
                                             "The settings of this session are not kept.")
                                  .arg(file()));
    EXPECT_EQ(Contents(file()), kept);
    EXPECT_EQ(s.settings.Text(QStringLiteral("A")), QStringLiteral("a"));
}

// Settings too large to be read again are not written: the file keeps what it had.
TEST_F(SettingsTest, SettingsTooLargeToReadAreNotWritten) {
    Counted s(file());
    s.settings.SetValues({{QStringLiteral("A"), QStringLiteral("a")}});
    const QByteArray kept = Contents(file());
    s.settings.SetValues({{QStringLiteral("A"), QString(1 << 20, QLatin1Char('b'))}});
    ASSERT_EQ(s.told.size(), 1);
    EXPECT_EQ(s.told.front(), QStringLiteral("Cannot write file \"%1\": the settings would be "
                                             "larger than 1 MiB. The settings of this session "
                                             "are not kept.")
                                  .arg(file()));
    EXPECT_EQ(Contents(file()), kept);
}

} // namespace
