// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/SampleReports.h"

#include "report/CellGrid.h"
#include "report/LineChart.h"

#include <algorithm>
#include <cmath>

namespace samples {

// The writer, the shell and the row state are all local, so each call writes a complete report of
// its own. The row state is filled through the reference passed to WriteDrawdownReport and is
// returned as it was left.
TScheduleRowState WriteReportFile(const QString& fileName, const TDrawdownCase& drawdownCase) {
    reporting::ReportWriter writer;
    reporting::ReportShell shell;
    TScheduleRowState rows;
    writer.FileName = fileName;
    report::WriteDrawdownReport(writer, shell, drawdownCase, rows);
    return rows;
}

void WriteChartReportFile(const QString& fileName, reporting::PageOrientation orientation) {
    using reporting::ReportColor;
    reporting::ReportWriter writer;
    writer.FileName = fileName;
    writer.Orientation = orientation;
    // The drawing is installed as the writer's OnPrint handler. The writer.Execute() call at the
    // end starts the print job, so it must come after every field of the writer is set.
    writer.OnPrint = [](reporting::ReportWriter& w) {
        const double margin = 0.75;
        // The chart region starts 0.75 in from the left and 1.25 down, fills the width between the
        // two margins, and is at most 6 high. With a PageHeight of 8 it gets min(6, 8 - 2.5) =
        // 5.5.
        const report::PageRegion region{margin, 1.25, w.PageWidth() - 2 * margin,
                                        std::min(6.0, w.PageHeight() - 2.5)};
        w.SelectFont(QStringLiteral("Arial"), 14);
        w.SetBold(true);
        w.TextAt(margin, 1, QStringLiteral("Balance at the end of each year"));

        report::LineChart chart;
        chart.X = {QStringLiteral("Year"), report::AxisFormat::Year, 0, 30};
        chart.Y = {
            QStringLiteral("Balance, in first-year money"), report::AxisFormat::Money, 0, {}};
        report::ChartBand outer{{160, 196, 232, 255}, {}};
        report::ChartBand inner{{96, 150, 210, 160}, {}};
        report::ChartLine median{{{16, 64, 140, 255}, 1.5, reporting::LineStyle::Solid}, {}};
        report::ChartLine plan{{{200, 60, 20, 255}, 1, reporting::LineStyle::Dashed}, {}};
        // The median falls 25,000 a year, from 1,000,000 to 250,000 at year 30. The spread grows
        // 12,000 a year, so at year 30 the outer band runs from 250,000 - 720,000 = -470,000 to
        // 970,000, below the Y axis's low bound of 0.
        for (int year = 0; year <= 30; ++year) {
            const double middle = 1000000 - 25000.0 * year;
            const double spread = 12000.0 * year;
            outer.Points.push_back({double(year), middle - 2 * spread, middle + 2 * spread});
            inner.Points.push_back({double(year), middle - spread, middle + spread});
            median.Points.push_back({double(year), middle});
            // The plan line shrinks by 3% a year: at year 30, 1,000,000 × 0.97^30 ≈ 401,000.
            plan.Points.push_back({double(year), 1000000 * std::pow(0.97, year)});
        }
        chart.Bands = {outer, inner};
        chart.Lines = {median, plan};
        // The band entries carry a fill and no pen, and the line entries carry a pen and no fill.
        // Each swatch uses the same colour that its band or line is drawn with.
        chart.Legend = {{QStringLiteral("10th to 90th percentile"), {}, outer.Fill},
                        {QStringLiteral("25th to 75th percentile"), {}, inner.Fill},
                        {QStringLiteral("Median"), median.Pen, {}},
                        {QStringLiteral("This plan"), plan.Pen, {}}};
        report::DrawLineChart(w, chart, region);

        w.SelectFont(QStringLiteral("Arial"), 10);
        // The caption takes the plan line's colour (200, 60, 20), so the font colour is changed
        // only after the chart is drawn.
        w.SetFontColor(ReportColor{200, 60, 20, 255});
        w.TextAt(margin, region.Bottom() + 0.4, QStringLiteral("In first-year money"));

        // The grid on page 2 reuses the region computed for page 1.
        w.NewPage();
        report::CellGrid grid;
        grid.ColumnTitle = QStringLiteral("First-year withdrawal, percent of A");
        grid.RowTitle = QStringLiteral("Stocks");
        // There are 21 columns from 2.00 to 7.00 in steps of 0.25, and the rows below give 11 rows
        // from 0 to 100 in steps of 10.
        for (int c = 0; c <= 20; ++c)
            grid.Columns.push_back(2 + 0.25 * c);
        for (int r = 0; r <= 10; ++r) {
            grid.Rows.push_back(10.0 * r);
            std::vector<report::GridCell> cells;
            for (int c = 0; c <= 20; ++c) {
                // The clamp keeps share within 0 to 100, so 230 - 2·share stays between 30 and 230
                // and 80 + share between 80 and 180, both within a byte. For example, c = 8 and r
                // = 7 give 100 - 40 + 21 = 81, drawn as colour (68, 161, 60).
                const int share = std::clamp(100 - 5 * c + 3 * r, 0, 100);
                cells.push_back({ReportColor{static_cast<std::uint8_t>(230 - 2 * share),
                                             static_cast<std::uint8_t>(80 + share), 60, 255},
                                 QString::number(share)});
            }
            grid.Cells.push_back(cells);
        }
        // The marked pair names one cell by its two indices, and both 7 and 8 lie within the 11
        // rows and the 21 columns.
        grid.Marked = std::pair<std::size_t, std::size_t>(7, 8);
        report::DrawCellGrid(w, grid, region);
    };
    writer.Execute();
}

} // namespace samples
