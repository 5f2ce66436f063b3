// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/Settings.h"

#include "platform/files/BoundedFile.h"
#include "platform/forms/Application.h"
#include "platform/reporting/ReportFile.h"
#include "platform/reporting/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace forms {

namespace {

const QString FormatKey = QStringLiteral("format");
const QString VersionKey = QStringLiteral("version");
// Read refuses any file whose "format" is not this text, and Write stamps it on every file it
// writes.
const QString FormatName = QStringLiteral("quimbly-settings");
// Read refuses any other version; a missing or non-numeric "version" reads as 0 through toInt and
// is refused as well.
constexpr int Version = 1;

// Why what lies at the settings file's name is no file to read or write; empty for a
// regular file.
QString NotAFile(mode_t mode) {
    // The mode comes from lstat, so a symbolic link is reported as a link rather than as the kind
    // of its target.
    if (S_ISREG(mode))
        return {};
    if (S_ISLNK(mode))
        return QStringLiteral("it is a symbolic link, not a file");
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a FIFO, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a regular file");
    return QStringLiteral("it is not a regular file");
}

} // namespace

// Only the name is stored; the default handler sends problems to the program's error box.
Settings::Settings(QString fileName)
    : fileName_(std::move(fileName)),
      handler_([](const QString& message) { Application::ShowErrorMessage(message); }) {}

void Settings::SetProblemHandler(ProblemHandler handler) {
    handler_ = std::move(handler);
}

// Once told_ is set, later problems reach no one until Clear resets it. It is mutable so that the
// const Read can report.
void Settings::Tell(const QString& message) const {
    if (told_)
        return;
    told_ = true;
    // An empty handler still marks the problem as told, so it silences the message altogether.
    if (handler_)
        handler_(message);
}

std::optional<QJsonObject> Settings::Read() const {
    const QByteArray path = QFile::encodeName(fileName_);
    // The lambda's nullopt converts to the optional object at each return that uses it.
    const auto cannot = [this](const QString& reason) {
        Tell(QStringLiteral("Cannot read the settings file \"%1\": %2. Quimbly goes on without "
                            "the settings it keeps there, and leaves the file as it is.")
                 .arg(fileName_, reason));
        return std::nullopt;
    };
    // What lies at the name, before anything opens it: a link is not followed, a FIFO or a
    // device not opened at all.
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        // A missing file is no problem: it reads as empty settings, the same as a first session.
        if (errno == ENOENT)
            return QJsonObject();
        return cannot(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (const QString notAFile = NotAFile(info.st_mode); !notAFile.isEmpty())
        return cannot(notAFile);
    QByteArray bytes;
    try {
        // The bounded read refuses links and anything over MaxSettingsBytes at the moment of
        // reading, in addition to the lstat check above.
        bytes = QByteArray::fromStdString(
            files::ReadBoundedFile(path.toStdString(), MaxSettingsBytes, files::Links::Refuse));
    } catch (const files::BoundedFileError& error) {
        return cannot(QString::fromStdString(error.what()));
    }
    // An empty file is no settings yet, as a missing one.
    if (bytes.trimmed().isEmpty())
        return QJsonObject();
    QJsonParseError error{};
    // On a parse error the document is null, and object() of a null or array document is empty, so
    // the format check fails for those as well.
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject values = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        values.value(FormatKey).toString() != FormatName)
        return cannot(QStringLiteral("it is not a settings file of Quimbly"));
    if (values.value(VersionKey).toInt() != Version)
        return cannot(QStringLiteral("a newer Quimbly wrote it"));
    return values;
}

void Settings::Write(const QJsonObject& values) {
    // The format and version keys are inserted after the caller's values, so they overwrite any
    // keys of the same names.
    QJsonObject file = values;
    file.insert(FormatKey, FormatName);
    file.insert(VersionKey, Version);
    try {
        const QByteArray bytes = QJsonDocument(file).toJson(QJsonDocument::Indented);
        // What could not be read again is not written.
        if (bytes.size() > MaxSettingsBytes)
            throw reporting::ReportError(
                QStringLiteral("Cannot write file \"%1\": the settings would be larger than %2 "
                               "MiB")
                    .arg(fileName_)
                    .arg(MaxSettingsBytes >> 20)
                    .toStdString());
        // mkpath creates a missing Quimbly folder under the configuration folder on the first
        // write.
        QDir().mkpath(QFileInfo(fileName_).absolutePath());
        reporting::SaveWholeFile(fileName_, bytes);
    } catch (const reporting::ReportError& error) {
        // Both the size check and SaveWholeFile report through ReportError, and both end up here
        // as one told problem.
        Tell(QStringLiteral("%1. The settings of this session are not kept.")
                 .arg(QString::fromUtf8(error.what())));
    }
}

// Every call reads the file again, so a value written by another session shows at once.
QJsonValue Settings::Value(const QString& key) const {
    const std::optional<QJsonObject> values = Read();
    // When the file cannot be used, the value is Undefined; toString then gives empty text and
    // toArray an empty list.
    return values ? values->value(key) : QJsonValue(QJsonValue::Undefined);
}

QString Settings::Text(const QString& key) const {
    return Value(key).toString();
}

QStringList Settings::List(const QString& key) const {
    QStringList texts;
    for (const QJsonValue& value : Value(key).toArray())
        if (value.isString())
            texts << value.toString();
    return texts;
}

void Settings::SetValues(const std::vector<std::pair<QString, QJsonValue>>& values) {
    // Reading afresh before each change keeps the keys another session has written since the last
    // read.
    std::optional<QJsonObject> kept = Read();
    if (!kept)
        return; // told: a file the program does not understand is left as it is
    for (const auto& [key, value] : values) {
        if (value.isUndefined())
            kept->remove(key);
        else
            kept->insert(key, value);
    }
    Write(*kept);
}

void Settings::Clear() {
    // told_ is set so that Read and Write stay silent during the clear; it is reset afterwards, so
    // the next use reports any problem once.
    told_ = true; // a file that cannot be cleared is told when it is next used
    // A file that cannot be used is not overwritten with empty settings.
    if (Read())
        Write(QJsonObject());
    told_ = false;
}

Settings& ProgramSettings() {
    // The function-local static is built on the first call, in the generic configuration location.
    static Settings settings(
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("Quimbly/settings.json")));
    return settings;
}

} // namespace forms
