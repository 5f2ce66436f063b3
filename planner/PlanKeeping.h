#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the Stress Test window decides about its plan, apart from its widgets: the plans that
// Recent Plans offers, whether Save writes, and what the window says when the returns file a
// plan names cannot be read. Qt Core only.

#include <QString>
#include <QStringList>

namespace planner {

inline constexpr int MaxRecentPlans = 5;

// The plans Recent Plans offers, from those the settings keep (the latest first): the first
// MaxRecentPlans that are still there, each once. Read no further than that: a settings file
// may hold any number.
QStringList RecentPlansShown(const QStringList& kept);

// The plans to keep once `planFile` has been opened or saved: it first, then those shown
// before it, at most MaxRecentPlans.
QStringList RecentPlansAfter(const QStringList& shown, const QString& planFile);

// Whether Save writes the plan's file: when the plan has unsaved changes, or its file is no
// longer there. A plan opened and left as it was stays the file it is, byte for byte.
bool SaveWrites(bool modified, const QString& planFile);

// The message for a plan whose returns file cannot be read (`reason`, the reader's): it names
// the plan (`planFile`, empty for inputs kept from the last session) and the file, and says
// what the user can do.
QString UnreadableReturnsFileMessage(const QString& planFile, const QString& returnsFile,
                                     const QString& reason);

} // namespace planner
