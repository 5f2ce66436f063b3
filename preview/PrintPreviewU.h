#pragma once
// The print preview window over the report file: zoom, paging, ruler, keyboard scrolling and
// printing. It never writes the file and knows nothing of what it holds; the file preview
// draws it one page at a time and the file printer prints it whole.

#include <QDialog>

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

    // Controls, by their names.
    QMenuBar* MainMenu1;
    QMenu* mmFile;
    QAction* mmPrint;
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
};

extern TfrmPrintPreview* frmPrintPreview;
