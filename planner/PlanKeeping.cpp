// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/PlanKeeping.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace planner {

// Reads from the front and stops once MaxRecentPlans files are taken, skipping empty entries,
// repeats and files no longer on disk; kept ["a", "", "a", "gone", "b"] with "gone" missing gives
// ["a", "b"].
QStringList RecentPlansShown(const QStringList& kept) {
    QStringList shown;
    for (const QString& file : kept) {
        // The count is checked before a file is looked for, so no file past the fifth shown is
        // checked on disk.
        if (shown.size() == MaxRecentPlans)
            break;
        if (!file.isEmpty() && !shown.contains(file) && QFileInfo::exists(file))
            shown << file;
    }
    return shown;
}

// removeAll before prepend moves a file already listed to the front rather than repeating it;
// shown [a, b, c, d, e] and planFile f give [f, a, b, c, d].
QStringList RecentPlansAfter(const QStringList& shown, const QString& planFile) {
    QStringList recent = shown;
    recent.removeAll(planFile);
    recent.prepend(planFile);
    while (recent.size() > MaxRecentPlans)
        recent.removeLast();
    return recent;
}

bool SaveWrites(bool modified, const QString& planFile) {
    // An untitled plan (empty path) always writes, since it has no file to keep as it is.
    return modified || planFile.isEmpty() || !QFileInfo::exists(planFile);
}

QString UnreadableReturnsFileMessage(const QString& planFile, const QString& returnsFile,
                                     const QString& reason) {
    // An empty planFile means the inputs kept from the last session, so the message names those
    // instead of a path.
    const QString plan = planFile.isEmpty()
                             ? QCoreApplication::translate("TfrmPlanner", "The last inputs name")
                             : QCoreApplication::translate("TfrmPlanner", "The plan %1 names")
                                   .arg(QDir::toNativeSeparators(planFile));
    return QCoreApplication::translate(
               "TfrmPlanner",
               "%1 the returns file %2, which cannot be read: %3. The plan keeps it as its "
               "source and shows no figures until File > Find Returns File... says where it is "
               "now, or another source is chosen")
        .arg(plan, QDir::toNativeSeparators(returnsFile), reason);
}

} // namespace planner
