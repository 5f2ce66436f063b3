// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/SaveFile.h"

#include "platform/reporting/ReportFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

namespace reporting {

namespace {

// A write goes to "NAME.quimbly-XXXXXX" beside the target: its name, the program's mark and
// six characters of this alphabet. Only names of exactly that form count as leftovers of an
// interrupted write; the mark keeps a file of the user's ("paths.csv.backup") out of them.
constexpr char TempAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int TempSuffixLength = 6;
constexpr char TempMark[] = ".quimbly-";
constexpr qsizetype TempMarkLength = sizeof TempMark - 1;

QString TempFileName(const QString& target) {
    QString name = target + QLatin1String(TempMark);
    for (int i = 0; i < TempSuffixLength; ++i)
        name += QLatin1Char(TempAlphabet[QRandomGenerator::system()->bounded(
            static_cast<quint32>(sizeof TempAlphabet - 1))]);
    return name;
}

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// What a target that is not a regular file is, for the message; empty for a regular file.
QString NotARegularFile(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return SystemReason(EISDIR);
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a regular file");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a FIFO, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a regular file");
    return QStringLiteral("it is not a regular file");
}

// Whether `path` (absolute, its folder through its links) lies in the system's folders of
// devices and processes, whose links are streams and devices, never files.
bool InSystemFolder(const QString& path) {
    for (const QLatin1String folder : {QLatin1String("/dev"), QLatin1String("/proc")})
        if (path == folder || path.startsWith(folder + QLatin1Char('/')))
            return true;
    return false;
}

// The target as a rename reaches it: its folder through its links, its name as it is.
QString ReachedPath(const QString& target) {
    const QFileInfo info(target);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(target) : QDir(folder).filePath(info.fileName());
}

[[noreturn]] void Refuse(SavedFileKind kind, const char* verb, const QString& fileName,
                         const QString& reason) {
    // The user's files have one message for every step; the report file says which failed.
    const QString message =
        kind == SavedFileKind::ReportFile
            ? QStringLiteral("Cannot %1 report file \"%2\": %3")
                  .arg(QLatin1String(verb), fileName, reason)
            : QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, reason);
    throw ReportError(message.toStdString());
}

// What is at the target now, checked against the policy (SaveFile.h): nothing (false), or a
// regular file or a link that may be replaced (true, with what lstat says of it). Throws.
bool CheckExisting(const QString& fileName, const QByteArray& target, SavedFileKind kind,
                   struct stat& existing) {
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (!exists && errno != ENOENT)
        Refuse(kind, "create", fileName, SystemReason(errno));
    if (!exists)
        return false;
    if (S_ISLNK(existing.st_mode)) {
        if (InSystemFolder(ReachedPath(QFile::decodeName(target))))
            Refuse(kind, "create", fileName,
                   QStringLiteral("it is a link to a stream or device of the system, not a "
                                  "regular file"));
        return true;
    }
    const QString notRegular = NotARegularFile(existing.st_mode);
    if (!notRegular.isEmpty())
        Refuse(kind, "create", fileName, notRegular);
    // A file its owner made read-only is not theirs to lose by a save.
    if (::access(target.constData(), W_OK) != 0)
        Refuse(kind, "create", fileName, SystemReason(errno));
    return true;
}

QByteArray TargetOf(const QString& fileName, SavedFileKind kind) {
    if (fileName.isEmpty())
        throw ReportError(kind == SavedFileKind::ReportFile ? "No report file name is set."
                                                            : "No file name is given.");
    // The target as named, not as a link there points: the link itself is what is replaced.
    return QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
}

// Once the new name is in place, the folder's entry is flushed too, so a crash cannot bring
// back the old file. A folder that cannot be flushed takes nothing away from the write.
void FlushFolderOf(const QByteArray& target) {
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).path());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

int WriteAll(int fd, const QByteArray& bytes) {
    // Written until all is out: a disk that fills up takes part of a write without an error,
    // and only the next write says why it takes no more.
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

bool IsTempFileOf(const QString& name, const QString& target) {
    if (name.size() != target.size() + TempMarkLength + TempSuffixLength ||
        !name.startsWith(target) ||
        QStringView(name).mid(target.size(), TempMarkLength) != QLatin1String(TempMark))
        return false;
    for (qsizetype i = target.size() + TempMarkLength; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c == 0 || c > 0x7f || !std::strchr(TempAlphabet, static_cast<char>(c)))
            return false;
    }
    return true;
}

void CheckTarget(const QString& fileName, SavedFileKind kind) {
    struct stat existing {};
    CheckExisting(fileName, TargetOf(fileName, kind), kind, existing);
}

void RemoveLeftoverTempFiles(const QString& fileName, int olderThanSeconds) {
    if (fileName.isEmpty())
        return;
    const QFileInfo target(fileName);
    const QString name = target.fileName();
    const QDir folder = target.absoluteDir();
    const std::time_t now = std::time(nullptr);
    const QStringList entries =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (!IsTempFileOf(entry, name))
            continue;
        // Regular files of this user alone: a folder or a link of that name is not ours.
        const QByteArray path = QFile::encodeName(folder.filePath(entry));
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid() && now - info.st_mtime >= olderThanSeconds)
            ::unlink(path.constData());
    }
}

void PendingFile::Fail(const char* verb, const QString& reason) const {
    Refuse(kind_, verb, fileName_, reason);
}

PendingFile::PendingFile(const QString& fileName, const QByteArray& bytes, SavedFileKind kind)
    : fileName_(fileName), target_(TargetOf(fileName, kind)), kind_(kind) {
    const QString target = QFile::decodeName(target_);
    struct stat existing {};
    const bool keepMode =
        CheckExisting(fileName, target_, kind, existing) && S_ISREG(existing.st_mode);

    // The report file is the program's own; the user's files get the usual permissions.
    const mode_t mode = kind == SavedFileKind::ReportFile ? 0600 : 0666;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp_ = QFile::encodeName(TempFileName(target));
        fd = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        temp_.clear();
        Fail("create", SystemReason(error));
    }

    // From here a failure takes the temporary file away again.
    const auto failWith = [&](int error) {
        ::close(fd);
        ::unlink(temp_.constData());
        temp_.clear();
        Fail("write", SystemReason(error));
    };
    if (keepMode && ::fchmod(fd, existing.st_mode & 07777) != 0)
        failWith(errno);
    if (const int error = WriteAll(fd, bytes))
        failWith(error);
    // On the disk before it takes the name: a crash after the rename then finds the whole
    // new file, never an empty one.
    if (::fsync(fd) != 0)
        failWith(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp_.constData());
        temp_.clear();
        Fail("write", SystemReason(error));
    }
}

PendingFile::~PendingFile() {
    if (!committed_ && !temp_.isEmpty())
        ::unlink(temp_.constData());
}

void PendingFile::Commit() {
    // rename() replaces a link at the target rather than the file it points to.
    if (std::rename(temp_.constData(), target_.constData()) != 0)
        Fail("replace", SystemReason(errno));
    committed_ = true;
    FlushFolderOf(target_);
    // What a write of the same target that was cut short left, once no save can be going on.
    RemoveLeftoverTempFiles(fileName_, StaleTempFileSeconds);
}

void SaveWholeFile(const QString& fileName, const QByteArray& bytes, SavedFileKind kind) {
    PendingFile file(fileName, bytes, kind);
    file.Commit();
}

void SaveAllOrNone(const std::vector<std::pair<QString, QByteArray>>& files) {
    std::set<QString> targets;
    for (const auto& [fileName, bytes] : files)
        if (!fileName.isEmpty() && !targets.insert(QFileInfo(fileName).absoluteFilePath()).second)
            throw ReportError(QStringLiteral("Cannot write file \"%1\": it is named twice")
                                  .arg(fileName)
                                  .toStdString());
    std::vector<std::unique_ptr<PendingFile>> pending;
    for (const auto& [fileName, bytes] : files)
        pending.push_back(std::make_unique<PendingFile>(fileName, bytes));
    for (auto& file : pending)
        file->Commit();
}

} // namespace reporting
