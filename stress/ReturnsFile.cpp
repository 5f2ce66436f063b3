// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/ReturnsFile.h"

#include "platform/files/BoundedFile.h"
#include "stress/QuotedText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace stress {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The comma-separated fields of a line, trimmed; at most five are kept, and `count` says how
// many there were.
struct LineFields {
    std::array<std::string_view, 5> field;
    std::size_t count = 0;
};

// A line without a comma gives one field, an empty line one empty field; `count` keeps rising past
// five, so a line of seven fields reports 7 and the caller rejects it.
LineFields Fields(std::string_view line) {
    LineFields fields;
    std::size_t start = 0;
    for (;;) {
        const auto comma = line.find(',', start);
        if (fields.count < fields.field.size())
            fields.field[fields.count] = Trimmed(line.substr(start, comma - start));
        ++fields.count;
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

// A finite number in the C locale's notation, the whole field.
bool ParseNumber(std::string_view field, double& value) {
    const char* begin = field.data();
    const char* end = field.data() + field.size();
    // std::from_chars takes no leading '+', so it is skipped here; a lone "+" then leaves an empty
    // range, which from_chars rejects.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // `ptr == end` rejects trailing text such as "5%"; from_chars accepts "inf" and "nan", which
    // isfinite turns away; "1e999" fails with out of range.
    return !field.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ParseYear(std::string_view field, int& year) {
    const char* end = field.data() + field.size();
    // Unlike ParseNumber, a '+' is not taken here; negative years are, and values beyond int fail.
    const auto [ptr, ec] = std::from_chars(field.data(), end, year);
    return !field.empty() && ec == std::errc() && ptr == end;
}

// What a line of `columns` fields holds, in the words of the messages.
const char* ColumnsWords(std::size_t columns) {
    // Only called once `columns` is fixed at 3, 4 or 5, so the default stands for 5.
    switch (columns) {
    case 3:
        return "year,return,inflation";
    case 4:
        return "year,stocks,bonds,inflation";
    default:
        return "year,stocks,bonds,inflation,cape";
    }
}

[[noreturn]] void FileTooLarge() {
    throw ReturnsFileError(0, "the file is larger than " +
                                  std::to_string(MaxReturnsFileBytes >> 20) + " MiB");
}

} // namespace

ReturnsFileError::ReturnsFileError(int line, const std::string& what)
    : std::runtime_error(line > 0 ? "Line " + std::to_string(line) + ": " + what : what),
      line_(line) {}

// The rows of a returns file's text.
ReturnsTable ParseReturns(std::string_view text, int yearsNeeded) {
    ReturnsTable table;
    int lineNumber = 0;
    std::size_t columns = 0; // of the first line of figures
    bool headerSeen = false;
    // A last line with no newline is still read, and a final newline makes no extra empty line,
    // since `start` then equals the size.
    for (std::size_t start = 0; start < text.size();) {
        ++lineNumber;
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // The raw length is checked, before the BOM and a trailing '\r' are taken off.
        if (line.size() > MaxReturnsLineLength)
            throw ReturnsFileError(lineNumber, "the line is longer than " +
                                                   std::to_string(MaxReturnsLineLength) +
                                                   " characters");
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        // Takes CRLF line ends as well as LF ones.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string_view trimmed = Trimmed(line);
        // Blank and '#' lines are skipped but still counted, so the numbers in messages match the
        // file's own lines.
        if (trimmed.empty() || trimmed.front() == '#')
            continue;
        const LineFields fields = Fields(line);
        const bool first = columns == 0;
        const bool knownColumns = fields.count >= 3 && fields.count <= 5;
        // Only the first line that is not skipped, and has 3 to 5 fields, may be a header;
        // `headerSeen` allows just one, so a second non-numeric line falls through and fails as a
        // year. "year,return,inflation" is skipped, while "1928,43.8,-1.2" is read as figures.
        if (first && !headerSeen && knownColumns) {
            // A header before the first line of figures: its first field is not a number.
            double ignored;
            headerSeen = true;
            if (!ParseNumber(fields.field[0], ignored))
                continue;
        }
        if (first) {
            if (!knownColumns)
                throw ReturnsFileError(lineNumber, "expected year,return,inflation, "
                                                   "year,stocks,bonds,inflation or "
                                                   "year,stocks,bonds,inflation,cape");
            // The first line of figures fixes the layout for the whole file; 4 or 5 columns mean
            // stocks and bonds.
            columns = fields.count;
            table.stocksAndBonds = columns >= 4;
            table.hasCape = columns == 5;
        }
        if (fields.count != columns)
            throw ReturnsFileError(lineNumber, std::string("expected ") + ColumnsWords(columns));
        ReturnsYear row;
        if (!ParseYear(fields.field[0], row.year))
            throw ReturnsFileError(lineNumber, Quoted(fields.field[0]) + " is not a year");
        double* const figures[] = {&row.returnPercent, &row.bondsPercent, &row.inflationPercent};
        // Column 0 is the year, so 0 here means "no such column": with 3 columns bonds is skipped
        // and inflation is column 2; "1930,-25,5,-6" gives a return of -25, bonds 5 and inflation
        // -6.
        const std::size_t rate = 1, bonds = columns >= 4 ? 2 : 0, inflation = columns >= 4 ? 3 : 2;
        for (const auto& [column, target] :
             {std::pair{rate, figures[0]}, std::pair{bonds, figures[1]},
              std::pair{inflation, figures[2]}})
            if (column != 0 && !ParseNumber(fields.field[column], *target))
                throw ReturnsFileError(lineNumber,
                                       Quoted(fields.field[column]) + " is not a number");
        // An empty CAPE is one not known for that year.
        if (columns == 5 && !fields.field[4].empty()) {
            double cape;
            if (!ParseNumber(fields.field[4], cape))
                throw ReturnsFileError(lineNumber, Quoted(fields.field[4]) + " is not a number");
            row.cape = cape;
        }
        // In 64 bits: the year after the largest int is not the smallest.
        if (!table.years.empty() &&
            std::int64_t{row.year} != std::int64_t{table.years.back().year} + 1)
            throw ReturnsFileError(lineNumber, "year " + std::to_string(row.year) +
                                                   " does not follow " +
                                                   std::to_string(table.years.back().year));
        // Bonds are checked only when the file has them, since with 3 columns `bondsPercent` was
        // never read.
        if (row.returnPercent <= -100 || (columns >= 4 && row.bondsPercent <= -100))
            throw ReturnsFileError(lineNumber, "a return of -100 % or less leaves nothing");
        if (row.inflationPercent <= -100)
            throw ReturnsFileError(lineNumber, "an inflation of -100 % or less is not possible");
        // Beyond these, thirty years of growth or prices leave the range of the amounts.
        if (row.returnPercent > MaxReturnsPercent || row.bondsPercent > MaxReturnsPercent)
            throw ReturnsFileError(lineNumber, "a return above " +
                                                   std::to_string(int(MaxReturnsPercent)) +
                                                   " % a year is not taken");
        if (row.inflationPercent > MaxReturnsPercent)
            throw ReturnsFileError(lineNumber, "an inflation above " +
                                                   std::to_string(int(MaxReturnsPercent)) +
                                                   " % a year is not taken");
        if (row.cape && !(*row.cape > 0))
            throw ReturnsFileError(lineNumber, "a CAPE of 0 or less is not possible");
        // Checked before the push, so the table never holds more than MaxReturnsYears rows.
        if (table.years.size() >= MaxReturnsYears)
            throw ReturnsFileError(lineNumber, "the file has more than " +
                                                   std::to_string(MaxReturnsYears) +
                                                   " years of returns");
        table.years.push_back(row);
    }
    // A `yearsNeeded` below 1 counts as 1, so a file of only headers, comments or blanks always
    // fails; the line given is the last one counted.
    if (table.years.size() < static_cast<std::size_t>(yearsNeeded < 1 ? 1 : yearsNeeded))
        throw ReturnsFileError(
            lineNumber, "the file ends with " + std::to_string(table.years.size()) +
                            " years of returns; " + std::to_string(yearsNeeded) + " are needed");
    return table;
}

ReturnsTable ReadReturns(std::istream& in, int yearsNeeded) {
    // Taken in whole, but never more than a returns file may hold.
    std::string text;
    char chunk[65536];
    // The last short read sets failbit but leaves `gcount()` above zero, so its bytes are still
    // taken; the size is checked before appending, so `text` never passes the limit.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        if (static_cast<std::int64_t>(text.size()) + in.gcount() > MaxReturnsFileBytes)
            FileTooLarge();
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets only eof and fail; `bad()` marks a read that failed.
    if (in.bad())
        throw ReturnsFileError(0, "the file could not be read to its end");
    return ParseReturns(text, yearsNeeded);
}

// Plain averages of the return and inflation columns, in long double; bonds and CAPE are left out,
// and an empty table gives the means as they were made.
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
    std::string bytes;
    try {
        bytes = files::ReadBoundedFile(fileName, MaxReturnsFileBytes);
    } catch (const files::BoundedFileError& e) {
        // Errors from the bounded read, size included, come out as ReturnsFileError with no line
        // number.
        throw ReturnsFileError(0, e.what());
    }
    ReturnsTable table = ParseReturns(bytes, yearsNeeded);
    // The name is set only once the text has parsed.
    table.name = fileName;
    return table;
}

} // namespace stress
