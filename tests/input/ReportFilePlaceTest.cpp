// SPDX-License-Identifier: GPL-3.0-or-later
// The report file stays in the working folder when the program is started from a terminal in a
// folder it may write, and goes to the user's cache folder when started from the desktop or
// when the working folder cannot take it.

#include "input/ReportFilePlace.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

namespace {

using testing_support::ScopedWorkDir;

// Sets an environment variable while it lives, and restores it after.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable() {
        if (had_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray previous_;
};

class ReportFilePlaceTest : public ::testing::Test {
protected:
    ScopedWorkDir dir;
    ScopedVariable cache{"XDG_CACHE_HOME", QFile::encodeName(dir.file(QStringLiteral("cache")))};
    ScopedVariable launched{"GIO_LAUNCHED_DESKTOP_FILE", QByteArray()};
    ScopedVariable ours{input::DesktopLaunchVariable, QByteArray()};
    QString previousDesktopName = QGuiApplication::desktopFileName();

    ReportFilePlaceTest() {
        QGuiApplication::setDesktopFileName(QStringLiteral("org.quimbly.Quimbly"));
    }
    ~ReportFilePlaceTest() override { QGuiApplication::setDesktopFileName(previousDesktopName); }

    static QString InCache() {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
            .filePath(QStringLiteral("Quimbly.TMP"));
    }
};

TEST_F(ReportFilePlaceTest, HowTheProgramWasStartedDecides) {
    const struct {
        const char* what;
        const char* ourVariable; // the desktop entry's, or null
        const char* gioLaunched; // what GLib's launcher set, or null
        bool inCache;
    } cases[] = {
        {"from a terminal", nullptr, nullptr, false},
        {"from our desktop entry", "1", nullptr, true},
        {"by GLib's launcher, our entry", nullptr,
         "/usr/share/applications/org.quimbly.Quimbly.desktop", true},
        {"from a terminal that GLib launched", nullptr,
         "/usr/share/applications/org.gnome.Terminal.desktop", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedVariable entry(input::DesktopLaunchVariable,
                             c.ourVariable ? QByteArray(c.ourVariable) : QByteArray());
        ScopedVariable gio("GIO_LAUNCHED_DESKTOP_FILE",
                           c.gioLaunched ? QByteArray(c.gioLaunched) : QByteArray());
        const QString path = input::ReportFilePath();
        if (c.inCache) {
            EXPECT_EQ(path, InCache());
            EXPECT_TRUE(QFileInfo(path).dir().exists()) << "the cache folder is made";
            EXPECT_TRUE(path.startsWith(dir.file(QStringLiteral("cache/"))));
        } else {
            EXPECT_EQ(path, QStringLiteral("Quimbly.TMP"));
        }
    }
}

TEST_F(ReportFilePlaceTest, AWorkingFolderThatCannotTakeTheFileSendsItToTheCache) {
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("locked")));
    // Rights do not stop the superuser; a read-only file system stops everyone.
    std::optional<testing_support::SmallFileSystem> readOnly;
    if (::geteuid() == 0) {
        readOnly.emplace(dir.file(QStringLiteral("locked")), QStringLiteral("ro,size=16k"));
        ASSERT_TRUE(readOnly->Mounted()) << "mounting a read-only tmpfs failed";
    } else {
        ASSERT_TRUE(
            QFile::setPermissions(QStringLiteral("locked"), QFile::ReadOwner | QFile::ExeOwner));
    }
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("locked")));
    const QString path = input::ReportFilePath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(path, InCache());
    if (!readOnly)
        QFile::setPermissions(QStringLiteral("locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
