// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/report/ReportSupport.h"

#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportWriter.h"
#include "tests/common/SampleReports.h"

#include <gtest/gtest.h>

namespace report_testing {

// Sets the process-wide regional settings and paper size, then writes Quimbly.TMP in the current
// folder and reads it back. The Restore guard runs on any exit, including a throw from writing. It
// restores the settings but clears the paper override rather than restoring an earlier one.
reporting::ReportDocument WriteReport(const TDrawdownCase& drawdownCase,
                                      const regional::RegionalSettings& settings, double paperWidth,
                                      double paperHeight, TScheduleRowState* rows) {
    auto& device = reporting::PrinterDevice::Global();
    const regional::RegionalSettings previous = regional::RegionalSettings::Current();
    regional::RegionalSettings::SetCurrent(settings);
    device.SetPaperSizeOverride(QSizeF(paperWidth, paperHeight));
    struct Restore {
        regional::RegionalSettings previous;
        ~Restore() {
            regional::RegionalSettings::SetCurrent(previous);
            reporting::PrinterDevice::Global().SetPaperSizeOverride(std::nullopt);
        }
    } restore{previous};

    const QString fileName = QStringLiteral("Quimbly.TMP");
    const TScheduleRowState state = samples::WriteReportFile(fileName, drawdownCase);
    if (rows)
        *rows = state;
    return reporting::ReadReportFile(fileName);
}

QStringList Line::Texts() const {
    QStringList texts;
    for (const auto& item : Items)
        texts << item.Text;
    return texts;
}

// Starts a new Line whenever the page changes or Y differs exactly from the previous item. For
// example, items at Y 2, 2, 3, 2 give three lines, not two.
std::vector<Line> Lines(const reporting::ReportDocument& document) {
    std::vector<Line> lines;
    for (std::size_t page = 0; page < document.Pages.size(); ++page) {
        for (const auto& item : document.Pages[page].Items) {
            if (lines.empty() || lines.back().Page != int(page + 1) || lines.back().Y != item.Y)
                lines.push_back(Line{int(page + 1), item.Y, {}});
            lines.back().Items.push_back(item);
        }
    }
    return lines;
}

std::vector<Line> Rows(const reporting::ReportDocument& document) {
    std::vector<Line> rows;
    // Lines never yields a Line without items, so front() is defined. A row is recognised by the
    // font of its first item only.
    for (Line& line : Lines(document))
        if (line.Items.front().FontName == QStringLiteral("Courier New"))
            rows.push_back(std::move(line));
    return rows;
}

double TextWidth(const QString& font, bool bold, const QString& text) {
    // A fresh writer is used so the measurement reflects only the 12-point font and weight chosen
    // here.
    reporting::ReportWriter measure;
    measure.SelectFont(font, 12);
    measure.SetBold(bold);
    return measure.TextWidth(text);
}

double Descent(const QString& font) {
    reporting::ReportWriter measure;
    measure.SelectFont(font, 12);
    return measure.FontDescent();
}

} // namespace report_testing
