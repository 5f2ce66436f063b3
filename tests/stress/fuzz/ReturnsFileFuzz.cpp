// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the returns file reader: any bytes must either read as a table that keeps
// every promise of the reader, or raise a ReturnsFileError whose message is short and free of
// control characters; never a crash, a leak, a hang or undefined behaviour.

#include "stress/ReturnsFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void Check(bool promise) {
    if (!promise)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the years needed, the rest is the file.
    if (size == 0)
        return 0;
    const int yearsNeeded = data[0] % 8;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        const stress::ReturnsTable table = stress::ReadReturns(in, yearsNeeded);
        Check(!table.years.empty() && table.years.size() <= stress::MaxReturnsYears);
        Check(!table.hasCape || table.stocksAndBonds);
        Check(table.years.size() >= static_cast<std::size_t>(yearsNeeded));
        for (std::size_t k = 0; k < table.years.size(); ++k) {
            const stress::ReturnsYear& year = table.years[k];
            Check(std::isfinite(year.returnPercent) && std::isfinite(year.inflationPercent));
            Check(year.returnPercent > -100 && year.returnPercent <= stress::MaxReturnsPercent);
            Check(year.inflationPercent > -100 &&
                  year.inflationPercent <= stress::MaxReturnsPercent);
            // A CAPE only in a table with that column, and then above 0 and finite.
            Check(!year.cape || (table.hasCape && std::isfinite(*year.cape) && *year.cape > 0));
            if (k > 0)
                Check(std::int64_t{year.year} == std::int64_t{table.years[k - 1].year} + 1);
        }
        const stress::ReturnsMeans means = stress::Means(table);
        Check(std::isfinite(means.returnPercent) && std::isfinite(means.inflationPercent));
    } catch (const stress::ReturnsFileError& e) {
        const std::string message = e.what();
        // A quoted field is cut to a short piece: the message stays a line of text.
        Check(message.size() <= 160);
        for (const char c : message)
            Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
    return 0;
}
