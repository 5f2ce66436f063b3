// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview over the report of the years solver's cap (a thousand yearly rows, some
// twenty pages): page 1 drawn at the page-width zoom and at 200 %, a page flip and a zoom
// step with their redraw, and the preview started on the file. Each redraw is timed through
// to the window's own repaint of the page view.

#include "bench/BenchSupport.h"
#include "platform/forms/Application.h"
#include "platform/reporting/FilePreview.h"
#include "platform/reporting/FilePrinter.h"
#include "preview/PrintPreviewU.h"
#include "tests/common/SampleReports.h"

#include <QApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The preview window as the Calculate command leaves it: shown on the report, page 1 at the
// page-width zoom.
struct ShownPreview {
    ShownPreview() : form(std::make_unique<TfrmPrintPreview>()) {
        frmPrintPreview = form.get();
        form->FilePreview->FileName = bench::ReportFileName;
        form->FilePrinter->FileName = bench::ReportFileName;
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

} // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarksWithApplication(argc, argv, [] {
        forms::Application::Initialize();
        forms::Application::SetTitle(QStringLiteral("Quimbly"));
        samples::WriteReportFile(bench::ReportFileName, bench::ThousandYearCase());
    });
}
