#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Historical returns: a text file of "year,return,inflation" lines, rates in percent written
// in the C locale's notation, years consecutive and rising. The first line may be a header;
// blank lines are skipped.

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace stress {

struct ReturnsYear {
    int year = 0;
    double returnPercent = 0;
    double inflationPercent = 0;
    bool operator==(const ReturnsYear&) const = default;
};

struct ReturnsTable {
    std::vector<ReturnsYear> years;
    std::string name; // the file's name, for captions
    bool operator==(const ReturnsTable&) const = default;
};

// A fault in a returns file, at a line (from 1).
class ReturnsFileError : public std::runtime_error {
public:
    ReturnsFileError(int line, const std::string& what);
    int line() const { return line_; }

private:
    int line_;
};

// Reads the lines of `in`. `yearsNeeded` is N: a file with fewer complete years is refused.
ReturnsTable ReadReturns(std::istream& in, int yearsNeeded);

// Reads a file; a file that cannot be opened is a ReturnsFileError at line 0.
ReturnsTable ReadReturnsFile(const std::string& fileName, int yearsNeeded);

} // namespace stress
