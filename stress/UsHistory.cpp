// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/UsHistory.h"

#include <string>

namespace stress {

const ReturnsTable& UsHistory() {
    // The function-local static is built once, even with concurrent first calls. Its name comes
    // from the first and last parsed years.
    static const ReturnsTable table = [] {
        ReturnsTable read = ParseReturns(UsHistoryCsv(), 1);
        read.name = "U.S. history " + std::to_string(read.years.front().year) + "-" +
                    std::to_string(read.years.back().year);
        return read;
    }();
    return table;
}

} // namespace stress
