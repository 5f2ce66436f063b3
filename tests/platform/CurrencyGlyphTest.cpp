// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "platform/reporting/ReportFonts.h"

#include <QFont>
#include <QGlyphRun>
#include <QProcess>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// One installed locale's name, paired with its currency symbol already converted to Unicode.
struct InstalledCurrency {
    std::string locale;
    QString symbol;
};

// The currency symbol of every locale installed on the machine, in Unicode.
std::vector<InstalledCurrency> installedCurrencies() {
    // Runs `locale -a` and waits for it; each output line names one locale. If the command cannot
    // run, nothing is read and the list comes back empty, which the test fails on.
    QProcess list;
    list.start(QStringLiteral("locale"), {QStringLiteral("-a")});
    list.waitForFinished();
    std::vector<InstalledCurrency> found;
    for (const QByteArray& line : list.readAllStandardOutput().split('\n')) {
        const std::string name = line.trimmed().toStdString();
        if (name.empty())
            continue;
        // A listed name that newlocale cannot open is skipped.
        locale_t loc = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
        if (!loc)
            continue;
        // uselocale switches only this thread. localeconv and nl_langinfo read that thread's
        // locale, so both reads sit between the switch and the switch back. The symbol is copied
        // into a std::string before switching, and the previous locale is restored before loc is
        // freed.
        const locale_t previous = uselocale(loc);
        std::string symbol = std::localeconv()->currency_symbol;
        const std::string codeset = nl_langinfo(CODESET);
        uselocale(previous);
        freelocale(loc);
        if (symbol.empty())
            continue;
        // Symbols in another codeset are converted to UTF-8. A locale whose codeset iconv cannot
        // open, or whose symbol fails to convert, is skipped.
        if (codeset != "UTF-8") {
            iconv_t cd = iconv_open("UTF-8", codeset.c_str());
            if (cd == reinterpret_cast<iconv_t>(-1))
                continue;
            // Room for four output bytes per input byte, the most one UTF-8 character takes, plus
            // four spare bytes. A two-byte symbol gets 12 bytes.
            std::string out(symbol.size() * 4 + 4, '\0');
            char* in = symbol.data();
            std::size_t inLeft = symbol.size();
            char* dst = out.data();
            std::size_t outLeft = out.size();
            const bool converted = iconv(cd, &in, &inLeft, &dst, &outLeft) != std::size_t(-1);
            iconv_close(cd);
            if (!converted)
                continue;
            // outLeft is the unused tail of the buffer, so trimming it leaves exactly the
            // converted bytes.
            out.resize(out.size() - outLeft);
            symbol = out;
        }
        found.push_back({name, QString::fromStdString(symbol)});
    }
    return found;
}

// Whether every character of `text` is drawn with a glyph of some font (the font itself or
// one fontconfig falls back to), never the empty box of a missing glyph.
bool drawnWithRealGlyphs(const QString& text, const QFont& font) {
    // Laying the text out on one line makes glyphRuns reflect any font fallback, not just the
    // requested font.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 index : run.glyphIndexes()) {
            // Glyph index 0 is a font's missing-glyph box, so one such glyph fails the whole text.
            if (index == 0)
                return false;
            ++glyphs;
        }
    }
    // Empty text yields no glyphs and counts as not drawn.
    return glyphs > 0;
}

TEST(CurrencyGlyphTest, EveryInstalledLocalesSymbolHasARealGlyphInTheFieldAndReportFonts) {
    forms::Application::Initialize();
    const std::vector<InstalledCurrency> currencies = installedCurrencies();
    ASSERT_FALSE(currencies.empty()) << "no locale with a currency symbol is installed";
    // The field font and two report fonts, one bold and one not, are each checked against every
    // symbol.
    const QFont fields = entry::NumericField().font();
    const QFont reportText = reporting::ReferenceFont(QStringLiteral("Arial"), 12, true);
    const QFont reportRows = reporting::ReferenceFont(QStringLiteral("Courier New"), 12, false);
    for (const auto& c : currencies) {
        EXPECT_TRUE(drawnWithRealGlyphs(c.symbol, fields)) << c.locale << " in the fields";
        EXPECT_TRUE(drawnWithRealGlyphs(c.symbol, reportText)) << c.locale << " in the report";
        EXPECT_TRUE(drawnWithRealGlyphs(c.symbol, reportRows)) << c.locale << " in the rows";
    }
}

} // namespace
