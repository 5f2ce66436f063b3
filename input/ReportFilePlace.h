#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the input dialog's report file "Quimbly.TMP" lies. Started from a terminal in a folder
// it may write, the program keeps it in the working folder, as it always has. Started from
// the desktop (whose working folder is the home folder, or "/"), or in a folder that cannot
// hold it, the program keeps it in the user's cache folder instead: never a stray file in
// the home folder, never a Calculate that fails for want of a writable folder.

#include <QString>

namespace input {

// The bare name of the report file.
inline constexpr char ReportFileBareName[] = "Quimbly.TMP";

// The environment variable the desktop entry sets when it starts the program.
inline constexpr char DesktopLaunchVariable[] = "QUIMBLY_DESKTOP_LAUNCH";

// The report file's path: the bare name, or the name in the cache folder (made when missing).
QString ReportFilePath();

} // namespace input
