// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/BenchSupport.h"

#include "platform/regional/RegionalSettings.h"
#include "platform/reporting/PrinterDevice.h"
#include "tests/common/SampleCases.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace bench {

TDrawdownCase ThousandYearCase() {
    // A 6 % return on the amount outgrows the withdrawal, which never rises.
    return samples::MakeCase(qAWRI, 1000000, 50000, 6, 0, 1000);
}

int RunBenchmarksWithApplication(int argc, char** argv, const std::function<void()>& prepare) {
    // Set only when the caller has not chosen a platform. It must happen before the QApplication
    // below is constructed, since that reads the variable; a real display can still be used by
    // setting QT_QPA_PLATFORM.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    regional::RegionalSettings::SetCurrent(regional::RegionalSettings::UnitedStates());
    reporting::PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.5, 11));
    // The temporary folder is deleted when `work` goes out of scope at return. Moving to the root
    // folder before that means the process is no longer inside it when it is removed.
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return 1;
    if (prepare)
        prepare();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(QDir::rootPath());
    return 0;
}

} // namespace bench
