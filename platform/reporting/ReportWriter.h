#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The report writer: records positioned text and drawings, page by page, into a report file.
//
// Positions are in inches from the paper's left and top edges. The page is portrait unless
// the writer is told otherwise, printed at 100 percent, on the paper of the global printer
// device. The writer keeps ten font slots and ten tab-set slots and the line pitch; they carry
// over from one report to the next. The pen and the brush that drawings are made with start
// afresh with each report.
//
// Vertical model: the writer has a current line, given by its baseline. A new page puts the
// first baseline one line pitch below the top margin, raised by the descent of the current
// font; every new line moves the baseline down by the pitch in force at that moment.

#include "platform/reporting/ReportFile.h"

#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace reporting {

// How text stands to its position: starting there, centred on it, or ending there.
enum class TabAlign { Left, Right, Center };

// Which way up the paper is: portrait (the drawdown report's, whatever the set-up says),
// landscape, or as chosen in the printer set-up.
enum class PageOrientation { Portrait, Landscape, AsPrinterSetup };

struct TabStop {
    double Left = 0;  // inches from the paper's left edge
    double Width = 0; // inches
    TabAlign Align = TabAlign::Left;
};

class ReportWriter {
public:
    static constexpr int SlotCount = 10;

    ReportWriter();
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Settings of the writer.
    QString FileName;
    QString Title = QStringLiteral("ReportPrinter Report");
    // The copies the report records; unset, those chosen in the printer set-up.
    std::optional<int> Copies;
    // The paper's orientation in the reports written from now on.
    PageOrientation Orientation = PageOrientation::Portrait;
    // The print event: writes the report; the writer is its sender.
    std::function<void(ReportWriter& sender)> OnPrint;

    // Starts a report, raises OnPrint and, when it returns, saves the report file (to a
    // temporary file beside it, renamed over it). When an error ends the writing, the report
    // is dropped, no file is written or replaced and the error goes on to the caller.
    void Execute();
    // The same report, handed back instead of saved: no file is read or written.
    ReportDocument ExecuteToDocument();

    // Margins, in inches.
    void SetTopMargin(double inches) { marginTop_ = inches; }
    void SetBottomMargin(double inches) { marginBottom_ = inches; }
    void SetLeftMargin(double inches) { marginLeft_ = inches; }
    void SetRightMargin(double inches) { marginRight_ = inches; }
    double MarginTop() const { return marginTop_; }
    double MarginBottom() const { return marginBottom_; }
    double MarginLeft() const { return marginLeft_; }
    double MarginRight() const { return marginRight_; }

    // The paper, in inches across and down as the report stands on it: of the report being
    // written, else of the global printer device in the writer's orientation (8.5 x 11 when
    // no printer is installed).
    double PageWidth() const;
    double PageHeight() const;

    // The current font becomes `name` at `points`, black, without bold or any other style.
    void SelectFont(const QString& name, double points);
    void SetBold(bool bold);
    // The current font's colour; the slots keep it with the font.
    void SetFontColor(ReportColor color);
    ReportColor FontColor() const { return font_.Color; }
    // Slots 1 to 10. Restoring an empty slot or a number outside 1 to 10 changes nothing.
    void SaveFont(int slot);
    void RestoreFont(int slot);
    QString FontName() const { return font_.Name; }
    double FontSize() const { return font_.Size; }
    bool FontBold() const { return font_.Bold; }
    // Of the current font as rendered, in inches.
    double FontAscent() const;
    double FontDescent() const;
    double TextWidth(const QString& text) const;

    // Empties the current tab set.
    void ClearTabs();
    // Appends a stop; without a position it starts where the previously added stop ends, or
    // at the left margin when the set is empty.
    void SetTab(std::optional<double> left, TabAlign align, double width);
    // Slots 1 to 10; restoring also sends the next print to the first stop. An empty slot or
    // a number outside 1 to 10 changes nothing.
    void SaveTabs(int slot);
    void RestoreTabs(int slot);
    const std::vector<TabStop>& Tabs() const { return tabs_; }

    // Prints in the next stop of the current line (the first after a new line or a restore
    // of tabs). Text wider than its stop loses characters from its end until it fits; it is
    // drawn right-aligned to the stop's right edge or from its left edge. Empty text leaves
    // the cell blank. A print past the last stop has no cell to go to and draws nothing.
    void PrintTab(const QString& text);
    // Moves the current line down by one line pitch and back to the first stop.
    void NewLine();
    // The line pitch becomes 1/count inch for later new lines; 0 or less is ignored.
    void SetLinesPerInch(int count);
    int LinesPerInch() const { return linesPerInch_; }
    double LinePitch() const { return 1.0 / linesPerInch_; }

    // Text in the current font with its start, centre or end (by `align`) at `x` on the
    // baseline `y`, turned `angle` degrees anticlockwise about that point; nothing for empty
    // text. The current line and tab stop stay as they are.
    void TextAt(double x, double y, const QString& text, TabAlign align = TabAlign::Left,
                double angle = 0);

    // Drawings, in inches from the paper's edges, drawn in the order they are written among
    // the texts. Lines and outlines take the pen, fills the brush; without either, or with
    // too few points (two for a line, three for a polygon), nothing is drawn. Throws
    // ReportError for points further outside the paper than its size, or a pen of no width or
    // wider than an inch (DrawingFault).
    void SetPen(const ReportPen& pen);
    void SetNoPen();
    std::optional<ReportPen> Pen() const { return pen_; }
    void SetBrush(ReportColor color);
    void SetNoBrush();
    std::optional<ReportColor> Brush() const { return brush_; }
    void Line(double x1, double y1, double x2, double y2);
    void Polyline(std::vector<ReportPoint> points);
    // Closed from the last point to the first, filled and outlined.
    void Polygon(std::vector<ReportPoint> points);
    void Rectangle(double left, double top, double width, double height);

    // Ends the page being written, if any, and begins the next one, its first line at the
    // top margin.
    void NewPage();
    // 1 for the first page; 0 before anything is on a page.
    int PageNumber() const { return static_cast<int>(document_.Pages.size()); }
    // The current line's baseline, in inches from the paper's top edge; begins the first page
    // if none is begun yet.
    double LineBaseline();

private:
    struct FontChoice {
        QString Name = QStringLiteral("Arial");
        double Size = 10;
        bool Bold = false;
        ReportColor Color{};
    };

    void FontChanged();
    void EnsurePage();
    // The paper of the global printer device, turned as Orientation says.
    QSizeF OrientedPaper() const;
    void Draw(std::vector<ReportPoint> points, bool closed);

    double marginTop_ = 0.5;
    double marginBottom_ = 0.5;
    double marginLeft_ = 0;
    double marginRight_ = 0;
    int linesPerInch_ = 6;

    FontChoice font_;
    // Metrics of every font used so far; the current font's among them.
    struct MeasuredFont;
    std::vector<std::unique_ptr<MeasuredFont>> measured_;
    MeasuredFont* metrics_ = nullptr;
    std::array<std::optional<FontChoice>, SlotCount> fontSlots_;
    std::vector<TabStop> tabs_;
    std::array<std::optional<std::vector<TabStop>>, SlotCount> tabSlots_;
    std::size_t nextTab_ = 0;

    std::optional<ReportPen> pen_;
    std::optional<ReportColor> brush_;

    bool writing_ = false;
    ReportDocument document_;
    double baseline_ = 0;
};

} // namespace reporting
