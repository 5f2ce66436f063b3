// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/QuotedText.h"

#include <algorithm>
#include <cstdio>

namespace stress {

std::string Quoted(std::string_view text) {
    constexpr std::size_t Shown = 24;
    // At most 24 bytes are shown; if the byte at the cut is a UTF-8 continuation byte (10xxxxxx),
    // the cut steps back until it lands where a character begins, so a three-byte character
    // starting at byte 23 is left out whole and `length` becomes 23.
    std::size_t length = std::min(text.size(), Shown);
    // Not in the middle of a UTF-8 sequence.
    while (length < text.size() && length > 0 &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::string quoted = "\"";
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Only C0 controls and DEL become \xHH escapes; bytes of 0x80 and above pass through, so
        // UTF-8 characters stay intact.
        if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    // The dots tell the reader the field went on beyond what is quoted.
    if (length < text.size())
        quoted += "...";
    return quoted + "\"";
}

} // namespace stress
