#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The paper of the regional settings: what a page is made on when no printer says otherwise.
// Read from the process locale's LC_PAPER, which gives it in whole millimetres (A4 is 210 x
// 297, Letter 216 x 279). The C/POSIX locale names no region: as for money, it counts as the
// United States, so Letter, although the C library gives it A4.
//
// Plain C++ with no Qt.

#include <optional>

namespace regional {

struct PaperMillimetres {
    int Width = 216; // Letter
    int Height = 279;
    bool operator==(const PaperMillimetres&) const = default;
};

inline constexpr PaperMillimetres LetterPaper{216, 279};
inline constexpr PaperMillimetres A4Paper{210, 297};

// The paper of the locale now in force for LC_PAPER.
PaperMillimetres LocalePaper();

// The paper in force: the locale's, unless tests have set one.
PaperMillimetres RegionalPaper();
void SetRegionalPaper(std::optional<PaperMillimetres> paper);

} // namespace regional
