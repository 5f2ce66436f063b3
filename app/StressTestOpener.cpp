// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StressTestOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <stdexcept>

namespace app {

namespace {

chart::ShowStressTestEntry& Entry() {
    static chart::ShowStressTestEntry entry = nullptr;
    return entry;
}

// The module, where the program's installation puts it: QUIMBLY_MODULE_DIR is its folder
// relative to the program's, the same in the build tree as when installed.
chart::ShowStressTestEntry LoadEntry() {
    const QString file = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral(QUIMBLY_MODULE_DIR "/") +
                                       QLatin1String(chart::StressModuleFile));
    QLibrary module(QDir::cleanPath(file));
    // Every symbol now, so that a module that does not fit the program fails here, with a
    // message, and not later in the window.
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    const auto entry =
        reinterpret_cast<chart::ShowStressTestEntry>(module.resolve(chart::ShowStressTestSymbol));
    if (!entry)
        throw std::runtime_error(QStringLiteral("The Stress Test window could not be loaded: %1")
                                     .arg(module.errorString())
                                     .toStdString());
    return entry;
}

} // namespace

void SetStressTestEntry(chart::ShowStressTestEntry entry) {
    Entry() = entry;
}

QWidget* OpenStressTest(QWidget* owner, const chart::StressStart& start) {
    if (!Entry())
        Entry() = LoadEntry();
    return Entry()(owner, start);
}

} // namespace app
