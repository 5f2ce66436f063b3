// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/Utf8Text.h"

namespace plan {

QString Utf8Text(std::string_view utf8) {
    constexpr std::string_view Mark = "\xEF\xBB\xBF"; // U+FEFF in UTF-8
    // Each leading one in turn would be taken for the mark once those before it are gone.
    qsizetype marks = 0;
    while (utf8.substr(0, Mark.size()) == Mark) {
        utf8.remove_prefix(Mark.size());
        ++marks;
    }
    return QString(marks, QChar(0xFEFF)) +
           QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace plan
