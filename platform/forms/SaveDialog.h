#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one save dialog of the program's windows: the standard file dialog, with the file's
// kinds as its filters ("PNG image (*.png)"). The file is always named for the kind it is
// written as:
// - a name that ends in the extension of one of the filters (in any case: "chart.PDF") is
//   that kind, whichever filter is selected: the name typed is what the user sees;
// - any other name is the selected filter's kind, and gets that filter's extension added:
//   "chart" with the PDF filter is "chart.pdf", "chart.jpg" with the PNG filter
//   "chart.jpg.png", never a PNG image named ".jpg".
// A name that got its extension here and names a file already there is confirmed before it is
// replaced, as the dialog confirms the name it was given.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace forms {

struct SaveChoice {
    QString fileName;
    int filter = 0; // which of the filters the file is written as
    bool operator==(const SaveChoice&) const = default;
};

// The extension of a filter, from its first pattern: "png" for "PNG image (*.png)"; empty
// when it has none.
QString FilterExtension(const QString& filter);

// The file and its kind for `typed`, as chosen with `selectedFilter` (see above).
SaveChoice SaveChoiceFor(const QString& typed, const QStringList& filters, int selectedFilter);

// Shows the dialog (object name "dlgSaveFile") with `caption`, in the folder of
// `proposedPath` with its name proposed, the first filter selected. Nothing when cancelled,
// or when the user declines to replace a file.
std::optional<SaveChoice> AskSaveFile(QWidget* parent, const QString& caption,
                                      const QString& proposedPath, const QStringList& filters);

} // namespace forms
