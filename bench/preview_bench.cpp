// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview over the report of the years solver's cap (a thousand yearly rows, some
// twenty pages): page 1 drawn at the page-width zoom and at 200 %, a page flip and a zoom
// step with their redraw, and the preview started on the file. Each redraw is timed through
// to the window's own repaint of the page view. Then pages of drawings at the page-width
// zoom: a line chart with its bands and a map of coloured cells, and the costliest page of
// drawings the report reader lets through.

#include "bench/BenchSupport.h"
#include "platform/forms/Application.h"
#include "platform/reporting/FilePreview.h"
#include "platform/reporting/FilePrinter.h"
#include "platform/reporting/ReportFile.h"
#include "preview/PrintPreviewU.h"
#include "tests/common/SampleReports.h"

#include <QApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The preview window as the Calculate command leaves it: shown on the report, page 1 at the
// page-width zoom.
struct ShownPreview {
    explicit ShownPreview(const QString& fileName = bench::ReportFileName)
        : form(std::make_unique<TfrmPrintPreview>()) {
        frmPrintPreview = form.get();
        form->FilePreview->FileName = fileName;
        form->FilePrinter->FileName = fileName;
        form->show();
        QApplication::processEvents();
    }
    ~ShownPreview() {
        form->close();
        frmPrintPreview = nullptr;
    }
    void Repaint() { form->ScrollBox->viewport()->repaint(); }
    reporting::FilePreview& Preview() { return *form->FilePreview; }

    std::unique_ptr<TfrmPrintPreview> form;
};

void DrawPageOneAtPageWidth(benchmark::State& state) {
    ShownPreview shown;
    shown.Preview().SetZoomFactor(shown.Preview().PageWidthFactor());
    for (auto _ : state) {
        shown.Preview().Redraw();
        shown.Repaint();
    }
    state.counters["zoom"] = shown.Preview().ZoomFactor();
}
BENCHMARK(DrawPageOneAtPageWidth)->Unit(benchmark::kMillisecond);

void DrawPageOneAt200(benchmark::State& state) {
    ShownPreview shown;
    shown.Preview().SetZoomFactor(200);
    for (auto _ : state) {
        shown.Preview().Redraw();
        shown.Repaint();
    }
}
BENCHMARK(DrawPageOneAt200)->Unit(benchmark::kMillisecond);

void FlipPage(benchmark::State& state) {
    ShownPreview shown;
    bool forward = true;
    for (auto _ : state) {
        forward ? shown.Preview().NextPage() : shown.Preview().PrevPage();
        shown.Repaint();
        forward = !forward;
    }
}
BENCHMARK(FlipPage)->Unit(benchmark::kMillisecond);

void StepZoom(benchmark::State& state) {
    ShownPreview shown;
    bool in = true;
    for (auto _ : state) {
        in ? shown.Preview().ZoomIn() : shown.Preview().ZoomOut();
        shown.Repaint();
        in = !in;
    }
}
BENCHMARK(StepZoom)->Unit(benchmark::kMillisecond);

// What showing the window does to the preview: read the file, show page 1, fit the width.
void StartPreview(benchmark::State& state) {
    ShownPreview shown;
    reporting::FilePreview& preview = shown.Preview();
    for (auto _ : state) {
        preview.Start();
        preview.SetZoomFactor(preview.PageWidthFactor());
        shown.Repaint();
        state.PauseTiming();
        preview.Finish();
        state.ResumeTiming();
    }
    preview.Start();
    state.counters["pages"] = preview.PageCount();
}
BENCHMARK(StartPreview)->Unit(benchmark::kMillisecond);

// The whole window shown on the report and closed again.
void ShowAndCloseWindow(benchmark::State& state) {
    ShownPreview shown;
    shown.form->close();
    for (auto _ : state) {
        shown.form->show();
        QApplication::processEvents();
        shown.form->close();
    }
}
BENCHMARK(ShowAndCloseWindow)->Unit(benchmark::kMillisecond);

const QString ChartFileName = QStringLiteral("Charts.TMP");
const QString HeaviestFileName = QStringLiteral("Heaviest.TMP");

// A page of drawings just within what the report reader lets through, on Letter paper: a solid
// line of 10,000 points, each an inch from the last, back and forth across the middle of the
// page, and one of 189,000 points a two-thousandth of an inch apart, over nineteen sheets of
// translucent fill: 199,076 of the 200,000 points a page may hold, and some 4,580 of its 4,675
// square inches of ink (a line's area counting twenty times).
reporting::ReportDocument HeaviestDrawingsPage() {
    const reporting::ReportPen pen{{200, 60, 20, 255}, 1, reporting::LineStyle::Solid};
    reporting::DrawingItem line;
    line.Outline = pen;
    for (int i = 0; i < 10000; ++i)
        line.Points.push_back({i % 2 == 0 ? 3.75 : 4.75, 5.5 + double(i % 7) * 0.01});
    reporting::DrawingItem dense;
    dense.Outline = pen;
    for (int i = 0; i < 189000; ++i)
        dense.Points.push_back({i % 2 == 0 ? 4.0 : 4.0005, 6});
    reporting::DrawingItem sheet;
    sheet.Closed = true;
    sheet.Points = {{0, 0}, {8.5, 0}, {8.5, 11}, {0, 11}};
    sheet.Fill = reporting::ReportColor{96, 150, 210, 12};
    reporting::ReportPage page;
    page.Drawings.assign(19, sheet);
    page.Drawings.push_back(line);
    page.Drawings.push_back(dense);
    reporting::ReportDocument document;
    document.Pages.push_back(page);
    return document;
}

// Page `state.range(0)` of a report of drawings shown at the zoom `state.range(1)` (0 for the
// page width) and redrawn.
void DrawPageOfDrawings(benchmark::State& state, const QString& fileName) {
    ShownPreview shown(fileName);
    shown.Preview().ShowPage(static_cast<int>(state.range(0)));
    const double zoom = double(state.range(1));
    shown.Preview().SetZoomFactor(zoom > 0 ? zoom : shown.Preview().PageWidthFactor());
    for (auto _ : state) {
        shown.Preview().Redraw();
        shown.Repaint();
    }
    state.counters["zoom"] = shown.Preview().ZoomFactor();
}

// Page 1 holds the line chart, page 2 the map.
void DrawChartPage(benchmark::State& state) {
    DrawPageOfDrawings(state, ChartFileName);
}
BENCHMARK(DrawChartPage)
    ->ArgNames({"page", "zoom"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 200})
    ->Unit(benchmark::kMillisecond);

void DrawHeaviestPageOfDrawings(benchmark::State& state) {
    DrawPageOfDrawings(state, HeaviestFileName);
}
BENCHMARK(DrawHeaviestPageOfDrawings)
    ->ArgNames({"page", "zoom"})
    ->Args({1, 0})
    ->Args({1, 200})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarksWithApplication(argc, argv, [] {
        forms::Application::Initialize();
        forms::Application::SetTitle(QStringLiteral("Quimbly"));
        samples::WriteReportFile(bench::ReportFileName, bench::ThousandYearCase());
        samples::WriteChartReportFile(ChartFileName);
        reporting::WriteReportFile(HeaviestFileName, HeaviestDrawingsPage());
    });
}
