// The print preview over the report of the years solver's cap (a thousand yearly rows, some
// twenty pages): page 1 drawn at the page-width zoom and at 200 %, a page flip and a zoom
// step with their redraw, and the preview started on the file. Each redraw is timed through
// to the window's own repaint of the page view.

#include "platform/forms/Application.h"
#include "platform/regional/RegionalSettings.h"
#include "platform/reporting/FilePreview.h"
#include "platform/reporting/FilePrinter.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"
#include "preview/PrintPreviewU.h"
#include "report/DrawdownReport.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

const QString FileName = QStringLiteral("Quimbly.TMP");

TDrawdownCase ThousandYears() {
    // Question 0 where the amount essentially lasts forever: N capped at 1000.
    TDrawdownCase c;
    c.Question = qAWRI;
    c.A = 1000000;
    c.W = 50000;
    c.R = 6;
    c.I = 0;
    c.N = 1000;
    c.ReturnFactor = 1.06;
    c.InflationFactor = 1;
    const TQuestionInfo& info = QuestionInfo(c.Question);
    for (int k = 1; k <= 4; ++k)
        c.GivenCaptions[k] = QuantityInfo(info.Given[std::size_t(k - 1)]).LegendText;
    c.SolvedCaption = QuantityInfo(info.Solved).LegendText;
    return c;
}

// The preview window as the Calculate command leaves it: shown on the report, page 1 at the
// page-width zoom.
struct ShownPreview {
    ShownPreview() : form(std::make_unique<TfrmPrintPreview>()) {
        frmPrintPreview = form.get();
        form->FilePreview->FileName = FileName;
        form->FilePrinter->FileName = FileName;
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
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    forms::Application::Initialize();
    forms::Application::SetTitle(QStringLiteral("Quimbly"));

    // Fixed conditions: United States settings, Letter paper, a private working folder.
    regional::RegionalSettings::SetCurrent(regional::RegionalSettings::UnitedStates());
    reporting::PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.5, 11));
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return 1;
    {
        reporting::ReportWriter writer;
        reporting::ReportShell shell;
        TScheduleRowState rows;
        writer.FileName = FileName;
        report::WriteDrawdownReport(writer, shell, ThousandYears(), rows);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(QDir::rootPath());
    return 0;
}
