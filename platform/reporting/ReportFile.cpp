// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/ReportFile.h"

#include "platform/reporting/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

// Layout of a report file, all numbers little-endian:
//
//   magic "QMBLYRPT", format version (u16)
//   title (text), copies (varint), paper width and height (f64, inches, portrait)
//   font count (varint), per font: name (text), size in points (f64), flags (u8, 1 = bold)
//   page count (varint), per page: item count (varint), per item:
//       font index (varint), x (f64), y (f64), text (text)
//
// A text is its UTF-8 length (varint) followed by the bytes. Fonts are listed once and
// referred to by index, which keeps a thousand-row report small.

namespace reporting {

namespace {

constexpr char Magic[8] = {'Q', 'M', 'B', 'L', 'Y', 'R', 'P', 'T'};
constexpr std::uint16_t FormatVersion = 1;

// Limits that no report of ours comes near; beyond them a file is damaged.
constexpr double MaxPaperInches = 1000;
constexpr double MaxPositionInches = 1e6;
constexpr double MaxFontPoints = 1000;
constexpr std::uint64_t MaxCopies = 9999;
constexpr std::size_t MaxPages = 1000000;
// The largest file read into memory at all.
constexpr qint64 MaxFileBytes = qint64(64) * 1024 * 1024;
// What a report may give the page renderer to draw, so that a page is drawn in well under a
// second and the whole report printed in seconds. A report of ours holds three fonts, a few
// hundred texts of a few dozen 12-point characters on a page and at most a few thousand in
// all. Characters are weighed by what drawing them costs: one of 12 points or less, drawn
// from the glyph cache at the usual zooms, counts once; a larger one may be drawn from its
// outline, at some hundred times the cost, and counts 125 times, or (points / 12)^2 times
// when that is more, for the area it may cover.
constexpr std::uint64_t MaxTextBytes = 4096; // in one text, UTF-8
constexpr std::size_t MaxFonts = 256;
constexpr std::size_t MaxItemsPerPage = 20000; // texts
constexpr double MaxWeightPerPage = 100000;    // characters, weighed
constexpr std::size_t MaxItemsPerReport = 200000;
constexpr double MaxWeightPerReport = 1000000;

// Smallest encodings, used to refuse counts that the bytes left cannot hold.
constexpr std::size_t MinFontBytes = 1 + 8 + 1;
constexpr std::size_t MinPageBytes = 1;
constexpr std::size_t MinItemBytes = 1 + 8 + 8 + 1;

class Writer {
public:
    void Bytes(const void* data, std::size_t size) {
        out_.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    void U8(std::uint8_t v) { out_.append(static_cast<char>(v)); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v & 0xff));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void VarUInt(std::uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<std::uint8_t>(v));
    }
    void F64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i)
            U8(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void Text(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        VarUInt(static_cast<std::uint64_t>(utf8.size()));
        out_.append(utf8);
    }
    QByteArray& Result() { return out_; }

private:
    QByteArray out_;
};

[[noreturn]] void Damaged(const char* what) {
    throw ReportError(
        QStringLiteral("Report file is damaged: %1.").arg(QLatin1String(what)).toStdString());
}

class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : p_(reinterpret_cast<const unsigned char*>(bytes.constData())), end_(p_ + bytes.size()) {}

    std::size_t Remaining() const { return static_cast<std::size_t>(end_ - p_); }
    bool AtEnd() const { return p_ == end_; }

    void Need(std::size_t n) const {
        if (Remaining() < n)
            Damaged("it ends too early");
    }
    std::uint8_t U8() {
        Need(1);
        return *p_++;
    }
    std::uint16_t U16() {
        Need(2);
        const std::uint16_t v = static_cast<std::uint16_t>(p_[0] | (p_[1] << 8));
        p_ += 2;
        return v;
    }
    std::uint64_t VarUInt() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t byte = U8();
            v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return v;
        }
        Damaged("a number is too long");
    }
    // A count of things that take at least `minBytes` each, checked against what is left.
    std::size_t Count(std::size_t minBytes, const char* what) {
        const std::uint64_t n = VarUInt();
        if (n > Remaining() / minBytes)
            Damaged(what);
        return static_cast<std::size_t>(n);
    }
    double F64() {
        Need(8);
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(p_[i]) << (8 * i);
        p_ += 8;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString Text() {
        const std::uint64_t n = VarUInt();
        if (n > Remaining())
            Damaged("it ends too early");
        if (n > MaxTextBytes)
            Damaged("a text is too long");
        // A byte order mark at the start of a text is part of the text, as written.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder.decode(QByteArrayView(p_, static_cast<qsizetype>(n)));
        if (decoder.hasError())
            Damaged("a text is not valid UTF-8");
        p_ += n;
        return text;
    }

private:
    const unsigned char* p_;
    const unsigned char* end_;
};

double Bounded(double v, double low, double high, const char* what) {
    if (!(v >= low && v <= high))
        Damaged(what);
    return v;
}

struct FontKey {
    QString Name;
    double Size;
    bool Bold;
    auto Tie() const { return std::tie(Name, Size, Bold); }
    bool operator<(const FontKey& o) const { return Tie() < o.Tie(); }
};

} // namespace

QByteArray EncodeReport(const ReportDocument& document) {
    // The font table, in order of first use.
    std::map<FontKey, std::uint64_t> fontIndex;
    std::vector<const TextItem*> fontOrder;
    std::size_t itemCount = 0;
    for (const ReportPage& page : document.Pages) {
        itemCount += page.Items.size();
        for (const TextItem& item : page.Items) {
            auto [it, added] = fontIndex.try_emplace(
                FontKey{item.FontName, item.FontSize, item.Bold}, fontOrder.size());
            if (added)
                fontOrder.push_back(&item);
        }
    }

    Writer w;
    w.Result().reserve(static_cast<qsizetype>(64 + itemCount * 32));
    w.Bytes(Magic, sizeof Magic);
    w.U16(FormatVersion);
    w.Text(document.Title);
    w.VarUInt(static_cast<std::uint64_t>(std::max(document.Copies, 1)));
    w.F64(document.PaperWidth);
    w.F64(document.PaperHeight);
    w.VarUInt(fontOrder.size());
    for (const TextItem* font : fontOrder) {
        w.Text(font->FontName);
        w.F64(font->FontSize);
        w.U8(font->Bold ? 1 : 0);
    }
    w.VarUInt(document.Pages.size());
    for (const ReportPage& page : document.Pages) {
        w.VarUInt(page.Items.size());
        for (const TextItem& item : page.Items) {
            w.VarUInt(fontIndex.find(FontKey{item.FontName, item.FontSize, item.Bold})->second);
            w.F64(item.X);
            w.F64(item.Y);
            w.Text(item.Text);
        }
    }
    return std::move(w.Result());
}

ReportDocument DecodeReport(const QByteArray& bytes) {
    if (bytes.size() < qsizetype(sizeof Magic) ||
        std::memcmp(bytes.constData(), Magic, sizeof Magic) != 0)
        throw ReportError("Unexpected header code found in report file.");
    Reader r(bytes);
    r.Need(sizeof Magic);
    for (std::size_t i = 0; i < sizeof Magic; ++i)
        r.U8();
    const std::uint16_t version = r.U16();
    if (version != FormatVersion)
        throw ReportError(
            QStringLiteral("Report file format %1 is not supported.").arg(version).toStdString());

    ReportDocument document;
    document.Title = r.Text();
    const std::uint64_t copies = r.VarUInt();
    if (copies < 1 || copies > MaxCopies)
        Damaged("the number of copies is out of range");
    document.Copies = static_cast<int>(copies);
    document.PaperWidth = Bounded(r.F64(), 1e-3, MaxPaperInches, "the paper size is out of range");
    document.PaperHeight = Bounded(r.F64(), 1e-3, MaxPaperInches, "the paper size is out of range");

    struct Font {
        QString Name;
        double Size;
        bool Bold;
    };
    const std::size_t fontCount = r.Count(MinFontBytes, "the font count exceeds the file");
    if (fontCount > MaxFonts)
        Damaged("it holds too many fonts");
    std::vector<Font> fonts(fontCount);
    for (Font& font : fonts) {
        font.Name = r.Text();
        font.Size = Bounded(r.F64(), 1e-3, MaxFontPoints, "a font size is out of range");
        const std::uint8_t flags = r.U8();
        if (flags > 1)
            Damaged("a font has unknown flags");
        font.Bold = flags == 1;
    }

    const std::size_t pageCount = r.Count(MinPageBytes, "the page count exceeds the file");
    if (pageCount == 0)
        Damaged("it holds no page");
    if (pageCount > MaxPages)
        Damaged("it holds too many pages");
    document.Pages.resize(pageCount);
    std::size_t reportItems = 0;
    double reportWeight = 0;
    for (ReportPage& page : document.Pages) {
        const std::size_t itemCount = r.Count(MinItemBytes, "an item count exceeds the file");
        if (itemCount > MaxItemsPerPage)
            Damaged("a page holds too many texts");
        reportItems += itemCount;
        if (reportItems > MaxItemsPerReport)
            Damaged("it holds too many texts");
        page.Items.resize(itemCount);
        double pageWeight = 0;
        for (TextItem& item : page.Items) {
            const std::uint64_t font = r.VarUInt();
            if (font >= fonts.size())
                Damaged("a text refers to a missing font");
            const Font& f = fonts[static_cast<std::size_t>(font)];
            item.FontName = f.Name;
            item.FontSize = f.Size;
            item.Bold = f.Bold;
            item.X = Bounded(r.F64(), -MaxPositionInches, MaxPositionInches,
                             "a position is out of range");
            item.Y = Bounded(r.F64(), -MaxPositionInches, MaxPositionInches,
                             "a position is out of range");
            item.Text = r.Text();
            const double weight =
                double(item.Text.size()) *
                (f.Size <= 12 ? 1 : std::max(125.0, (f.Size / 12) * (f.Size / 12)));
            pageWeight += weight;
            reportWeight += weight;
            if (pageWeight > MaxWeightPerPage)
                Damaged("a page holds too much text");
            if (reportWeight > MaxWeightPerReport)
                Damaged("it holds too much text");
        }
    }
    if (!r.AtEnd())
        Damaged("unexpected data after the last page");
    return document;
}

void WriteReportFile(const QString& fileName, const ReportDocument& document) {
    SaveWholeFile(fileName, EncodeReport(document), SavedFileKind::ReportFile);
}

ReportDocument ReadReportFile(const QString& fileName) {
    QFile file(fileName);
    // Only a regular file: a folder cannot be read and a pipe would block.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Error initializing input stream \"%1\"").arg(fileName).toStdString());
    if (file.size() > MaxFileBytes)
        Damaged("it is far too large");
    return DecodeReport(file.readAll());
}

} // namespace reporting
