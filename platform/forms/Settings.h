#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's settings: what the windows keep between sessions (the Stress Test window's
// last inputs and recent plans), in the user's configuration folder
// (~/.config/Quimbly/Quimbly.conf, under XDG_CONFIG_HOME when set).

#include <QSettings>

#include <memory>

namespace forms {

std::unique_ptr<QSettings> ProgramSettings();

} // namespace forms
