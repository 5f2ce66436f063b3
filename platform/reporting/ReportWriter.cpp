// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/ReportWriter.h"

#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFonts.h"

#include <QFontMetricsF>

#include <cmath>
#include <numbers>
#include <utility>

namespace reporting {

namespace {

// Widths are compared with this much slack, so that text exactly as wide as its stop is not
// cut for a rounding error in the last bit.
constexpr double WidthSlack = 1e-9;

// The font and tab-set slots, numbered 1 to SlotCount; other numbers name no slot.
template <typename T>
void SaveSlot(std::array<std::optional<T>, ReportWriter::SlotCount>& table, int slot,
              const T& value) {
    // Slot n is kept at index n - 1, and a number outside 1 to SlotCount is ignored, so
    // SaveFont(0) or SaveTabs(11) leave every slot as it was. The value is copied in, so later
    // changes to the current font or tab set leave the slot unchanged.
    if (slot >= 1 && slot <= ReportWriter::SlotCount)
        table[static_cast<std::size_t>(slot - 1)] = value;
}

// What the slot holds; null for an empty slot or a number that names none.
template <typename T>
const T* SavedSlot(const std::array<std::optional<T>, ReportWriter::SlotCount>& table, int slot) {
    // The range is checked before indexing, so a bad number never reads the array. A null result
    // lets RestoreFont and RestoreTabs leave the current state untouched.
    if (slot < 1 || slot > ReportWriter::SlotCount || !table[static_cast<std::size_t>(slot - 1)])
        return nullptr;
    return &*table[static_cast<std::size_t>(slot - 1)];
}

// Removes one code point from the end. When the last two UTF-16 units form a surrogate pair, both
// go, so a cut text never ends in half a pair: text ending in an emoji loses two units, "abc"
// loses one.
void ChopLastCharacter(QString& text) {
    const qsizetype n = text.size();
    if (n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate())
        text.chop(2);
    else
        text.chop(1);
}

} // namespace

// One face measured at ReferenceDpi, with a lazily filled cache of printable-ASCII advances.
struct ReportWriter::MeasuredFont {
    MeasuredFont(const QString& name, double size, bool bold)
        : Name(name), Size(size), Bold(bold), Metrics(ReferenceFont(name, size, bold)) {
        Ascii.fill(-1);
    }

    // Gives reference pixels, which callers divide by ReferenceDpi. The first character outside
    // 0x20 to 0x7E drops the partial sum and measures the whole text. For example, "Total" adds
    // five cached advances, while "Café" falls back at the "é".
    double Width(const QString& text) {
        // Printable ASCII, by far the usual case: the sum of the characters' advances, which
        // without kerning is what shaping the whole text gives, at a fraction of the cost.
        double sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u > 0x7e)
                return Metrics.horizontalAdvance(text);
            // Space maps to entry 0 and "~" (0x7E) to entry 94, the last of the 95.
            double& advance = Ascii[u - 0x20];
            if (advance < 0)
                advance = Metrics.horizontalAdvance(c);
            sum += advance;
        }
        return sum;
    }

    QString Name;
    double Size;
    bool Bold;
    QFontMetricsF Metrics;
    std::array<double, 0x7f - 0x20> Ascii; // advances, -1 until first measured
};

// Measures the default font choice, so metrics_ is set before any width, ascent or descent is
// asked for.
ReportWriter::ReportWriter() {
    FontChanged();
}

ReportWriter::~ReportWriter() = default;

void ReportWriter::Execute() {
    WriteReportFile(FileName, ExecuteToDocument());
}

// Refuses to start again from inside OnPrint. Copies come from the setting or the printer set-up
// and are at least 1, so 0 becomes 1.
ReportDocument ReportWriter::ExecuteToDocument() {
    if (writing_)
        throw ReportError("A report is already being written.");

    const QSizeF paper = OrientedPaper();
    document_ = ReportDocument{};
    document_.Title = Title;
    document_.Copies = std::max(Copies.value_or(PrinterDevice::Global().Copies()), 1);
    document_.PaperWidth = paper.width();
    document_.PaperHeight = paper.height();
    linesPerInch_ = 6;
    nextTab_ = 0;
    baseline_ = 0;
    pen_ = ReportPen{};
    brush_.reset();

    // However the writing ends, the report in memory is closed; only a completed report
    // leaves the writer.
    struct Close {
        ReportWriter& writer;
        ~Close() {
            writer.writing_ = false;
            writer.document_ = ReportDocument{};
        }
    } close{*this};
    // Set only once the Close guard exists, so an exception from OnPrint still clears writing_ and
    // drops the half-written document.
    writing_ = true;
    if (OnPrint)
        OnPrint(*this);
    // A print event that wrote nothing still gives one empty page; DecodeReport refuses a file
    // with no page.
    EnsurePage();
    // Moves the document out before Close's destructor clears document_, so the caller receives
    // the content.
    return std::exchange(document_, ReportDocument{});
}

// Portrait stays portrait even when the set-up says landscape; landscape turns 8.5 x 11 into 11 x
// 8.5.
QSizeF ReportWriter::OrientedPaper() const {
    const PrinterDevice& device = PrinterDevice::Global();
    const QSizeF portrait = device.PaperSizeInches();
    const bool landscape = Orientation == PageOrientation::Landscape ||
                           (Orientation == PageOrientation::AsPrinterSetup &&
                            device.Orientation() == QPageLayout::Landscape);
    return landscape ? portrait.transposed() : portrait;
}

// While writing, the paper fixed at the start is used, so a set-up change during OnPrint cannot
// move positions mid-report.
double ReportWriter::PageWidth() const {
    return writing_ ? document_.PaperWidth : OrientedPaper().width();
}

double ReportWriter::PageHeight() const {
    return writing_ ? document_.PaperHeight : OrientedPaper().height();
}

// Bold is reset to off and the colour to its default along with the face.
void ReportWriter::SelectFont(const QString& name, double points) {
    font_ = FontChoice{name, points, false};
    FontChanged();
}

void ReportWriter::SetBold(bool bold) {
    if (font_.Bold == bold)
        return;
    font_.Bold = bold;
    FontChanged();
}

void ReportWriter::SetFontColor(ReportColor color) {
    font_.Color = color;
}

void ReportWriter::SaveFont(int slot) {
    SaveSlot(fontSlots_, slot, font_);
}

void ReportWriter::RestoreFont(int slot) {
    const FontChoice* saved = SavedSlot(fontSlots_, slot);
    if (!saved)
        return;
    // A slot differing only in colour needs no new metrics, so the lookup is skipped.
    const bool sameFace =
        saved->Name == font_.Name && saved->Size == font_.Size && saved->Bold == font_.Bold;
    font_ = *saved;
    if (!sameFace)
        FontChanged();
}

// Searches the faces measured so far and measures a face only the first time it is used. The
// objects are held by unique_ptr, so metrics_ stays valid when the vector grows.
void ReportWriter::FontChanged() {
    for (const auto& font : measured_) {
        if (font->Name == font_.Name && font->Size == font_.Size && font->Bold == font_.Bold) {
            metrics_ = font.get();
            return;
        }
    }
    measured_.push_back(std::make_unique<MeasuredFont>(font_.Name, font_.Size, font_.Bold));
    metrics_ = measured_.back().get();
}

// Metrics are in pixels at 1200 dpi, so an ascent of 120 pixels is 0.1 inch.
double ReportWriter::FontAscent() const {
    return metrics_->Metrics.ascent() / ReferenceDpi;
}

double ReportWriter::FontDescent() const {
    return metrics_->Metrics.descent() / ReferenceDpi;
}

double ReportWriter::TextWidth(const QString& text) const {
    return metrics_->Width(text) / ReferenceDpi;
}

void ReportWriter::ClearTabs() {
    tabs_.clear();
    nextTab_ = 0;
}

// With one stop at Left 0.5 and Width 1, a stop added without a position starts at 1.5.
void ReportWriter::SetTab(std::optional<double> left, TabAlign align, double width) {
    const double start = left            ? *left
                         : tabs_.empty() ? marginLeft_
                                         : tabs_.back().Left + tabs_.back().Width;
    tabs_.push_back(TabStop{start, width, align});
}

void ReportWriter::SaveTabs(int slot) {
    SaveSlot(tabSlots_, slot, tabs_);
}

void ReportWriter::RestoreTabs(int slot) {
    const std::vector<TabStop>* saved = SavedSlot(tabSlots_, slot);
    if (!saved)
        return;
    tabs_ = *saved;
    nextTab_ = 0;
}

// A stop is used up even for empty text, so a blank cell keeps later columns in place. A print
// past the last stop returns before using anything.
void ReportWriter::PrintTab(const QString& text) {
    EnsurePage();
    if (nextTab_ >= tabs_.size())
        return;
    const TabStop& stop = tabs_[nextTab_++];
    if (text.isEmpty())
        return;
    QString shown = text;
    double width = TextWidth(shown);
    // Re-measures after each cut until the text fits or is empty; the slack keeps a text that fits
    // its stop exactly.
    while (!shown.isEmpty() && width > stop.Width + WidthSlack) {
        ChopLastCharacter(shown);
        width = TextWidth(shown);
    }
    if (shown.isEmpty())
        return;
    // For a stop at Left 1 and Width 2 holding text 0.5 wide, x is 2.5 when right-aligned, 1.75
    // centred and 1 for left.
    const double x = stop.Align == TabAlign::Right    ? stop.Left + stop.Width - width
                     : stop.Align == TabAlign::Center ? stop.Left + (stop.Width - width) / 2
                                                      : stop.Left;
    document_.Pages.back().Items.push_back(
        TextItem{font_.Name, font_.Size, font_.Bold, x, baseline_, std::move(shown), font_.Color});
}

void ReportWriter::TextAt(double x, double y, const QString& text, TabAlign align, double angle) {
    EnsurePage();
    if (text.isEmpty())
        return;
    // The start of the baseline lies back along the text's direction from the point given.
    const double back = align == TabAlign::Right    ? TextWidth(text)
                        : align == TabAlign::Center ? TextWidth(text) / 2
                                                    : 0;
    // Moves back along the direction by the aligned width. At angle 0 a right-aligned text 1 inch
    // wide starts at x - 1. At 90 degrees x stays and y grows by the width, because y runs down
    // the paper.
    const double radians = angle * std::numbers::pi / 180;
    document_.Pages.back().Items.push_back(
        TextItem{font_.Name, font_.Size, font_.Bold, x - back * std::cos(radians),
                 y + back * std::sin(radians), text, font_.Color, angle});
}

void ReportWriter::SetPen(const ReportPen& pen) {
    pen_ = pen;
}

void ReportWriter::SetNoPen() {
    pen_.reset();
}

void ReportWriter::SetBrush(ReportColor color) {
    brush_ = color;
}

void ReportWriter::SetNoBrush() {
    brush_.reset();
}

void ReportWriter::Line(double x1, double y1, double x2, double y2) {
    Draw({{x1, y1}, {x2, y2}}, false);
}

void ReportWriter::Polyline(std::vector<ReportPoint> points) {
    Draw(std::move(points), false);
}

void ReportWriter::Polygon(std::vector<ReportPoint> points) {
    Draw(std::move(points), true);
}

void ReportWriter::Rectangle(double left, double top, double width, double height) {
    Draw({{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}},
         true);
}

void ReportWriter::Draw(std::vector<ReportPoint> points, bool closed) {
    EnsurePage();
    DrawingItem drawing;
    drawing.Closed = closed;
    drawing.Outline = pen_;
    if (closed)
        drawing.Fill = brush_;
    // Only closed shapes take the brush. The page is already begun even when nothing is drawn.
    if ((!drawing.Outline && !drawing.Fill) || points.size() < (closed ? 3u : 2u))
        return;
    drawing.Points = std::move(points);
    if (const char* fault = DrawingFault(drawing, document_.PaperWidth, document_.PaperHeight))
        throw ReportError(QStringLiteral("The report cannot hold a drawing: %1.")
                              .arg(QLatin1String(fault))
                              .toStdString());
    ReportPage& page = document_.Pages.back();
    // Records how many texts came first, so the drawing keeps its place among them.
    drawing.TextsBefore = page.Items.size();
    page.Drawings.push_back(std::move(drawing));
}

void ReportWriter::NewLine() {
    EnsurePage();
    // Uses the pitch in force now, so a SetLinesPerInch between lines changes only the steps that
    // follow.
    baseline_ += LinePitch();
    nextTab_ = 0;
}

void ReportWriter::SetLinesPerInch(int count) {
    // Keeps linesPerInch_ positive, so LinePitch never divides by zero.
    if (count > 0)
        linesPerInch_ = count;
}

void ReportWriter::NewPage() {
    if (!writing_)
        throw ReportError("No report is being written.");
    document_.Pages.emplace_back();
    // With a top margin of 0.5, 6 lines per inch and a descent of 0.04, the first baseline is 0.5
    // + 0.1667 - 0.04 = 0.6267 inch.
    baseline_ = marginTop_ + LinePitch() - FontDescent();
    nextTab_ = 0;
}

double ReportWriter::LineBaseline() {
    EnsurePage();
    return baseline_;
}

void ReportWriter::EnsurePage() {
    // Outside a report document_ has no page, so any call that needs a page throws ReportError
    // here.
    if (document_.Pages.empty())
        NewPage();
}

} // namespace reporting
