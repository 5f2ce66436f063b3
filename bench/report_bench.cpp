// SPDX-License-Identifier: GPL-3.0-or-later
// The report of the years solver's cap: a thousand yearly rows over some twenty pages,
// written to its file, and the same file read back.

#include "bench/BenchSupport.h"
#include "platform/reporting/ReportFile.h"
#include "report/DrawdownReport.h"
#include "tests/common/SampleReports.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

void WriteThousandYearReport(benchmark::State& state) {
    const TDrawdownCase drawdownCase = bench::ThousandYearCase();
    reporting::ReportWriter writer;
    reporting::ReportShell shell;
    writer.FileName = bench::ReportFileName;
    TScheduleRowState rows;
    for (auto _ : state)
        report::WriteDrawdownReport(writer, shell, drawdownCase, rows);
    state.counters["file_KB"] = double(QFileInfo(bench::ReportFileName).size()) / 1024;
    state.counters["pages"] = double(reporting::ReadReportFile(bench::ReportFileName).Pages.size());
}
BENCHMARK(WriteThousandYearReport)->Unit(benchmark::kMillisecond);

void ReadThousandYearReport(benchmark::State& state) {
    samples::WriteReportFile(bench::ReportFileName, bench::ThousandYearCase());
    for (auto _ : state) {
        const reporting::ReportDocument document = reporting::ReadReportFile(bench::ReportFileName);
        benchmark::DoNotOptimize(document.Pages.data());
    }
}
BENCHMARK(ReadThousandYearReport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarksWithApplication(argc, argv);
}
