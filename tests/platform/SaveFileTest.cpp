// SPDX-License-Identifier: GPL-3.0-or-later
// Files handed to the user are written whole or not at all, and a failure names the file and
// the system's reason.

#include "platform/reporting/SaveFile.h"
#include "platform/reporting/ReportFile.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

using reporting::ReportError;
using reporting::SaveWholeFile;
using testing_support::ScopedWorkDir;
using testing_support::SmallFileSystem;

namespace {

// 64 KiB of text: more than the small file system below can take.
const QByteArray Payload = QByteArray(64 * 1024, 'x');

// The message of the error that saving `payload` to `fileName` throws; empty when none.
QString SaveError(const QString& fileName, const QByteArray& payload = Payload) {
    try {
        SaveWholeFile(fileName, payload);
    } catch (const ReportError& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

QByteArray Contents(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

struct BadPath {
    const char* what;
    const char* name;         // under the test's folder
    const char* folder;       // made first, when not null
    const char* mountOptions; // a small tmpfs mounted on the folder, when not null
    bool locked;              // the folder made read-only for its owner
    bool earlier;             // a file of that name there before
    const char* reason;
};

class SaveFileTest : public ::testing::Test {
protected:
    ScopedWorkDir dir;
};

TEST_F(SaveFileTest, WritesTheWholeFileAndReplacesAnEarlierOne) {
    const QString name = dir.file(QStringLiteral("table.csv"));
    ASSERT_TRUE(SaveError(name, QByteArrayLiteral("earlier")).isEmpty());
    ASSERT_TRUE(SaveError(name).isEmpty());
    EXPECT_EQ(Contents(name), Payload);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("table.csv")});
}

TEST_F(SaveFileTest, AFailureNamesTheFileAndTheReasonAndLeavesNothingBehind) {
    // Permissions do not stop the superuser; a read-only file system stops everyone.
    const bool root = ::geteuid() == 0;
    const BadPath cases[] = {
        {"missing folder", "no such folder/report.pdf", nullptr, nullptr, false, false,
         "No such file or directory"},
        {"name of a folder", "report.pdf", "report.pdf", nullptr, false, false,
         "Filename refers to a directory"},
        {"full disk", "small/report.pdf", "small", "size=16k", false, true,
         "No space left on device"},
        {"folder not writable", "locked/report.pdf", "locked", root ? "ro,size=16k" : nullptr,
         !root, false, root ? "Read-only file system" : "Permission denied"},
    };
    for (const BadPath& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = dir.file(QString::fromUtf8(c.name));
        std::optional<SmallFileSystem> fs;
        if (c.folder) {
            const QString folder = dir.file(QString::fromUtf8(c.folder));
            ASSERT_TRUE(QDir().mkpath(folder));
            if (c.mountOptions) {
                fs.emplace(folder, QString::fromUtf8(c.mountOptions));
                ASSERT_TRUE(fs->Mounted()) << "mounting a small tmpfs failed";
            }
            if (c.earlier) {
                ASSERT_TRUE(SaveError(name, QByteArrayLiteral("earlier")).isEmpty());
            }
            if (c.locked)
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }

        EXPECT_EQ(SaveError(name),
                  QStringLiteral("Cannot write file \"%1\": %2").arg(name, c.reason));
        if (c.earlier) {
            EXPECT_EQ(Contents(name), QByteArrayLiteral("earlier"));
            EXPECT_EQ(QFileInfo(name).dir().entryList(QDir::Files),
                      QStringList{QFileInfo(name).fileName()});
        } else {
            EXPECT_EQ(QFileInfo(name).dir().entryList(QDir::Files), QStringList{});
        }
        if (c.locked)
            QFile::setPermissions(dir.file(QString::fromUtf8(c.folder)),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

} // namespace
