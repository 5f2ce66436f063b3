// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog names every file for the kind it is written as.

#include "platform/forms/SaveDialog.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using forms::SaveChoice;

namespace {

// The selected and kind columns below are indices into this list: 0 is PNG, 1 is PDF.
const QStringList ChartFilters{QStringLiteral("PNG image (*.png)"),
                               QStringLiteral("PDF document (*.pdf)")};

TEST(SaveDialogTest, TheNameTellsTheKindAndGetsTheSelectedKindsExtensionOtherwise) {
    // Each case gives the name typed, the filter index selected, and the file name and filter
    // index expected back.
    const struct {
        const char* typed;
        int selected;
        const char* fileName;
        int kind;
    } cases[] = {
        {"/d/chart", 1, "/d/chart.pdf", 1},
        {"/d/chart", 0, "/d/chart.png", 0},
        {"/d/chart.pdf", 1, "/d/chart.pdf", 1},
        {"/d/chart.PDF", 0, "/d/chart.PDF", 1}, // the name typed wins over the filter
        {"/d/chart.png", 1, "/d/chart.png", 0},
        {"/d/chart.jpg", 0, "/d/chart.jpg.png", 0}, // never a PNG image named .jpg
        {"/d/chart.", 1, "/d/chart..pdf", 1},
        {"/d/.pdf", 1, "/d/.pdf.pdf", 1}, // a hidden file's name is no extension
        {"/d/chart", -1, "/d/chart.png", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const SaveChoice choice =
            forms::SaveChoiceFor(QLatin1String(c.typed), ChartFilters, c.selected);
        EXPECT_EQ(choice.fileName, QLatin1String(c.fileName));
        EXPECT_EQ(choice.filter, c.kind);
    }
    EXPECT_EQ(forms::FilterExtension(QStringLiteral("CSV files (*.csv)")), QStringLiteral("csv"));
    // A pattern of a bare "*" has no extension, so the result is an empty string.
    EXPECT_EQ(forms::FilterExtension(QStringLiteral("All files (*)")), QString());
}

// A name the dialog was not given is confirmed before a file of that name is replaced.
TEST(SaveDialogTest, AFileNamedHereIsReplacedOnlyWhenTheUserSaysSo) {
    testing_support::ScopedWorkDir dir;
    // The file is left empty; only its existence matters, since it makes the accepted name
    // collide.
    const QString chart = dir.file(QStringLiteral("chart.pdf"));
    {
        QFile f(chart);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "replace" : "keep");
        std::optional<SaveChoice> choice;
        QString question;
        // The handlers below receive, in order, each modal window the call opens. The count
        // returned is expected to be 2: the file dialog, then the question.
        const int shown = testing_support::RunWithModals(
            [&] {
                choice = forms::AskSaveFile(nullptr, QStringLiteral("Save Chart"),
                                            dir.file(QStringLiteral("proposed.png")), ChartFilters);
            },
            {[&](QWidget* w) {
                 auto* dialog = qobject_cast<QFileDialog*>(w);
                 ASSERT_NE(dialog, nullptr);
                 EXPECT_EQ(dialog->objectName(), QStringLiteral("dlgSaveFile"));
                 // The proposed name comes preselected in the dialog.
                 EXPECT_EQ(dialog->selectedFiles().value(0),
                           dir.file(QStringLiteral("proposed.png")));
                 dialog->selectNameFilter(ChartFilters[1]);
                 // With PDF chosen and no extension typed, the name becomes chart.pdf, which
                 // already exists, so the question must follow.
                 dialog->selectFile(dir.file(QStringLiteral("chart")));
                 // accept is called through the QDialog base, where it is a public slot.
                 static_cast<QDialog*>(dialog)->accept();
             },
             [&](QWidget* w) {
                 auto* box = qobject_cast<QMessageBox*>(w);
                 ASSERT_NE(box, nullptr);
                 question = box->text();
                 box->button(answer)->click();
             }});
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(question,
                  QStringLiteral("chart.pdf already exists.\nDo you want to replace it?"));
        if (answer == QMessageBox::Yes) {
            ASSERT_TRUE(choice.has_value());
            EXPECT_EQ(*choice, (SaveChoice{chart, 1}));
        } else {
            // Answering No yields no choice at all, rather than some other name.
            EXPECT_FALSE(choice.has_value());
        }
    }
}

} // namespace
