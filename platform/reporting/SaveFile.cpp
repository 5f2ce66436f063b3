// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/SaveFile.h"

#include "platform/reporting/ReportFile.h"

#include <QSaveFile>

namespace reporting {

void SaveWholeFile(const QString& fileName, const QByteArray& bytes) {
    const auto fail = [&fileName](const QString& reason) {
        throw ReportError(
            QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, reason).toStdString());
    };
    if (fileName.isEmpty())
        throw ReportError("No file name is given.");
    // Unbuffered, and written until all is out: a disk that fills up takes part of a write
    // without an error, and only the next write says why it takes no more. The temporary
    // file is removed when the writing ends early.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.errorString());
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            fail(file.errorString());
        done += written;
    }
    if (!file.commit())
        fail(file.errorString());
}

} // namespace reporting
