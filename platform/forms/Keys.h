#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The characters that keys type, as key-press handlers see them.

#include <QChar>

namespace forms::keys {

inline constexpr QChar Backspace{u'\x08'};
inline constexpr QChar Enter{u'\x0d'};
inline constexpr QChar Escape{u'\x1b'};

} // namespace forms::keys
