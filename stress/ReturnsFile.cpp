// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/ReturnsFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

namespace stress {

namespace {

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto comma = line.find(',', start);
        fields.push_back(Trimmed(std::string_view(line).substr(start, comma - start)));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// A finite number in the C locale's notation, the whole field.
bool ParseNumber(const std::string& field, double& value) {
    const char* end = field.data() + field.size();
    const char* begin = field.data();
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    return !field.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ParseYear(const std::string& field, int& year) {
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, year);
    return !field.empty() && ec == std::errc() && ptr == end;
}

std::string Quoted(const std::string& field) {
    return "\"" + field + "\"";
}

} // namespace

ReturnsFileError::ReturnsFileError(int line, const std::string& what)
    : std::runtime_error(line > 0 ? "Line " + std::to_string(line) + ": " + what : what),
      line_(line) {}

ReturnsTable ReadReturns(std::istream& in, int yearsNeeded) {
    ReturnsTable table;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (lineNumber == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (Trimmed(line).empty())
            continue;
        const std::vector<std::string> fields = Fields(line);
        ReturnsYear row;
        const bool yearRead = fields.size() == 3 && ParseYear(fields[0], row.year);
        if (lineNumber == 1 && !yearRead && fields.size() == 3) {
            double ignored;
            if (!ParseNumber(fields[0], ignored))
                continue; // the header
        }
        if (fields.size() != 3)
            throw ReturnsFileError(lineNumber, "expected year,return,inflation");
        if (!yearRead)
            throw ReturnsFileError(lineNumber, Quoted(fields[0]) + " is not a year");
        if (!ParseNumber(fields[1], row.returnPercent))
            throw ReturnsFileError(lineNumber, Quoted(fields[1]) + " is not a number");
        if (!ParseNumber(fields[2], row.inflationPercent))
            throw ReturnsFileError(lineNumber, Quoted(fields[2]) + " is not a number");
        if (!table.years.empty() && row.year != table.years.back().year + 1)
            throw ReturnsFileError(lineNumber, "year " + std::to_string(row.year) +
                                                   " does not follow " +
                                                   std::to_string(table.years.back().year));
        if (row.returnPercent <= -100)
            throw ReturnsFileError(lineNumber, "a return of -100 % or less leaves nothing");
        if (row.inflationPercent <= -100)
            throw ReturnsFileError(lineNumber, "an inflation of -100 % or less is not possible");
        table.years.push_back(row);
    }
    if (in.bad())
        throw ReturnsFileError(lineNumber, "the file could not be read to its end");
    if (table.years.size() < static_cast<std::size_t>(yearsNeeded < 1 ? 1 : yearsNeeded))
        throw ReturnsFileError(
            lineNumber, "the file ends with " + std::to_string(table.years.size()) +
                            " years of returns; " + std::to_string(yearsNeeded) + " are needed");
    return table;
}

ReturnsTable ReadReturnsFile(const std::string& fileName, int yearsNeeded) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw ReturnsFileError(0, fileName + ": " + std::strerror(errno));
    ReturnsTable table = ReadReturns(in, yearsNeeded);
    table.name = fileName;
    return table;
}

} // namespace stress
