// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlannerOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <stdexcept>

namespace app {

namespace {

planner::ShowPlannerEntry& Entry() {
    static planner::ShowPlannerEntry entry = nullptr;
    return entry;
}

// The module, where the program's installation puts it: QUIMBLY_MODULE_DIR is its folder
// relative to the program's, the same in the build tree as when installed.
planner::ShowPlannerEntry LoadEntry() {
    const QString file = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral(QUIMBLY_MODULE_DIR "/") +
                                       QLatin1String(planner::PlannerModuleFile));
    QLibrary module(QDir::cleanPath(file));
    // Every symbol now, so that a module that does not fit the program fails here, with a
    // message, and not later in the window.
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    const auto entry =
        reinterpret_cast<planner::ShowPlannerEntry>(module.resolve(planner::ShowPlannerSymbol));
    if (!entry)
        throw std::runtime_error(QStringLiteral("The Stress Test window could not be loaded: %1")
                                     .arg(module.errorString())
                                     .toStdString());
    return entry;
}

} // namespace

void SetPlannerEntry(planner::ShowPlannerEntry entry) {
    Entry() = entry;
}

QWidget* OpenPlanner(QWidget* owner, const planner::StressStart& start) {
    if (!Entry())
        Entry() = LoadEntry();
    return Entry()(owner, start);
}

} // namespace app
