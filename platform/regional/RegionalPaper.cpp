// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/regional/RegionalPaper.h"

#include <clocale>
#include <cstdint>
#include <cstring>
#include <langinfo.h>

namespace regional {

namespace {

std::optional<PaperMillimetres>& chosen() {
    static std::optional<PaperMillimetres> paper;
    return paper;
}

bool NamesNoRegion(const char* locale) {
    return !locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0 ||
           std::strncmp(locale, "C.", 2) == 0;
}

// LC_PAPER's measures are numbers, which the C library hands back in place of the pointer.
int PaperMeasure(nl_item item) {
    return static_cast<int>(
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(nl_langinfo(item))));
}

} // namespace

PaperMillimetres LocalePaper() {
    if (NamesNoRegion(std::setlocale(LC_PAPER, nullptr)))
        return LetterPaper;
    const PaperMillimetres paper{PaperMeasure(_NL_PAPER_WIDTH), PaperMeasure(_NL_PAPER_HEIGHT)};
    // A locale without a sensible paper of its own.
    if (paper.Width < 50 || paper.Height < 50 || paper.Width > 2000 || paper.Height > 2000)
        return LetterPaper;
    return paper;
}

PaperMillimetres RegionalPaper() {
    return chosen() ? *chosen() : LocalePaper();
}

void SetRegionalPaper(std::optional<PaperMillimetres> paper) {
    chosen() = paper;
}

} // namespace regional
