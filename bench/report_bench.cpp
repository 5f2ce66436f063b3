// The report of the years solver's cap: a thousand yearly rows over some twenty pages,
// written to its file, and the same file read back.

#include "report/DrawdownReport.h"

#include "platform/regional/RegionalSettings.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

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

void WriteThousandYearReport(benchmark::State& state) {
    const TDrawdownCase drawdownCase = ThousandYears();
    reporting::ReportWriter writer;
    reporting::ReportShell shell;
    writer.FileName = FileName;
    TScheduleRowState rows;
    for (auto _ : state)
        report::WriteDrawdownReport(writer, shell, drawdownCase, rows);
    state.counters["file_KB"] = double(QFileInfo(FileName).size()) / 1024;
    state.counters["pages"] = double(reporting::ReadReportFile(FileName).Pages.size());
}
BENCHMARK(WriteThousandYearReport)->Unit(benchmark::kMillisecond);

void ReadThousandYearReport(benchmark::State& state) {
    reporting::ReportWriter writer;
    reporting::ReportShell shell;
    writer.FileName = FileName;
    TScheduleRowState rows;
    report::WriteDrawdownReport(writer, shell, ThousandYears(), rows);
    for (auto _ : state) {
        const reporting::ReportDocument document = reporting::ReadReportFile(FileName);
        benchmark::DoNotOptimize(document.Pages.data());
    }
}
BENCHMARK(ReadThousandYearReport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // Fixed conditions: United States settings, Letter paper, a private working folder.
    regional::RegionalSettings::SetCurrent(regional::RegionalSettings::UnitedStates());
    reporting::PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.5, 11));
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(QDir::rootPath());
    return 0;
}
