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

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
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

// The streams and devices of the system are never files to replace, by whatever name: a
// link in /dev or /proc, or in a folder that a link leads there, is refused as the device
// itself is, and CheckTarget says so before anything is written.
TEST_F(SaveFileTest, ALinkInTheSystemsFoldersIsRefusedLikeADevice) {
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev"), dir.file(QStringLiteral("devices"))));
    const QString link = QStringLiteral("it is a link to a stream or device of the system, not a "
                                        "regular file");
    const struct {
        QString name;
        QString reason;
    } cases[] = {
        {QStringLiteral("/dev/stdout"), link},
        {QStringLiteral("/dev/stderr"), link},
        {QStringLiteral("/dev/fd/1"), link},
        {QStringLiteral("/proc/self/fd/1"), link},
        {dir.file(QStringLiteral("devices/stdout")), link},
        {QStringLiteral("/dev/null"), QStringLiteral("it is a device, not a regular file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(c.name).constData(), &before), 0);
        const QString expected =
            QStringLiteral("Cannot write file \"%1\": %2").arg(c.name, c.reason);
        try {
            reporting::CheckTarget(c.name);
            ADD_FAILURE() << "no error from CheckTarget";
        } catch (const ReportError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), expected);
        }
        EXPECT_EQ(SaveError(c.name, QByteArrayLiteral("x")), expected);
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(c.name).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    // A regular file the user may write takes CheckTarget's word as a save does.
    EXPECT_NO_THROW(reporting::CheckTarget(dir.file(QStringLiteral("new.csv"))));
}

// A save that a kill -9 cut short leaves its temporary file, named so the program knows it
// for its own; the next save of the same target removes it once it is a minute old, and
// leaves a younger one (another save may be writing it) and every other file alone.
TEST_F(SaveFileTest, ALaterSaveRemovesTheTemporaryFileThatAKilledSaveLeft) {
    const QString target = dir.file(QStringLiteral("paths.csv"));
    ASSERT_TRUE(SaveError(target, QByteArrayLiteral("earlier")).isEmpty());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Written and flushed beside the target, not yet renamed: then killed.
        new reporting::PendingFile(target, Payload);
        const char done = 1;
        (void)!::write(ready[1], &done, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char done = 0;
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    QStringList left =
        QDir(dir.path()).entryList({QStringLiteral("paths.csv.quimbly-*")}, QDir::Files);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(reporting::IsTempFileOf(left.front(), QStringLiteral("paths.csv")));
    EXPECT_EQ(Contents(dir.file(left.front())), Payload);
    EXPECT_EQ(Contents(target), QByteArrayLiteral("earlier"));

    // Two minutes old; beside it a leftover of another target, as old, a young one of this
    // target and a file of the user's that only looks like one.
    const auto age = [&](const QString& name) {
        const timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.file(name)).constData(), times, 0),
                  0);
    };
    const QString stale = left.front();
    age(stale);
    for (const char* name : {"other.csv.quimbly-AbCd12", "paths.csv.quimbly-young1",
                             "paths.csv.backup", "paths.csv.quimbly-toolong1"}) {
        QFile file(dir.file(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    age(QStringLiteral("other.csv.quimbly-AbCd12"));
    age(QStringLiteral("paths.csv.backup"));
    age(QStringLiteral("paths.csv.quimbly-toolong1"));

    // A save that fails removes nothing; one that succeeds removes the stale leftover alone.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner));
    if (::geteuid() != 0) {
        EXPECT_FALSE(SaveError(target, QByteArrayLiteral("new")).isEmpty());
        EXPECT_TRUE(QFileInfo::exists(dir.file(stale)));
    }
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(SaveError(target, QByteArrayLiteral("new")).isEmpty());
    EXPECT_EQ(Contents(target), QByteArrayLiteral("new"));
    QStringList expected = {QStringLiteral("other.csv.quimbly-AbCd12"), QStringLiteral("paths.csv"),
                            QStringLiteral("paths.csv.backup"),
                            QStringLiteral("paths.csv.quimbly-toolong1"),
                            QStringLiteral("paths.csv.quimbly-young1")};
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
}

} // namespace
