#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Historical returns: a text file of "year,return,inflation" lines (one asset), or of
// "year,stocks,bonds,inflation" lines (a stock/bond mix), rates in percent written in the C
// locale's notation, years consecutive and rising. The stock/bond form may have a fifth column,
// "year,stocks,bonds,inflation,cape" (the built-in history's form): the market's cyclically
// adjusted price/earnings ratio at the start of the year, a number above 0, or empty where it
// is not known. Every line has the columns of the first line of figures. A header may come
// before the first line of figures; blank lines and lines starting with "#" are skipped.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace stress {

struct ReturnsYear {
    int year = 0;
    double returnPercent = 0; // the one asset's return, or the stocks' of a stock/bond table
    double inflationPercent = 0;
    double bondsPercent = 0; // a stock/bond table's bonds
    // The CAPE at the start of the year, of a table with that column; none where not known.
    std::optional<double> cape{};
    bool operator==(const ReturnsYear&) const = default;
};

struct ReturnsTable {
    std::vector<ReturnsYear> years;
    std::string name;            // the file's name, for captions
    bool stocksAndBonds = false; // four columns or more: year,stocks,bonds,inflation
    bool hasCape = false;        // five columns: year,stocks,bonds,inflation,cape
    bool operator==(const ReturnsTable&) const = default;
};

// What a returns file may hold. More years than the paths' own cap would give more paths than
// the model takes; a longer line or a larger file is not a returns file.
inline constexpr std::size_t MaxReturnsYears = 1000000;
inline constexpr std::size_t MaxReturnsLineLength = 1000;
inline constexpr std::int64_t MaxReturnsFileBytes = std::int64_t{64} << 20;
// The largest yearly return or inflation, in percent.
inline constexpr double MaxReturnsPercent = 1000;

// A fault in a returns file, at a line (from 1).
class ReturnsFileError : public std::runtime_error {
public:
    ReturnsFileError(int line, const std::string& what);
    int line() const { return line_; }

private:
    int line_;
};

// The table's mean yearly return and inflation (arithmetic means, percent): shown beside the
// table so a file written in fractions (0.07 for 7 %) is seen for what it says.
struct ReturnsMeans {
    double returnPercent = 0;
    double inflationPercent = 0;
};
ReturnsMeans Means(const ReturnsTable& table);

// Reads the text of a returns file; `yearsNeeded` as for ReadReturns.
ReturnsTable ParseReturns(std::string_view text, int yearsNeeded);

// Reads the lines of `in`. `yearsNeeded` is N: a file with fewer complete years is refused.
ReturnsTable ReadReturns(std::istream& in, int yearsNeeded);

// Reads a file. One that cannot be opened, or is not a regular file, is a ReturnsFileError at
// line 0 whose message gives the reason alone (the caller names the file).
ReturnsTable ReadReturnsFile(const std::string& fileName, int yearsNeeded);

} // namespace stress
