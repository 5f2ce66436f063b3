#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Text from a file as a message quotes it, for the readers of returns files and plans.

#include <string>
#include <string_view>

namespace stress {

// At most a short piece of `text`, in double quotes, cut where a UTF-8 character begins and
// with control characters written as escapes, so a hostile file cannot flood or garble the
// message.
std::string Quoted(std::string_view text);

} // namespace stress
