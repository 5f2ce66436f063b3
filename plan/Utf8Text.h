#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 text as a QString with every character kept. QString::fromUtf8 (and fromStdString) take
// a U+FEFF at the very start for a byte order mark and drop it, so a name or a path that begins
// with one would lose it unseen on its way from a plan to the window.

#include <QString>

#include <string_view>

namespace plan {

QString Utf8Text(std::string_view utf8);

} // namespace plan
