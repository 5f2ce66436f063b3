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
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
        {"name of a folder", "report.pdf", "report.pdf", nullptr, false, false, "Is a directory"},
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

// What lies at a name before the save: the kinds of target that the one policy decides on.
enum class Earlier { LinkToFile, DanglingLink, Device, Fifo, Folder, ReadOnlyFile };

TEST_F(SaveFileTest, ATargetIsAFileOrAbsentAndALinkIsReplacedNeverFollowed) {
    const struct {
        const char* what;
        Earlier earlier;
        const char* reason; // empty: the save replaces what was there
    } cases[] = {
        {"link to a file", Earlier::LinkToFile, ""},
        {"dangling link", Earlier::DanglingLink, ""},
        {"device", Earlier::Device, "it is a device, not a regular file"},
        {"FIFO", Earlier::Fifo, "it is a FIFO, not a regular file"},
        {"folder", Earlier::Folder, "Is a directory"},
        {"read-only file", Earlier::ReadOnlyFile, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir here;
        const QString name = here.file(QStringLiteral("out.csv"));
        const QString victim = here.file(QStringLiteral("victim.txt"));
        const QByteArray name8 = QFile::encodeName(name);
        switch (c.earlier) {
        case Earlier::LinkToFile:
            ASSERT_TRUE(SaveError(victim, QByteArrayLiteral("keep me")).isEmpty());
            ASSERT_TRUE(QFile::link(victim, name));
            break;
        case Earlier::DanglingLink:
            ASSERT_TRUE(QFile::link(here.file(QStringLiteral("nowhere/made.txt")), name));
            break;
        case Earlier::Device:
            // The null device's numbers: what a planted device node would be.
            if (::mknod(name8.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                GTEST_SKIP() << "no right to make a device node here";
            break;
        case Earlier::Fifo:
            ASSERT_EQ(::mkfifo(name8.constData(), 0666), 0);
            break;
        case Earlier::Folder:
            ASSERT_TRUE(QDir().mkdir(name));
            break;
        case Earlier::ReadOnlyFile:
            if (::geteuid() == 0)
                continue; // the superuser may write any file
            ASSERT_TRUE(SaveError(name, QByteArrayLiteral("earlier")).isEmpty());
            ASSERT_TRUE(QFile::setPermissions(name, QFile::ReadOwner));
            break;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(name8.constData(), &before), 0);

        const QString error = SaveError(name, QByteArrayLiteral("new"));
        if (*c.reason == 0) {
            EXPECT_EQ(error, QString());
            EXPECT_FALSE(QFileInfo(name).isSymLink());
            EXPECT_EQ(Contents(name), QByteArrayLiteral("new"));
        } else {
            EXPECT_EQ(error, QStringLiteral("Cannot write file \"%1\": %2").arg(name, c.reason));
            struct stat after {};
            ASSERT_EQ(::lstat(name8.constData(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        if (c.earlier == Earlier::LinkToFile) {
            EXPECT_EQ(Contents(victim), QByteArrayLiteral("keep me"));
        }
        // No temporary file left beside the target.
        QStringList names =
            QDir(here.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
        names.removeAll(QStringLiteral("out.csv"));
        names.removeAll(QStringLiteral("victim.txt"));
        EXPECT_EQ(names, QStringList{});
    }
}

TEST_F(SaveFileTest, AnExistingFileKeepsItsPermissions) {
    const QString name = dir.file(QStringLiteral("shared.csv"));
    ASSERT_TRUE(SaveError(name, QByteArrayLiteral("earlier")).isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0640), 0);
    ASSERT_TRUE(SaveError(name).isEmpty());
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(Contents(name), Payload);
}

TEST_F(SaveFileTest, SeveralFilesAreAllWrittenOrNone) {
    const QString first = dir.file(QStringLiteral("report.pdf"));
    const QString second = dir.file(QStringLiteral("table.csv"));
    ASSERT_TRUE(SaveError(first, QByteArrayLiteral("earlier")).isEmpty());
    ASSERT_TRUE(QDir().mkdir(dir.file(QStringLiteral("folder"))));

    // The second fails: the first keeps what it had.
    try {
        reporting::SaveAllOrNone({{first, QByteArrayLiteral("new pdf")},
                                  {dir.file(QStringLiteral("folder")), QByteArrayLiteral("csv")}});
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Cannot write file \"%1\": Is a directory")
                      .arg(dir.file(QStringLiteral("folder"))));
    }
    EXPECT_EQ(Contents(first), QByteArrayLiteral("earlier"));

    // The same file by two names is refused before anything is written.
    EXPECT_THROW(reporting::SaveAllOrNone({{first, QByteArrayLiteral("a")},
                                           {QStringLiteral("report.pdf"), QByteArrayLiteral("b")}}),
                 ReportError);
    EXPECT_EQ(Contents(first), QByteArrayLiteral("earlier"));

    reporting::SaveAllOrNone({{first, QByteArrayLiteral("new pdf")}, {second, Payload}});
    EXPECT_EQ(Contents(first), QByteArrayLiteral("new pdf"));
    EXPECT_EQ(Contents(second), Payload);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("report.pdf"), QStringLiteral("table.csv")}));
}

} // namespace
