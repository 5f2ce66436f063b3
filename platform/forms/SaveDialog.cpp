// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/SaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace forms {

// The pattern takes what follows the first "*." up to a space, ';' or ')': "Images (*.png *.jpg)"
// gives "png", while "All files (*)" has no "*." and gives an empty extension.
QString FilterExtension(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;)]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

SaveChoice SaveChoiceFor(const QString& typed, const QStringList& filters, int selectedFilter) {
    // Only the last path component is tested, so a folder named "x.pdf" in the path does not make
    // the file a PDF.
    const QString name = QFileInfo(typed).fileName();
    // Filters are tried in their order, so when two filters share an extension, the first of them
    // is chosen.
    for (int k = 0; k < filters.size(); ++k) {
        const QString extension = FilterExtension(filters[k]);
        // ".pdf" alone is a hidden file's name, not an extension.
        if (!extension.isEmpty() &&
            name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive) &&
            name.size() > extension.size() + 1)
            return {typed, k};
    }
    // indexOf gives -1 when the dialog's selected filter text is none of `filters`; that index, or
    // any other outside the list, falls back to the first filter.
    const int k = selectedFilter >= 0 && selectedFilter < filters.size() ? selectedFilter : 0;
    const QString extension = filters.isEmpty() ? QString() : FilterExtension(filters[k]);
    // A filter with no "*." pattern, or an empty filter list, adds no extension and leaves the
    // typed name as it is.
    if (extension.isEmpty())
        return {typed, k};
    // For example, "chart.jpg" matches no filter in the loop, so with "PNG image (*.png)" selected
    // it becomes "chart.jpg.png", kind index 0.
    return {typed + QLatin1Char('.') + extension, k};
}

std::optional<SaveChoice> AskSaveFile(QWidget* parent, const QString& caption,
                                      const QString& proposedPath, const QStringList& filters) {
    const QFileInfo proposed(proposedPath);
    QFileDialog dialog(parent, caption, proposed.absolutePath(),
                       filters.join(QStringLiteral(";;")));
    dialog.setObjectName(QStringLiteral("dlgSaveFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Only the file name is proposed here; the folder was already passed to the constructor as the
    // starting directory.
    dialog.selectFile(proposed.fileName());
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.constFirst());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString typed = dialog.selectedFiles().constFirst();
    const SaveChoice choice = SaveChoiceFor(
        typed, filters, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    // The dialog asked about the name it was given, not about the one made here.
    if (choice.fileName != typed && QFileInfo::exists(choice.fileName)) {
        // No is the default button, so Enter alone never replaces the file.
        const auto answer =
            QMessageBox::warning(parent, caption,
                                 QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(choice.fileName).fileName()),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return std::nullopt;
    }
    return choice;
}

} // namespace forms
