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
//   title (text), copies (varint), paper width and height (f64, inches)
//   font count (varint), per font: name (text), size in points (f64), flags (u8, 1 = bold)
//   page count (varint), per page: item count (varint), per item:
//     format 1 (black, upright texts only):
//       font index (varint), x (f64), y (f64), text (text)
//     format 2, texts and drawings in drawing order, each led by its kind (u8):
//       0, a text: font index (varint), x (f64), y (f64), text (text), colour, angle (f64,
//          degrees anticlockwise)
//       1, a drawing: flags (u8: 1 closed, 2 outlined, 4 filled), point count (varint),
//          per point x and y (f64, inches); when outlined, its colour, width (f64, points) and
//          style (u8: 0 solid, 1 dashed); when filled, its colour
//
// A text is its UTF-8 length (varint) followed by the bytes; a colour is four bytes, red,
// green, blue and alpha. Fonts are listed once and referred to by index, which keeps a
// thousand-row report small. A report that needs nothing of format 2 is written as format 1,
// so that the drawdown report's file is what it always was.

namespace reporting {

namespace {

constexpr char Magic[8] = {'Q', 'M', 'B', 'L', 'Y', 'R', 'P', 'T'};
// Black, upright texts only.
constexpr std::uint16_t TextFormat = 1;
// Texts with colours and angles, and drawings.
constexpr std::uint16_t DrawingFormat = 2;

// Format 2's kinds of item and a drawing's flags.
constexpr std::uint8_t TextKind = 0;
constexpr std::uint8_t DrawingKind = 1;
constexpr std::uint8_t ClosedFlag = 1;
constexpr std::uint8_t OutlineFlag = 2;
constexpr std::uint8_t FillFlag = 4;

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
// Drawings are weighed the same way. A chart of a report of ours holds a few hundred lines of
// at most a thousand points and a few bands, on a page or two. What drawing a page costs grows
// with its points, and with its dashes, each of which is drawn as a line of its own; and with
// the area its fills and lines cover, counted in sheets of its paper. A line wider than a pixel
// is drawn as a smoothed outline of its own and costs tens of times a fill of its area, so its
// area counts twenty times: lines drawn over and over the same inch would otherwise hold the
// preview at its largest zoom for half a minute, where now they take a few seconds at most.
constexpr double LineInkWeight = 20;
constexpr double MaxPenPoints = 72;
constexpr double MaxAngleDegrees = 360;
constexpr std::size_t MaxDrawingsPerPage = 20000;
constexpr std::size_t MaxDrawingsPerReport = 200000;
constexpr double MaxPointsPerPage = 200000; // points and dashes
constexpr double MaxPointsPerReport = 2000000;
constexpr double MaxSheetsOfInkPerPage = 50;

// Smallest encodings, used to refuse counts that the bytes left cannot hold.
constexpr std::size_t MinFontBytes = 1 + 8 + 1;
constexpr std::size_t MinPageBytes = 1;
constexpr std::size_t MinItemBytes = 1 + 8 + 8 + 1;
constexpr std::size_t MinKindItemBytes = 1 + MinItemBytes + 4 + 8; // a format 2 text
constexpr std::size_t PointBytes = 8 + 8;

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
    void Color(const ReportColor& color) {
        U8(color.Red);
        U8(color.Green);
        U8(color.Blue);
        U8(color.Alpha);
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
    ReportColor Color() {
        ReportColor color;
        color.Red = U8();
        color.Green = U8();
        color.Blue = U8();
        color.Alpha = U8();
        return color;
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

bool NeedsDrawingFormat(const ReportDocument& document) {
    for (const ReportPage& page : document.Pages) {
        if (!page.Drawings.empty())
            return true;
        for (const TextItem& item : page.Items)
            if (item.Color != ReportColor{} || item.Angle != 0)
                return true;
    }
    return false;
}

// What drawing costs the page renderer: its points and dashes, and the area its fills and
// lines cover, in square inches.
struct DrawingCost {
    double Points = 0;
    double Ink = 0;
};

DrawingCost CostOf(const DrawingItem& drawing, double paperWidth, double paperHeight) {
    const std::vector<ReportPoint>& points = drawing.Points;
    DrawingCost cost;
    cost.Points = double(points.size());
    if (drawing.Fill && !points.empty()) {
        // The box around the points, as far as it lies on the paper.
        double left = points[0].X, right = left, top = points[0].Y, bottom = top;
        for (const ReportPoint& p : points) {
            left = std::min(left, p.X);
            right = std::max(right, p.X);
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
        cost.Ink += std::max(0.0, std::min(right, paperWidth) - std::max(left, 0.0)) *
                    std::max(0.0, std::min(bottom, paperHeight) - std::max(top, 0.0));
    }
    if (drawing.Outline && points.size() >= 2) {
        const std::size_t segments = drawing.Closed ? points.size() : points.size() - 1;
        double length = 0;
        for (std::size_t i = 0; i < segments; ++i) {
            const ReportPoint& a = points[i];
            const ReportPoint& b = points[(i + 1) % points.size()];
            length += std::hypot(b.X - a.X, b.Y - a.Y);
        }
        // A line thinner than a point still takes a pixel or two on any screen.
        cost.Ink += length * std::max(drawing.Outline->Width, 1.0) / 72 * LineInkWeight;
        // A dash and its gap take at least DashPoints + DashGapPoints; each stroke starts one.
        if (drawing.Outline->Style == LineStyle::Dashed)
            cost.Points += length * 72 / (DashPoints + DashGapPoints) + double(segments);
    }
    return cost;
}

void EncodeText(Writer& w, const TextItem& item, std::uint64_t font, bool drawingFormat) {
    if (drawingFormat)
        w.U8(TextKind);
    w.VarUInt(font);
    w.F64(item.X);
    w.F64(item.Y);
    w.Text(item.Text);
    if (drawingFormat) {
        w.Color(item.Color);
        w.F64(item.Angle);
    }
}

void EncodeDrawing(Writer& w, const DrawingItem& drawing) {
    w.U8(DrawingKind);
    w.U8(static_cast<std::uint8_t>((drawing.Closed ? ClosedFlag : 0) |
                                   (drawing.Outline ? OutlineFlag : 0) |
                                   (drawing.Fill ? FillFlag : 0)));
    w.VarUInt(drawing.Points.size());
    for (const ReportPoint& point : drawing.Points) {
        w.F64(point.X);
        w.F64(point.Y);
    }
    if (drawing.Outline) {
        w.Color(drawing.Outline->Color);
        w.F64(drawing.Outline->Width);
        w.U8(static_cast<std::uint8_t>(drawing.Outline->Style));
    }
    if (drawing.Fill)
        w.Color(*drawing.Fill);
}

struct Font {
    QString Name;
    double Size;
    bool Bold;
};

// What a page and the whole report hold so far, against the limits above.
struct Tally {
    std::size_t Texts = 0;
    double TextWeight = 0;
    std::size_t Drawings = 0;
    double Points = 0;
    double Ink = 0;
};

TextItem DecodeText(Reader& r, const std::vector<Font>& fonts, bool drawingFormat, Tally& page,
                    Tally& report) {
    if (++page.Texts > MaxItemsPerPage)
        Damaged("a page holds too many texts");
    if (++report.Texts > MaxItemsPerReport)
        Damaged("it holds too many texts");
    TextItem item;
    const std::uint64_t font = r.VarUInt();
    if (font >= fonts.size())
        Damaged("a text refers to a missing font");
    const Font& f = fonts[static_cast<std::size_t>(font)];
    item.FontName = f.Name;
    item.FontSize = f.Size;
    item.Bold = f.Bold;
    item.X = Bounded(r.F64(), -MaxPositionInches, MaxPositionInches, "a position is out of range");
    item.Y = Bounded(r.F64(), -MaxPositionInches, MaxPositionInches, "a position is out of range");
    item.Text = r.Text();
    if (drawingFormat) {
        item.Color = r.Color();
        item.Angle =
            Bounded(r.F64(), -MaxAngleDegrees, MaxAngleDegrees, "an angle is out of range");
    }
    const double weight = double(item.Text.size()) *
                          (f.Size <= 12 ? 1 : std::max(125.0, (f.Size / 12) * (f.Size / 12)));
    page.TextWeight += weight;
    report.TextWeight += weight;
    if (page.TextWeight > MaxWeightPerPage)
        Damaged("a page holds too much text");
    if (report.TextWeight > MaxWeightPerReport)
        Damaged("it holds too much text");
    return item;
}

DrawingItem DecodeDrawing(Reader& r, const ReportDocument& document, std::size_t textsBefore,
                          Tally& page, Tally& report) {
    if (++page.Drawings > MaxDrawingsPerPage)
        Damaged("a page holds too many drawings");
    if (++report.Drawings > MaxDrawingsPerReport)
        Damaged("it holds too many drawings");
    DrawingItem drawing;
    drawing.TextsBefore = textsBefore;
    const std::uint8_t flags = r.U8();
    if (flags & ~(ClosedFlag | OutlineFlag | FillFlag))
        Damaged("a drawing has unknown flags");
    drawing.Closed = flags & ClosedFlag;
    drawing.Points.resize(r.Count(PointBytes, "a point count exceeds the file"));
    for (ReportPoint& point : drawing.Points) {
        point.X = r.F64();
        point.Y = r.F64();
    }
    if (flags & OutlineFlag) {
        ReportPen pen;
        pen.Color = r.Color();
        pen.Width = r.F64();
        pen.Style = static_cast<LineStyle>(r.U8());
        drawing.Outline = pen;
    }
    if (flags & FillFlag)
        drawing.Fill = r.Color();
    if (const char* fault = DrawingFault(drawing, document.PaperWidth, document.PaperHeight))
        Damaged(fault);
    const DrawingCost cost = CostOf(drawing, document.PaperWidth, document.PaperHeight);
    page.Points += cost.Points;
    report.Points += cost.Points;
    page.Ink += cost.Ink;
    if (page.Points > MaxPointsPerPage)
        Damaged("a page holds too many points");
    if (report.Points > MaxPointsPerReport)
        Damaged("it holds too many points");
    if (page.Ink > MaxSheetsOfInkPerPage * document.PaperWidth * document.PaperHeight)
        Damaged("a page holds too much ink");
    return drawing;
}

} // namespace

const char* DrawingFault(const DrawingItem& drawing, double paperWidth, double paperHeight) {
    if (!drawing.Outline && !drawing.Fill)
        return "a drawing has neither outline nor fill";
    if (drawing.Fill && !drawing.Closed)
        return "an open drawing is filled";
    if (drawing.Points.size() < (drawing.Closed ? 3u : 2u))
        return "a drawing has too few points";
    for (const ReportPoint& p : drawing.Points)
        if (!(p.X >= -paperWidth && p.X <= 2 * paperWidth && p.Y >= -paperHeight &&
              p.Y <= 2 * paperHeight))
            return "a point lies too far outside the paper";
    if (drawing.Outline) {
        if (!(drawing.Outline->Width > 0 && drawing.Outline->Width <= MaxPenPoints))
            return "a pen's width is out of range";
        if (drawing.Outline->Style != LineStyle::Solid &&
            drawing.Outline->Style != LineStyle::Dashed)
            return "a pen has an unknown style";
    }
    return nullptr;
}

QByteArray EncodeReport(const ReportDocument& document) {
    // The font table, in order of first use.
    std::map<FontKey, std::uint64_t> fontIndex;
    std::vector<const TextItem*> fontOrder;
    std::size_t itemCount = 0;
    for (const ReportPage& page : document.Pages) {
        itemCount += page.Items.size() + page.Drawings.size();
        for (const TextItem& item : page.Items) {
            auto [it, added] = fontIndex.try_emplace(
                FontKey{item.FontName, item.FontSize, item.Bold}, fontOrder.size());
            if (added)
                fontOrder.push_back(&item);
        }
    }
    const bool drawingFormat = NeedsDrawingFormat(document);

    Writer w;
    w.Result().reserve(static_cast<qsizetype>(64 + itemCount * 32));
    w.Bytes(Magic, sizeof Magic);
    w.U16(drawingFormat ? DrawingFormat : TextFormat);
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
        const std::size_t drawings = drawingFormat ? page.Drawings.size() : 0;
        w.VarUInt(page.Items.size() + drawings);
        // Each drawing goes before the first text that is not among its TextsBefore.
        std::size_t next = 0;
        const auto drawingsBefore = [&](std::size_t text) {
            for (; next < drawings && page.Drawings[next].TextsBefore <= text; ++next)
                EncodeDrawing(w, page.Drawings[next]);
        };
        for (std::size_t t = 0; t < page.Items.size(); ++t) {
            drawingsBefore(t);
            const TextItem& item = page.Items[t];
            EncodeText(w, item,
                       fontIndex.find(FontKey{item.FontName, item.FontSize, item.Bold})->second,
                       drawingFormat);
        }
        for (; next < drawings; ++next)
            EncodeDrawing(w, page.Drawings[next]);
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
    if (version > DrawingFormat)
        throw ReportError(QStringLiteral("Report file format %1 is newer than this program reads "
                                         "(formats %2 and %3).")
                              .arg(version)
                              .arg(TextFormat)
                              .arg(DrawingFormat)
                              .toStdString());
    if (version < TextFormat)
        throw ReportError(
            QStringLiteral("Report file format %1 is not supported.").arg(version).toStdString());
    const bool drawingFormat = version == DrawingFormat;

    ReportDocument document;
    document.Title = r.Text();
    const std::uint64_t copies = r.VarUInt();
    if (copies < 1 || copies > MaxCopies)
        Damaged("the number of copies is out of range");
    document.Copies = static_cast<int>(copies);
    document.PaperWidth = Bounded(r.F64(), 1e-3, MaxPaperInches, "the paper size is out of range");
    document.PaperHeight = Bounded(r.F64(), 1e-3, MaxPaperInches, "the paper size is out of range");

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
    Tally report;
    for (ReportPage& page : document.Pages) {
        const std::size_t itemCount = r.Count(drawingFormat ? MinKindItemBytes : MinItemBytes,
                                              "an item count exceeds the file");
        if (!drawingFormat && itemCount > MaxItemsPerPage)
            Damaged("a page holds too many texts");
        if (!drawingFormat)
            page.Items.reserve(itemCount);
        Tally tally;
        for (std::size_t i = 0; i < itemCount; ++i) {
            const std::uint8_t kind = drawingFormat ? r.U8() : TextKind;
            if (kind == TextKind)
                page.Items.push_back(DecodeText(r, fonts, drawingFormat, tally, report));
            else if (kind == DrawingKind)
                page.Drawings.push_back(
                    DecodeDrawing(r, document, page.Items.size(), tally, report));
            else
                Damaged("an item is of an unknown kind");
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
