// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/Settings.h"

namespace forms {

std::unique_ptr<QSettings> ProgramSettings() {
    // Named in full: the program sets no organisation, and the command line has no
    // application name of its own.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Quimbly"), QStringLiteral("Quimbly"));
}

} // namespace forms
