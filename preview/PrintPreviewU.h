#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview window over the report file: zoom, paging, ruler, keyboard scrolling,
// printing and saving as PDF. It never writes the report file and knows nothing of what it
// holds; the file preview reads it once and draws it one page at a time, and the same report
// goes whole to the printer and into a PDF. The schedule's table (CSV) comes from the caller.

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QToolButton;

namespace entry {
class EntryController;
class NumericField;
} // namespace entry

namespace reporting {
class FilePreview;
class FilePrinter;
} // namespace reporting

class TfrmPrintPreview : public QDialog {
    Q_OBJECT
public:
    TfrmPrintPreview();
    ~TfrmPrintPreview() override;

    // The caller points both at the report file before each showing.
    reporting::FilePreview* FilePreview;
    reporting::FilePrinter* FilePrinter;
    // Writes the schedule of the report shown as a table (CSV) to the file named. The caller
    // sets it with the report; Export CSV is offered only while it is set.
    std::function<void(const QString& fileName)> ScheduleCsv;

    // Controls, by their names.
    QMenuBar* MainMenu1;
    QMenu* mmFile;
    QAction* mmPrint;
    QAction* mmSavePdf;
    QAction* mmExportCsv;
    QAction* N4;
    QAction* mmClose;
    QMenu* mmView;
    QAction* mmZoomIn;
    QAction* mmZoomOut;
    QAction* N1;
    QAction* mmZoomPageWidth;
    QAction* mmZoomWholePage;
    QAction* N2;
    QAction* mmPrevPage;
    QAction* mmNextPage;
    QAction* N3;
    QAction* mmRuler;

    QFrame* panelTop;
    QToolButton* sbtnPrint;
    QToolButton* sbtnSavePdf;
    QToolButton* sbtnZoomIn;
    QToolButton* sbtnZoomOut;
    QToolButton* sbtnZoomPageWidth;
    QToolButton* sbtnZoomWholePage;
    QToolButton* sbtnFirstPage;
    QToolButton* sbtnPrevPage;
    QToolButton* sbtnNextPage;
    QToolButton* sbtnLastPage;
    QLabel* lblZoomPercent;
    entry::EntryController* OvcController1;
    entry::NumericField* OvcNumericFieldZoomFactor;
    QLabel* lblPageNumber;
    entry::NumericField* OvcNumericFieldPageNumber;
    QLabel* lblPageCount;
    QScrollArea* ScrollBox;

    // Closing, however it happens, ends the preview and lets go of the report file.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);

    void sbtnPrintClick();
    void mmSavePdfClick();
    void mmExportCsvClick();
    // The save dialog, in the folder used last in this run (at first the documents folder),
    // with `name` proposed; the chosen file, with the filter's extension (SaveDialog.h), or
    // nothing when cancelled.
    QString AskFileName(const QString& caption, const QString& name, const QString& filter);
    void sbtnZoomInClick();
    void sbtnZoomOutClick();
    void sbtnZoomPageWidthClick();
    void sbtnZoomWholePageClick();
    void sbtnFirstPageClick();
    void sbtnPrevPageClick();
    void sbtnNextPageClick();
    void sbtnLastPageClick();
    void mmRulerClick();
    void mmCloseClick();

    void FilePreviewZoomChange();
    void FilePreviewPageChange();
    void OvcNumericFieldZoomFactorExit();
    void OvcNumericFieldZoomFactorKeyPress(QChar& key);
    void OvcNumericFieldPageNumberExit();
    void OvcNumericFieldPageNumberKeyPress(QChar& key);

    // The commands that need a readable report file; off while none could be read.
    void EnableCommands(bool on);

    QString lastFolder_;
};

extern TfrmPrintPreview* frmPrintPreview;
