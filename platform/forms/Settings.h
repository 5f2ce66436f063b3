#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's settings: what the windows keep between sessions (the Stress Test window's
// last inputs and recent plans), a small JSON file in the user's configuration folder
// (~/.config/Quimbly/settings.json, under XDG_CONFIG_HOME when set):
//
//     {
//         "format": "quimbly-settings",
//         "version": 1,
//         "StressTest/RecentPlans": ["/home/ann/retire60.qplan"],
//         ...
//     }
//
// The file is the user's like any other: it is read through the program's one bounded read
// (a regular file only, never waited on, at most MaxSettingsBytes) and written through the one
// safe-write routine (whole or not at all), both from here alone. Every change reads the file
// again and writes it whole, so two sessions' changes to different keys both stay.
//
// A settings file that cannot be used (a link, a folder, a device, a FIFO, one too large, one
// that is not this program's settings or is of a newer version) is told once, in the
// program's error box, and then left alone: the session goes on with the defaults, and
// nothing is written over what the program does not understand.

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QJsonObject;

namespace forms {

inline constexpr std::int64_t MaxSettingsBytes = std::int64_t{1} << 20;

class Settings {
public:
    // The settings in the file `fileName`; nothing is read until a value is asked for.
    explicit Settings(QString fileName);

    const QString& fileName() const { return fileName_; }

    // The value kept under `key`; an empty (undefined) value when there is none or the file
    // cannot be read.
    QJsonValue Value(const QString& key) const;
    // The text kept under `key`; empty when there is none.
    QString Text(const QString& key) const;
    // The texts of the list kept under `key`, in order; what is not a text is passed over.
    QStringList List(const QString& key) const;

    // Keeps each value under its key (an undefined value removes the key), in one write.
    void SetValues(const std::vector<std::pair<QString, QJsonValue>>& values);
    // Forgets every setting, as a first session finds them, and any problem told.
    void Clear();

    // Who is told of a problem with the file, once: by default the program's error box.
    using ProblemHandler = std::function<void(const QString& message)>;
    void SetProblemHandler(ProblemHandler handler);

private:
    // The values in the file: empty when there is no file; nothing when it cannot be used
    // (told).
    std::optional<QJsonObject> Read() const;
    void Write(const QJsonObject& values);
    void Tell(const QString& message) const;

    QString fileName_;
    ProblemHandler handler_;
    mutable bool told_ = false;
};

// The program's own settings, in the user's configuration folder.
Settings& ProgramSettings();

} // namespace forms
