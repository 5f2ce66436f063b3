// SPDX-License-Identifier: GPL-3.0-or-later
// Save as PDF and Export CSV from the print preview window: the standard file dialog in the
// documents folder with the proposed names, the folder remembered for the run, the files as
// the report has them, and a file that cannot be written reported with the preview left as
// it was.

#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "platform/reporting/FilePreview.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"
#include "preview/PrintPreviewU.h"
#include "report/ReportExport.h"
#include "tests/common/PdfTools.h"
#include "tests/common/SampleReports.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"
#include "tests/preview/PreviewReports.h"
#include "tests/preview/PreviewWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolButton>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

using testing_support::RunWithModal;
using testing_support::RunWithModals;
using testing_support::ScopedWorkDir;

namespace {

// What the file dialog showed when it came up.
struct DialogSeen {
    QString title;
    QString folder;
    QString proposed;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
};

class SaveFromPreviewTest : public preview_test::PreviewWindowTest {
protected:
    void SetUp() override {
        forms::Application::Initialize();
        forms::Application::SetTitle(QStringLiteral("Quimbly"));
        reporting::PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.5, 11));
        // A home of the test's own, with a documents folder in it.
        home_ = qgetenv("HOME");
        // HOME is pointed at the work directory so that QStandardPaths resolves the documents
        // folder inside it; the old value is kept in home_ and put back in TearDown.
        qputenv("HOME", dir.path().toUtf8());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Documents")));
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // This guards the premise of the dialog tests. If the platform resolved the documents
        // folder somewhere other than HOME/Documents, every later `folder` and `proposed` check
        // would compare against the wrong path.
        ASSERT_EQ(documents, dir.file(QStringLiteral("Documents")));

        // The base SetUp runs only after HOME is redirected, and `form` is first used after it.
        PreviewWindowTest::SetUp();
        report = dir.file(QStringLiteral("Quimbly.TMP"));
        // The same drawdownCase is written to the report file and kept in the fixture, so the PDF
        // text and the CSV bytes can both be checked against one source.
        samples::WriteReportFile(report, drawdownCase);
        document = reporting::ReadReportFile(report);
        PointAt(report);
        // Export CSV writes through this callback. Tests that need another schedule replace it,
        // and the disabled-command test sets it to null before the window shows.
        form->ScheduleCsv = [this](const QString& fileName) {
            report::SaveScheduleCsv(drawdownCase, fileName);
        };
    }
    void TearDown() override {
        // The teardown runs in reverse of SetUp: the window fixture goes first, then HOME and the
        // paper override are restored.
        PreviewWindowTest::TearDown();
        qputenv("HOME", home_);
        reporting::PrinterDevice::Global().SetPaperSizeOverride(std::nullopt);
    }

    void Showing(const std::function<void()>& act) {
        // The form runs modally, and `act` runs once it is up. Closing the form ends exec, so each
        // call is one separate showing. This is how the remembered-folder check spans two
        // showings.
        RunWithModal([&] { form->exec(); },
                     [&](QWidget*) {
                         act();
                         form->close();
                     });
    }

    // Runs `trigger`, which opens the file dialog; records it and chooses `fileName` (or
    // cancels when empty). `after` runs on a window that comes up next (an error box).
    DialogSeen Choose(const std::function<void()>& trigger, const QString& fileName,
                      const std::function<void(QWidget*)>& after = {}) {
        DialogSeen seen;
        // The first handler must meet the file dialog. Any other window is reported and closed, so
        // the run does not stay blocked on an unexpected modal.
        std::vector<std::function<void(QWidget*)>> acts = {[&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog) {
                ADD_FAILURE() << "expected the file dialog, got " << w->metaObject()->className();
                w->close();
                return;
            }
            // The dialog is recorded before selectFile changes it. `proposed` is therefore the
            // name the dialog suggested, not the one the test types.
            seen = {dialog->windowTitle(), dialog->directory().absolutePath(),
                    dialog->selectedFiles().value(0), dialog->acceptMode()};
            // An empty fileName means Cancel, which is reject.
            if (fileName.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(fileName);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as OK does
        }};
        if (after)
            acts.push_back(after);
        // RunWithModals is expected to return as many as there are handlers. That is one when only
        // the dialog should appear, and two when an error box must follow it.
        EXPECT_EQ(RunWithModals(trigger, acts), static_cast<int>(acts.size()));
        return seen;
    }

    ScopedWorkDir dir;
    QByteArray home_;
    QString documents;
    QString report;
    const TDrawdownCase drawdownCase = preview_test::YearsCase(120);
    reporting::ReportDocument document;
};

TEST_F(SaveFromPreviewTest, CommandsAreInTheFileMenuAndOnTheToolbar) {
    const QList<QAction*> file = form->mmFile->actions();
    ASSERT_EQ(file.size(), 5);
    EXPECT_EQ(file[0], form->mmPrint);
    EXPECT_EQ(file[1], form->mmSavePdf);
    EXPECT_EQ(file[2], form->mmExportCsv);
    EXPECT_TRUE(file[3]->isSeparator());
    EXPECT_EQ(file[4], form->mmClose);
    EXPECT_EQ(form->mmSavePdf->text(), QStringLiteral("Save as P&DF..."));
    EXPECT_EQ(form->mmSavePdf->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(form->mmExportCsv->text(), QStringLiteral("&Export CSV..."));
    EXPECT_FALSE(form->mmSavePdf->statusTip().isEmpty());
    EXPECT_FALSE(form->mmExportCsv->statusTip().isEmpty());
    EXPECT_EQ(form->sbtnSavePdf->toolTip(), QStringLiteral("Save as PDF"));
    // Right beside the print button.
    EXPECT_EQ(form->sbtnSavePdf->geometry().left(), form->sbtnPrint->geometry().right() + 1);
    EXPECT_FALSE(form->sbtnSavePdf->icon().isNull());
}

TEST_F(SaveFromPreviewTest, SaveAsPdfWritesTheReportShownAndLeavesThePreviewAsItWas) {
    const QString pdf = dir.file(QStringLiteral("out/report.pdf"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    Showing([&] {
        // The page and scroll position are moved off their defaults first. Otherwise "unchanged
        // after saving" would hold even if the save reset the view.
        form->FilePreview->ShowPage(2);
        form->ScrollBox->verticalScrollBar()->setValue(40);
        const double zoom = form->FilePreview->ZoomFactor();
        const DialogSeen first =
            Choose([&] { QTest::mouseClick(form->sbtnSavePdf, Qt::LeftButton); }, pdf);
        EXPECT_EQ(first.title, QStringLiteral("Save as PDF"));
        EXPECT_EQ(first.folder, documents);
        EXPECT_EQ(first.proposed, documents + QStringLiteral("/Quimbly Report.pdf"));
        EXPECT_EQ(first.mode, QFileDialog::AcceptSave);
        EXPECT_EQ(form->FilePreview->CurrentPage(), 2);
        EXPECT_EQ(form->FilePreview->ZoomFactor(), zoom);
        EXPECT_EQ(form->ScrollBox->verticalScrollBar()->value(), 40);
    });
    // The folder is remembered for the rest of the run, and cancelling writes nothing.
    Showing([&] {
        // The second showing cancels. Its dialog must open in the folder chosen in the first
        // showing, not in the documents folder.
        const DialogSeen second = Choose([&] { form->mmSavePdf->trigger(); }, QString());
        EXPECT_EQ(second.folder, dir.file(QStringLiteral("out")));
    });
    // The written PDF is compared with the document read back from the report file in SetUp.
    pdf_tools::ExpectReportText(pdf, document);
    EXPECT_EQ(pdf_tools::Info(pdf).value(QStringLiteral("Title")),
              QStringLiteral("Quimbly Report"));
    for (const pdf_tools::Font& font : pdf_tools::Fonts(pdf))
        EXPECT_TRUE(font.Embedded) << font.Name.toStdString();
    // The out folder holds only report.pdf, so the cancelled second save left no file behind.
    EXPECT_EQ(QDir(dir.file(QStringLiteral("out"))).entryList(QDir::Files),
              QStringList{QStringLiteral("report.pdf")});
}

TEST_F(SaveFromPreviewTest, ExportCsvWritesTheScheduleOfTheReport) {
    const QString csv = dir.file(QStringLiteral("schedule.csv"));
    Showing([&] {
        const DialogSeen seen = Choose([&] { form->mmExportCsv->trigger(); }, csv);
        EXPECT_EQ(seen.title, QStringLiteral("Export CSV"));
        EXPECT_EQ(seen.folder, documents);
        EXPECT_EQ(seen.proposed, documents + QStringLiteral("/Quimbly Schedule.csv"));
    });
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must match ScheduleCsv for the same case byte for byte, so the export adds and
    // drops nothing.
    EXPECT_EQ(file.readAll(), report::ScheduleCsv(drawdownCase));
}

// The file is named for what it holds: the filter's extension is added to a name without it,
// and a name with it, in any case, is kept.
TEST_F(SaveFromPreviewTest, TheSavedFileGetsTheExtensionOfItsKind) {
    const struct {
        const char* what;
        QAction* action;
        const char* typed;
        const char* written;
        QByteArray start; // the file's first bytes
    } cases[] = {
        {"PDF without extension", form->mmSavePdf, "report", "report.pdf", "%PDF-"},
        {"PDF in capitals", form->mmSavePdf, "REPORT.PDF", "REPORT.PDF", "%PDF-"},
        {"PDF named as text", form->mmSavePdf, "report.txt", "report.txt.pdf", "%PDF-"},
        {"CSV without extension", form->mmExportCsv, "schedule", "schedule.csv", "Year,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString typed = dir.file(QLatin1String(c.typed));
        // Each case gets a fresh showing with one dialog, so the cases do not share state.
        Showing([&] { Choose([&] { c.action->trigger(); }, typed); });
        QFile written(dir.file(QLatin1String(c.written)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Only the leading bytes are read, enough to tell a PDF from the CSV header.
        EXPECT_EQ(written.read(c.start.size()), c.start);
        // When the name was changed, the name as typed must not exist as well.
        if (QLatin1String(c.typed) != QLatin1String(c.written)) {
            EXPECT_FALSE(QFile::exists(typed));
        }
    }
}

// Ctrl+P prints, as in the Stress Test window, whichever control has the focus.
TEST_F(SaveFromPreviewTest, CtrlPPrintsFromAnyControl) {
    // With no printers, Ctrl+P ends in a message box. That box shows the shortcut fired without a
    // real print job. The override is cleared again after the showing.
    reporting::PrinterDevice::Global().SetHasPrintersOverride(false);
    Showing([&] {
        const std::vector<QWidget*> controls = {form->OvcNumericFieldZoomFactor,
                                                form->OvcNumericFieldPageNumber};
        for (QWidget* focus : controls) {
            SCOPED_TRACE(focus->objectName().toStdString());
            // The window must be active for the key click to reach the focused field.
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            focus->setFocus();
            const auto box = testing_support::CaptureMessageBox(
                [&] { QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier); });
            ASSERT_TRUE(box.has_value());
            EXPECT_EQ(box->text, QStringLiteral("No printers are defined, aborting print job."));
        }
    });
    reporting::PrinterDevice::Global().SetHasPrintersOverride(std::nullopt);
}

TEST_F(SaveFromPreviewTest, ExportCsvIsOffWithoutASchedule) {
    // The callback is cleared before the window shows, so Export CSV starts disabled while Save as
    // PDF stays on.
    form->ScheduleCsv = nullptr;
    Showing([&] {
        EXPECT_TRUE(form->mmSavePdf->isEnabled());
        EXPECT_FALSE(form->mmExportCsv->isEnabled());
    });
}

TEST_F(SaveFromPreviewTest, AFileThatCannotBeWrittenIsReportedAndThePreviewStays) {
    const QString small = dir.file(QStringLiteral("small"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("small")));
    // The 16k tmpfs gives a disk that fills up, so writing fails with "No space left on device".
    testing_support::SmallFileSystem disk(small, QStringLiteral("size=16k"));
    ASSERT_TRUE(disk.Mounted()) << "mounting a small tmpfs failed";

    // Both commands run through the same steps. Only the target name and the error text built from
    // it differ.
    for (const auto& [name, action, file] :
         {std::tuple{"Save as PDF", form->mmSavePdf, "Quimbly Report.pdf"},
          std::tuple{"Export CSV", form->mmExportCsv, "Quimbly Schedule.csv"}}) {
        SCOPED_TRACE(name);
        const QString target = small + QLatin1Char('/') + QLatin1String(file);
        // A thousand-year schedule does not fit on the small disk either.
        if (action == form->mmExportCsv)
            form->ScheduleCsv = [](const QString& fileName) {
                report::SaveScheduleCsv(preview_test::ThousandYearCase(), fileName);
            };
        Showing([&] {
            // Page 3 and the current zoom are recorded so that the failed write can be shown to
            // leave the view alone.
            form->FilePreview->ShowPage(3);
            const double zoom = form->FilePreview->ZoomFactor();
            std::optional<testing_support::MessageBoxSeen> box;
            Choose([&] { action->trigger(); }, target,
                   [&](QWidget* w) {
                       auto* message = qobject_cast<QMessageBox*>(w);
                       ASSERT_NE(message, nullptr);
                       box = testing_support::MessageBoxSeen{
                           message->windowTitle(), message->text(), message->icon(), {}};
                       message->accept();
                   });
            ASSERT_TRUE(box.has_value());
            EXPECT_EQ(
                box->text,
                QStringLiteral("Cannot write file \"%1\": No space left on device.").arg(target));
            EXPECT_EQ(box->title, QStringLiteral("Quimbly"));
            EXPECT_EQ(box->icon, QMessageBox::Critical);
            // The preview is still open and active after the error, on the same page and zoom.
            EXPECT_TRUE(form->isVisible());
            EXPECT_TRUE(form->FilePreview->Active());
            EXPECT_EQ(form->FilePreview->CurrentPage(), 3);
            EXPECT_EQ(form->FilePreview->ZoomFactor(), zoom);
        });
        // The small folder must hold no files, so nothing partial is left from the failed write.
        EXPECT_EQ(QDir(small).entryList(QDir::Files), QStringList{});
    }
}

} // namespace
