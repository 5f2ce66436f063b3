#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the program writes (the report file, a PDF of a report, a table of figures, a
// chart, a plan, the settings) goes through one routine, with one policy:
// - the new contents go to a temporary file beside the target ("NAME.quimbly-XXXXXX"), written
//   whole and flushed to the disk before they take the name, so an error or a crash never
//   leaves half a file under the name, and a file already there stays as it was; a temporary
//   file that a crash or a kill left is removed by the next save of the same target once it
//   is a minute old (an older one cannot be another save still going on);
// - a symbolic link at the target is replaced by the new file, never followed: a link planted
//   in a shared folder cannot redirect the write to a file outside it;
// - the target must be a regular file or absent: a folder, a device, a FIFO or a socket is an
//   error naming it, and is left alone; in the system's folders of devices and processes
//   (/dev, /proc) a link is such an error too (/dev/stdout, /proc/self/fd/1: a stream of the
//   program, never a file to replace);
// - an existing file keeps its permissions; a file whose permissions forbid writing is not
//   replaced;
// - errors name the file and the system's reason.

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace reporting {

// Names the kind of file in messages: "Cannot write file "NAME": REASON" for the user's
// files, "Cannot create report file "NAME": REASON" for the report file.
enum class SavedFileKind { UserFile, ReportFile };

// A file written beside its target and not yet in place. Commit() gives it the target's
// name; until then (and when the object goes away uncommitted) the target is untouched and
// the temporary file is removed again.
class PendingFile {
public:
    // Checks the target and writes `bytes` to the temporary file; throws ReportError.
    PendingFile(const QString& fileName, const QByteArray& bytes,
                SavedFileKind kind = SavedFileKind::UserFile);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Puts the new file in place of the target; throws ReportError.
    void Commit();

private:
    [[noreturn]] void Fail(const char* verb, const QString& reason) const;

    QString fileName_;
    QByteArray target_; // the target's absolute path, encoded for the system
    QByteArray temp_;
    SavedFileKind kind_;
    bool committed_ = false;
};

// Writes one file whole (see above); throws ReportError naming the file and the reason, e.g.
// "Cannot write file "NAME": No space left on device".
void SaveWholeFile(const QString& fileName, const QByteArray& bytes,
                   SavedFileKind kind = SavedFileKind::UserFile);

// Several files, all written or none: every target is checked and every temporary file
// written before any of them takes its name. The same file named twice is refused.
void SaveAllOrNone(const std::vector<std::pair<QString, QByteArray>>& files);

// Checks the target as a write would before it writes anything (above); throws ReportError
// with the message that write would give. For a caller that checks its files before its work.
void CheckTarget(const QString& fileName, SavedFileKind kind = SavedFileKind::UserFile);

// Writes every byte of `bytes` to the open descriptor `fd`; returns 0, or the system's error
// number when it could not (a short write is retried; the next write says why it stopped).
int WriteAll(int fd, const QByteArray& bytes);

// Whether `name` (a bare file name) is a temporary file that a write of `target` (a bare
// file name) made: a leftover of an interrupted write.
bool IsTempFileOf(const QString& name, const QString& target);

// How old a leftover temporary file must be before a save of its target removes it.
inline constexpr int StaleTempFileSeconds = 60;

// Removes the temporary files that interrupted writes of `fileName` left in its folder and
// that were last written at least `olderThanSeconds` ago: regular files of this user named
// exactly as a write names them, nothing else. A file that cannot be removed stays, and
// nobody is told.
void RemoveLeftoverTempFiles(const QString& fileName, int olderThanSeconds = 0);

} // namespace reporting
