// SPDX-License-Identifier: GPL-3.0-or-later
#include "planreport/PlanReport.h"

#include "fields/StressFigures.h"
#include "platform/regional/NumberFormats.h"
#include "report/CellGrid.h"
#include "report/ChartParts.h"
#include "report/LineChart.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace planreport {

namespace {

using reporting::ReportColor;
using reporting::ReportPen;
using reporting::ReportWriter;
using reporting::TabAlign;

// The drawdown report's page: half-inch margins top and bottom, a 7-inch column centred on
// portrait paper; turned, the column takes the width less three quarters of an inch a side.
constexpr double TopMargin = 0.5;
constexpr double BottomMargin = 0.5;
constexpr double PortraitWidth = 7.0;
constexpr double SideMargin = 0.75;
// The footer's baseline stands this far above the bottom margin's edge; the pages' content
// ends a line above it.
constexpr double FooterRoom = 0.35;
// Sizes in points; LineHeight turns them into inches at 1.35 times the size, so a 10-point line
// takes 10 × 1.35 / 72 = 0.1875 inch.
constexpr double BodyPoints = 10;
constexpr double HeadingPoints = 14;
constexpr double TitlePoints = 18;

const QString Face = QStringLiteral("Arial");

const ReportColor Black{0, 0, 0, 255};
const ReportColor Grey{96, 96, 96, 255};
const ReportColor Red{200, 30, 30, 255};
const ReportColor Wide{198, 219, 239, 255};   // 10th to 90th percentile
const ReportColor Narrow{130, 176, 216, 255}; // 25th to 75th
const ReportPen MedianPen{{8, 69, 148, 255}, 1.5, reporting::LineStyle::Solid};
const ReportPen RulePen{{160, 160, 160, 255}, 0.5, reporting::LineStyle::Solid};

// The content's texts are UTF-8; every string drawn on the page passes through here.
QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Amounts are written in the regional currency format, the same one the window uses.
QString Money(double value) {
    return Text(regional::FormatCurrency(value));
}

// A table's column: its heading and where its text stands.
struct Column {
    QString heading;
    // In every table here the shares add up to 1. For example, the retirements' columns are 0.12 +
    // 0.16 + 3 × 0.24, so a row spans the column exactly.
    double width = 0; // share of the table's width
    TabAlign align = TabAlign::Right;
};

// Lays out one writing of the report. It is made afresh for each print event, with `pages` as the
// total counted by an earlier writing (0 on the counting pass). It keeps a single downward cursor,
// y_, for all drawing.
class Composer {
public:
    Composer(ReportWriter& writer, const PlanReportContent& content, int pages)
        : w_(writer), c_(content), pages_(pages) {}

    // Sets the page geometry, then writes the sections in order, each from a fresh page. The map,
    // retirements and schedule sections are left out when their content is absent or empty.
    void Write() {
        w_.SetTopMargin(TopMargin);
        w_.SetBottomMargin(BottomMargin);
        // Turned paper (wider than tall) uses the width less 0.75 inch a side: 11 inches gives
        // 9.5. Portrait uses at most 7 inches: 8.5 gives 7, and left_ becomes 0.75.
        width_ = w_.PageWidth() > w_.PageHeight() ? w_.PageWidth() - 2 * SideMargin
                                                  : std::min(PortraitWidth, w_.PageWidth());
        left_ = (w_.PageWidth() - width_) / 2.0;
        w_.SetLeftMargin(left_);
        w_.SetRightMargin(left_);
        // On 11-inch paper, content stops at 11 − 0.5 − 0.35 − 0.1875 = 9.9625 inches from the
        // top, a body line above the footer.
        bottom_ = w_.PageHeight() - BottomMargin - FooterRoom - LineHeight(BodyPoints);

        ThePlan();
        TheAnswer();
        TheCharts();
        if (c_.map)
            TheMap();
        if (!c_.retirements.empty())
            TheRetirements();
        if (!c_.worstSchedule.empty())
            TheWorstSchedule();
    }

private:
    static double LineHeight(double points) { return points * 1.35 / 72.0; }

    QString PlanName() const {
        return c_.planName.empty() ? QStringLiteral("Untitled plan") : Text(c_.planName);
    }

    void Font(double points, bool bold = false, ReportColor color = Black) {
        w_.SelectFont(Face, points);
        w_.SetBold(bold);
        w_.SetFontColor(color);
    }

    // Draws the footer before any content and puts the cursor back at the top margin. It clears
    // the page-break action, so Room must save and restore it around the call. Footer leaves its
    // own small grey font selected.
    void NewPage() {
        w_.NewPage();
        Footer();
        y_ = TopMargin;
        onPageBreak_ = nullptr;
    }

    // The rule sits one 8-point line plus 0.04 inch above the footer's baseline. During the
    // counting pass pages_ is 0; the pages of that writing are only counted, never shown.
    void Footer() {
        Font(8, false, Grey);
        const double y = w_.PageHeight() - BottomMargin;
        w_.SetPen(RulePen);
        w_.Line(left_, y - LineHeight(8) - 0.04, left_ + width_, y - LineHeight(8) - 0.04);
        w_.TextAt(left_, y, PlanName());
        w_.TextAt(left_ + width_ / 2, y, Text(PageOfPages(w_.PageNumber(), pages_)),
                  TabAlign::Center);
        w_.TextAt(left_ + width_, y, QStringLiteral("Quimbly ") + Text(c_.version),
                  TabAlign::Right);
    }

    // Room for `height` inches below the current line, on a new page if this one has none
    // (where a table's headings are repeated).
    void Room(double height) {
        // The test is against bottom_, so no line ever reaches into the footer's room.
        if (y_ + height <= bottom_)
            return;
        // Copied first because NewPage clears onPageBreak_. While the repeated headings are drawn
        // it stays empty, so their own Room calls cannot start the headings again. It is put back
        // afterwards for the rows that follow.
        auto again = onPageBreak_;
        NewPage();
        if (again) {
            again();
            onPageBreak_ = again;
        }
    }

    // One line of text in the current font at `x`, the current line moved down by it.
    void Line(const QString& text, double points, double x = -1) {
        // The cursor moves down a whole line, and the baseline sits 30 % of a line above the
        // line's bottom to leave room for descenders. An x below zero means the column's left
        // edge.
        Room(LineHeight(points));
        y_ += LineHeight(points);
        w_.TextAt(x < 0 ? left_ : x, y_ - LineHeight(points) * 0.3, text);
    }

    // Words wrapped at the column's width (less `indent`).
    void Paragraph(const QString& text, double points, double indent = 0) {
        // Splitting on single spaces with empty parts skipped collapses runs of spaces. Widths are
        // measured in the font currently selected, so callers choose the font first.
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        for (const QString& word : words) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A word is added while the line still fits. A single word wider than the column is
            // written alone on its own line, since an empty line is never flushed.
            if (!line.isEmpty() && w_.TextWidth(longer) > width_ - indent) {
                Line(line, points, left_ + indent);
                line = word;
            } else {
                line = longer;
            }
        }
        if (!line.isEmpty())
            Line(line, points, left_ + indent);
    }

    void Heading(const QString& text) {
        Font(HeadingPoints, true);
        // Reserves the heading and three body lines together, so a heading is never left alone at
        // the foot of a page.
        Room(LineHeight(HeadingPoints) + 3 * LineHeight(BodyPoints));
        Line(text, HeadingPoints);
        y_ += 0.08;
        Font(BodyPoints);
    }

    void Gap(double inches) { y_ += inches; }

    // A table's headings in bold over a rule, repeated at the top of each page it runs onto.
    void TableHeadings(const std::vector<Column>& columns) {
        Font(BodyPoints, true);
        // Keeps the headings row and the first row of data together.
        Room(2 * LineHeight(BodyPoints));
        Row(columns, [&columns](std::size_t i) { return columns[i].heading; });
        w_.SetPen(RulePen);
        // The rule is 0.03 inch under the headings' line, and the first row starts 0.06 inch below
        // that line.
        w_.Line(left_, y_ + 0.03, left_ + width_, y_ + 0.03);
        y_ += 0.06;
        Font(BodyPoints);
    }

    void Row(const std::vector<Column>& columns, const std::function<QString(std::size_t)>& cell) {
        Room(LineHeight(BodyPoints));
        y_ += LineHeight(BodyPoints);
        const double baseline = y_ - LineHeight(BodyPoints) * 0.3;
        double x = left_;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // Text is anchored by its alignment. Left is at the cell's start, right is 0.05 inch
            // inside its right edge, centre is at its middle. On a 7-inch column, a 0.20 share is
            // a cell 1.4 inches wide.
            const double cellWidth = columns[i].width * width_;
            const double at = columns[i].align == TabAlign::Left    ? x
                              : columns[i].align == TabAlign::Right ? x + cellWidth - 0.05
                                                                    : x + cellWidth / 2;
            w_.TextAt(at, baseline, cell(i), columns[i].align);
            x += cellWidth;
        }
    }

    // A table: its heading line, its column headings, then its rows, over as many pages as
    // it takes, the heading line and the column headings repeated on each.
    void Table(const QString& title, const std::vector<Column>& columns, std::size_t rows,
               const std::function<QString(std::size_t, std::size_t)>& cell) {
        // Title and columns are copied into the closure, since it is stored as the page-break
        // action and run from inside Room.
        const auto headings = [this, title, columns] {
            Font(HeadingPoints, true);
            Line(title, HeadingPoints);
            y_ += 0.08;
            TableHeadings(columns);
        };
        // The title, the column headings and the first rows start on the same page.
        Room(LineHeight(HeadingPoints) + 4 * LineHeight(BodyPoints));
        headings();
        // Set only after the first headings are drawn, so they are not drawn twice. It is cleared
        // after the last row, so later page breaks repeat nothing.
        onPageBreak_ = headings;
        for (std::size_t r = 0; r < rows; ++r)
            Row(columns, [&cell, r](std::size_t i) { return cell(r, i); });
        onPageBreak_ = nullptr;
    }

    void ThePlan() {
        NewPage();
        Font(TitlePoints, true);
        Line(PlanName(), TitlePoints);
        Font(BodyPoints, false, Grey);
        Line(QStringLiteral("Plan report, ") + Text(c_.date), BodyPoints);
        Gap(0.2);
        Heading(QStringLiteral("The plan"));
        // Both columns have empty headings and are written as plain rows with no Table call, so
        // the label-and-value list has no headings line.
        const std::vector<Column> inputs{{QString(), 0.45, TabAlign::Left},
                                         {QString(), 0.55, TabAlign::Left}};
        for (const LabelledValue& input : c_.inputs)
            Row(inputs,
                [&input](std::size_t i) { return Text(i == 0 ? input.label : input.value); });
        Gap(0.2);
        // With no income or expenses, the heading still appears, followed by "None.", rather than
        // an empty table.
        if (c_.income.empty()) {
            Heading(QStringLiteral("Income and expenses"));
            Line(QStringLiteral("None."), BodyPoints);
        } else {
            const std::vector<Column> columns{{QStringLiteral("Name"), 0.40, TabAlign::Left},
                                              {QStringLiteral("Amount a year"), 0.20},
                                              {QStringLiteral("Years"), 0.15},
                                              {QStringLiteral("Grows"), 0.25, TabAlign::Right}};
            Table(QStringLiteral("Income and expenses"), columns, c_.income.size(),
                  [this](std::size_t r, std::size_t i) {
                      const IncomeLine& item = c_.income[r];
                      return Text(i == 0   ? item.name
                                  : i == 1 ? item.amount
                                  : i == 2 ? item.years
                                           : item.growth);
                  });
        }
        // Only the built-in history carries an attribution, so the other models have no data
        // section.
        if (!c_.attribution.empty()) {
            Gap(0.2);
            Heading(QStringLiteral("The data"));
            Paragraph(Text(c_.attribution), BodyPoints);
        }
    }

    void TheAnswer() {
        NewPage();
        Heading(QStringLiteral("The answer"));
        for (const Figure& figure : c_.figures) {
            Font(BodyPoints, true);
            // Keeps a figure's first line with the start of its meaning before wrapping begins.
            Room(3 * LineHeight(BodyPoints));
            Paragraph(Text(figure.text), BodyPoints);
            Font(BodyPoints, false, Grey);
            // The meaning is indented a quarter inch in grey and wrapped to the narrower width.
            Paragraph(Text(figure.meaning), BodyPoints, 0.25);
            Gap(0.1);
        }
        Font(BodyPoints);
    }

    report::LineChart Chart(const std::vector<ChartYear>& years, int firstYear,
                            const QString& title) const {
        report::LineChart chart;
        chart.X.Title = QStringLiteral("Year of the plan");
        chart.X.Format = report::AxisFormat::Year;
        chart.Y.Title = title;
        chart.Y.Format = report::AxisFormat::Money;
        // From nothing up: a plan's balances and spending read against zero, and a flat line
        // (the same real spending every year) gets a scale rather than a hair's breadth.
        chart.Y.Min = 0;
        report::ChartBand wide{Wide, {}};
        report::ChartBand narrow{Narrow, {}};
        report::ChartLine median{MedianPen, {}};
        for (std::size_t k = 0; k < years.size(); ++k) {
            // Balances start at year 0 (the starting amount) and spending at year 1, matching the
            // content's year ranges.
            const double x = firstYear + static_cast<double>(k);
            wide.Points.push_back({x, years[k].p10, years[k].p90});
            narrow.Points.push_back({x, years[k].p25, years[k].p75});
            median.Points.push_back({x, years[k].p50});
        }
        // The wide band is listed first, so the narrow band and the median are drawn over it.
        chart.Bands = {wide, narrow};
        chart.Lines = {median};
        chart.Legend = {{QStringLiteral("Median"), MedianPen, std::nullopt},
                        {QStringLiteral("25th to 75th percentile"), std::nullopt, Narrow},
                        {QStringLiteral("10th to 90th percentile"), std::nullopt, Wide}};
        return chart;
    }

    void TheCharts() {
        NewPage();
        const QString money =
            c_.firstYearMoney ? QStringLiteral("first-year money") : QStringLiteral("as paid");
        // Half the page's remaining height, measured before the first heading moves the cursor.
        const double height = (bottom_ - y_) / 2.0;
        Heading(QStringLiteral("The balance at the end of each year (%1)").arg(money));
        report::DrawLineChart(w_, Chart(c_.balances, 0, QStringLiteral("Balance")),
                              {left_, y_, width_, height - LineHeight(HeadingPoints) - 0.2});
        // The heading and this step together move the cursor exactly half the height, so the
        // second heading starts at the page's midpoint.
        y_ += height - LineHeight(HeadingPoints) - 0.08;
        Heading(QStringLiteral("Each year's spending (first-year money)"));
        report::DrawLineChart(w_, Chart(c_.spending, 1, QStringLiteral("Spending")),
                              {left_, y_, width_, bottom_ - y_});
        // The second chart fills the page to bottom_, so the cursor is left there.
        y_ = bottom_;
    }

    static ReportColor CellColour(double share) {
        // Red where few paths last, through yellow, to green where all do.
        const double s = std::clamp(share, 0.0, 1.0);
        const auto mix = [](double a, double b, double t) {
            return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
        };
        if (s < 0.5)
            return {255, mix(120, 230, s * 2), mix(120, 130, s * 2), 255};
        return {mix(255, 120, (s - 0.5) * 2), mix(230, 200, (s - 0.5) * 2),
                mix(130, 120, (s - 0.5) * 2), 255};
    }

    void TheMap() {
        NewPage();
        const MapFigures& map = *c_.map;
        Heading(QStringLiteral("The map: the percent of paths that last"));
        report::CellGrid grid;
        grid.Columns = map.rates;
        grid.ColumnFormat = report::AxisFormat::Percent;
        grid.ColumnTitle = QStringLiteral("First-year withdrawal, percent of the starting amount");
        grid.Rows = map.rows;
        grid.RowFormat = report::AxisFormat::Percent;
        grid.RowTitle =
            map.volatilityRows ? QStringLiteral("Volatility") : QStringLiteral("Stock share");
        for (const std::vector<double>& row : map.success) {
            std::vector<report::GridCell> cells;
            for (double share : row)
                cells.push_back({CellColour(share), Text(fields::MapCellText(share))});
            grid.Cells.push_back(std::move(cells));
        }
        grid.Marked = map.planCell;
        // The grid is at most three quarters as tall as it is wide (5.25 inches on a 7-inch
        // column), or less when the page has less room.
        const double height = std::min(bottom_ - y_, width_ * 0.75);
        report::DrawCellGrid(w_, grid, {left_, y_, width_, height});
        y_ += height + 0.1;
        // The note appears only when the plan's cell is one of the grid's and is marked.
        if (map.planCell) {
            Font(BodyPoints, false, Grey);
            Line(QStringLiteral("The plan's cell is outlined."), BodyPoints);
        }
    }

    void TheRetirements() {
        NewPage();
        const std::vector<Column> columns{{QStringLiteral("Start"), 0.12},
                                          {QStringLiteral("Years lasted"), 0.16},
                                          {QStringLiteral("Lowest balance"), 0.24},
                                          {QStringLiteral("Ending balance"), 0.24},
                                          {QStringLiteral("Largest withdrawal"), 0.24}};
        Table(QStringLiteral("Every retirement (first-year money)"), columns, c_.retirements.size(),
              [this](std::size_t r, std::size_t i) {
                  const RetirementRow& row = c_.retirements[r];
                  switch (i) {
                  case 0:
                      return QString::number(row.start);
                  case 1:
                      return QString::number(row.yearsLasted);
                  case 2:
                      return Money(row.lowest);
                  case 3:
                      return Money(row.ending);
                  default:
                      // A retirement without a largest withdrawal shows a dash rather than an
                      // amount.
                      return row.largestWithdrawal ? Money(*row.largestWithdrawal)
                                                   : QStringLiteral("—");
                  }
              });
    }

    void TheWorstSchedule() {
        NewPage();
        const std::vector<Column> columns{{QStringLiteral("Year"), 0.10},
                                          {QStringLiteral("Spending"), 0.20},
                                          {QStringLiteral("Income"), 0.20},
                                          {QStringLiteral("Balance at start"), 0.25},
                                          {QStringLiteral("Balance at end"), 0.25}};
        Table(QStringLiteral("The worst retirement, from %1, year by year (first-year money)")
                  .arg(c_.worstStart),
              columns, c_.worstSchedule.size(), [this](std::size_t r, std::size_t i) {
                  const ScheduleYear& year = c_.worstSchedule[r];
                  switch (i) {
                  case 0:
                      return QString::number(year.year);
                  case 1:
                      return Money(year.spending);
                  case 2:
                      return Money(year.income);
                  case 3:
                      return Money(year.startBalance);
                  default:
                      return Money(year.endBalance);
                  }
              });
    }

    // References only: the writer and content must outlive the Composer. That holds because it
    // lives only inside one print event.
    ReportWriter& w_;
    const PlanReportContent& c_;
    int pages_;
    double left_ = 0;
    double width_ = 0;
    double bottom_ = 0;
    double y_ = 0; // the bottom of the last line written, inches from the paper's top
    // Holds a Table's headings action only while that table's rows are written.
    std::function<void()> onPageBreak_;
};

} // namespace

std::string PageOfPages(int page, int pages) {
    return "Page " + std::to_string(page) + " of " + std::to_string(pages);
}

reporting::ReportDocument ComposePlanReport(ReportWriter& writer, const PlanReportContent& content,
                                            reporting::PageOrientation orientation) {
    // Takes the writer's print event, orientation and title at construction and puts them back in
    // its destructor. The writer is restored both on return and when a writing throws.
    struct Restore {
        ReportWriter& writer;
        decltype(writer.OnPrint) print = std::move(writer.OnPrint);
        reporting::PageOrientation orientation = writer.Orientation;
        QString title = writer.Title;
        ~Restore() {
            writer.OnPrint = std::move(print);
            writer.Orientation = orientation;
            writer.Title = title;
        }
    } restore{writer};

    writer.Orientation = orientation;
    writer.Title = QString::fromLatin1(PlanReportTitle);
    // The footer counts the pages: a first writing finds how many there are, the second
    // writes them with the count.
    int pages = 0;
    // The counting and the final writing share `pages` by reference, so the second writing sees
    // the count. The layout does not depend on the count, only the footer's text does, so both
    // writings have the same number of pages.
    writer.OnPrint = [&content, &pages](ReportWriter& sender) {
        Composer(sender, content, pages).Write();
    };
    pages = static_cast<int>(writer.ExecuteToDocument().Pages.size());
    return writer.ExecuteToDocument();
}

} // namespace planreport
