// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/TableRows.h"

#include <algorithm>
#include <stdexcept>

namespace stress {

std::vector<std::int32_t> SpanStarts(const ReturnsTable& table, bool needCape, int span) {
    std::vector<std::int32_t> starts;
    if (span < 1)
        return starts;
    // The usable rows in a row up to each row: a span ends at every row where they reach it.
    std::int64_t run = 0;
    for (std::size_t row = 0; row < table.years.size(); ++row) {
        run = !needCape || table.years[row].cape ? run + 1 : 0;
        if (run >= span)
            starts.push_back(static_cast<std::int32_t>(static_cast<std::int64_t>(row) - span + 1));
    }
    return starts;
}

std::int64_t LongestSpan(const ReturnsTable& table, bool needCape) {
    std::int64_t run = 0;
    std::int64_t longest = 0;
    for (const ReturnsYear& year : table.years) {
        run = !needCape || year.cape ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

UniformIndex::UniformIndex(std::uint64_t n) : n_(n) {
    if (n == 0)
        throw std::invalid_argument("there is nothing to draw from");
    // 2^64 - n is 2^64 mod n away from a multiple of n.
    threshold_ = (0 - n) % n;
}

std::vector<std::int32_t> ResampledRows(std::uint64_t seed, std::uint64_t path,
                                        const std::vector<std::int32_t>& starts, int blockYears,
                                        int N) {
    const UniformIndex draw(starts.size());
    const std::uint64_t start = PathStart(seed, path);
    std::uint32_t drawn = 0;
    std::vector<std::int32_t> rows;
    rows.reserve(static_cast<std::size_t>(N));
    for (int k = 1; k <= N; ++k)
        rows.push_back((k - 1) % blockYears == 0
                           ? starts[static_cast<std::size_t>(draw.Next(start, drawn))]
                           : rows.back() + 1);
    return rows;
}

} // namespace stress
