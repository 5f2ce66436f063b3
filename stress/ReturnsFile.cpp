// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/ReturnsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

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

// A field as a message quotes it: at most a short piece of it, with control characters
// written as escapes, so a hostile file cannot flood or garble the message.
std::string Quoted(const std::string& field) {
    constexpr std::size_t Shown = 24;
    std::size_t length = std::min(field.size(), Shown);
    // Not in the middle of a UTF-8 sequence.
    while (length < field.size() && length > 0 &&
           (static_cast<unsigned char>(field[length]) & 0xC0) == 0x80)
        --length;
    std::string quoted = "\"";
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    if (length < field.size())
        quoted += "...";
    return quoted + "\"";
}

// The next line of `in`, without its line end; false at the end. A line longer than
// MaxReturnsLineLength, or more bytes in all than MaxReturnsFileBytes, is refused before it is
// taken in.
bool NextLine(std::streambuf& in, std::string& line, int lineNumber, std::int64_t& bytesRead) {
    line.clear();
    for (;;) {
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof())
            return !line.empty();
        if (++bytesRead > MaxReturnsFileBytes)
            throw ReturnsFileError(lineNumber, "the file is larger than " +
                                                   std::to_string(MaxReturnsFileBytes >> 20) +
                                                   " MiB");
        if (c == '\n')
            return true;
        if (line.size() >= MaxReturnsLineLength)
            throw ReturnsFileError(lineNumber, "the line is longer than " +
                                                   std::to_string(MaxReturnsLineLength) +
                                                   " characters");
        line.push_back(static_cast<char>(c));
    }
}

} // namespace

ReturnsFileError::ReturnsFileError(int line, const std::string& what)
    : std::runtime_error(line > 0 ? "Line " + std::to_string(line) + ": " + what : what),
      line_(line) {}

ReturnsTable ReadReturns(std::istream& in, int yearsNeeded) {
    ReturnsTable table;
    std::string line;
    int lineNumber = 0;
    std::int64_t bytesRead = 0;
    std::streambuf* buffer = in.rdbuf();
    while (buffer && NextLine(*buffer, line, lineNumber + 1, bytesRead)) {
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
        // In 64 bits: the year after the largest int is not the smallest.
        if (!table.years.empty() &&
            std::int64_t{row.year} != std::int64_t{table.years.back().year} + 1)
            throw ReturnsFileError(lineNumber, "year " + std::to_string(row.year) +
                                                   " does not follow " +
                                                   std::to_string(table.years.back().year));
        if (row.returnPercent <= -100)
            throw ReturnsFileError(lineNumber, "a return of -100 % or less leaves nothing");
        if (row.inflationPercent <= -100)
            throw ReturnsFileError(lineNumber, "an inflation of -100 % or less is not possible");
        // Beyond these, thirty years of growth or prices leave the range of the amounts.
        if (row.returnPercent > MaxReturnsPercent)
            throw ReturnsFileError(lineNumber, "a return above " +
                                                   std::to_string(int(MaxReturnsPercent)) +
                                                   " % a year is not taken");
        if (row.inflationPercent > MaxReturnsPercent)
            throw ReturnsFileError(lineNumber, "an inflation above " +
                                                   std::to_string(int(MaxReturnsPercent)) +
                                                   " % a year is not taken");
        if (table.years.size() >= MaxReturnsYears)
            throw ReturnsFileError(lineNumber, "the file has more than " +
                                                   std::to_string(MaxReturnsYears) +
                                                   " years of returns");
        table.years.push_back(row);
    }
    if (!buffer || in.bad())
        throw ReturnsFileError(lineNumber, "the file could not be read to its end");
    if (table.years.size() < static_cast<std::size_t>(yearsNeeded < 1 ? 1 : yearsNeeded))
        throw ReturnsFileError(
            lineNumber, "the file ends with " + std::to_string(table.years.size()) +
                            " years of returns; " + std::to_string(yearsNeeded) + " are needed");
    return table;
}

ReturnsMeans Means(const ReturnsTable& table) {
    ReturnsMeans means;
    if (table.years.empty())
        return means;
    long double returns = 0, inflation = 0;
    for (const ReturnsYear& year : table.years) {
        returns += year.returnPercent;
        inflation += year.inflationPercent;
    }
    const auto n = static_cast<long double>(table.years.size());
    means.returnPercent = static_cast<double>(returns / n);
    means.inflationPercent = static_cast<double>(inflation / n);
    return means;
}

ReturnsTable ReadReturnsFile(const std::string& fileName, int yearsNeeded) {
    // Not blocking on a FIFO, and only a regular file: a device could be read without end.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw ReturnsFileError(0, std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw ReturnsFileError(0, std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        throw ReturnsFileError(0, "it is a folder, not a file");
    if (!S_ISREG(info.st_mode))
        throw ReturnsFileError(0, "it is not a regular file");
    if (info.st_size > MaxReturnsFileBytes)
        throw ReturnsFileError(0, "the file is larger than " +
                                      std::to_string(MaxReturnsFileBytes >> 20) + " MiB");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ReturnsFileError(0, std::strerror(errno));
        if (n == 0)
            break;
        // A file that grows while it is read is still bounded.
        if (static_cast<std::int64_t>(bytes.size()) + n > MaxReturnsFileBytes)
            throw ReturnsFileError(0, "the file is larger than " +
                                          std::to_string(MaxReturnsFileBytes >> 20) + " MiB");
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    std::istringstream in(std::move(bytes));
    ReturnsTable table = ReadReturns(in, yearsNeeded);
    table.name = fileName;
    return table;
}

} // namespace stress
