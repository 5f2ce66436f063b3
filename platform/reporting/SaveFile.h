#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Files handed to the user (a PDF of a report, a table of figures): written whole or not at
// all, so that an error never leaves half a file under the name the user chose, nor spoils a
// file that was there before.

#include <QByteArray>
#include <QString>

namespace reporting {

// Writes `bytes` to a temporary file beside `fileName` and puts it in place of `fileName`
// only when all of it was written and flushed to disk. Throws ReportError naming the file
// and the system's reason ("Cannot write file "NAME": No space left on device") when the
// file cannot be created, written or put in place; nothing is then left behind and a file
// already there stays as it was.
void SaveWholeFile(const QString& fileName, const QByteArray& bytes);

} // namespace reporting
