// SPDX-License-Identifier: GPL-3.0-or-later
// Writes real drawdown reports into a folder, as the seed corpus of the report reader's fuzz
// run: the four questions, the worked example under two regional settings, narrow and A4
// paper, N = 0 and a thousand-year report; and a report of drawings (a line chart and a map)
// in portrait and in landscape.
//
//   report_fuzz_seeds FOLDER

#include "platform/regional/RegionalSettings.h"
#include "platform/reporting/PrinterDevice.h"
#include "tests/common/SampleCases.h"
#include "tests/common/SampleReports.h"
#include "tests/common/SampleSettings.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace samples;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: report_fuzz_seeds FOLDER\n", stderr);
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    struct Seed {
        const char* name;
        TDrawdownCase drawdownCase;
        regional::RegionalSettings settings;
        double paperWidth, paperHeight;
    } const seeds[] = {
        {"worked-example", WorkedExample(), {}, 8.5, 11},
        {"continental", WorkedExample(), European(), 8.27, 11.69},
        {"question-2", MakeCase(qARIN, 500000, 31234.56, 6, 3, 25), {}, 8.5, 11},
        {"question-3", MakeCase(qWRIN, 612345.67, 40000, 7, 2.5, 30), {}, 8.5, 14},
        {"question-4", MakeCase(qAWIN, 1000000, 50000, 4.25, 3, 40), {}, 6.5, 11},
        {"n-zero", MakeCase(qAWRI, 1000, 2000, 5, 3, 0), {}, 8.5, 11},
        {"thousand-years", ThousandYearCase(), {}, 8.5, 11},
    };
    try {
        for (const Seed& seed : seeds) {
            regional::RegionalSettings::SetCurrent(seed.settings);
            reporting::PrinterDevice::Global().SetPaperSizeOverride(
                QSizeF(seed.paperWidth, seed.paperHeight));
            samples::WriteReportFile(folder.filePath(QString::fromLatin1(seed.name) + ".rpt"),
                                     seed.drawdownCase);
        }
        regional::RegionalSettings::SetCurrent(European());
        reporting::PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.27, 11.69));
        samples::WriteChartReportFile(folder.filePath(QStringLiteral("charts.rpt")));
        samples::WriteChartReportFile(folder.filePath(QStringLiteral("charts-landscape.rpt")),
                                      reporting::PageOrientation::Landscape);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "report_fuzz_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
