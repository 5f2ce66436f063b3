// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/PrintPreviewU.h"

#include "platform/entry/EntryController.h"
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "platform/forms/SaveDialog.h"
#include "platform/forms/WindowBehaviour.h"
#include "platform/regional/RegionalSettings.h"
#include "platform/reporting/FilePreview.h"
#include "platform/reporting/FilePrinter.h"
#include "preview/PreviewFieldText.h"
#include "preview/PreviewGlyphs.h"
#include "report/ReportExport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

TfrmPrintPreview* frmPrintPreview = nullptr;

namespace {

// The scroll bars' line step, in pixels.
constexpr int ScrollLineStep = 8;

// Left edges step by 25 within a group of buttons and jump further between groups, e.g. 8 then 33,
// then 65 for the zoom pair. With NoFocus, a click leaves the keyboard focus where it was, so a
// numeric field being edited keeps it. The icon is drawn at 16 pixels inside the 25-pixel square.
QToolButton* MakeSpeedButton(QWidget* parent, const char* name, int left, const QString& hint,
                             PreviewGlyph glyph) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, 8, 25, 25);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    button->setIcon(MakePreviewGlyph(glyph));
    button->setIconSize(QSize(16, 16));
    return button;
}

// Bold 13-pixel text whose top-left corner is at (left, 13). adjustSize fits the label to this
// first text only, so any later setText needs its own adjustSize, as the page count gets in
// FormShow.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, const QString& family,
                  const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font(family);
    font.setPixelSize(13);
    font.setBold(true);
    label->setFont(font);
    label->move(left, 13);
    label->adjustSize();
    return label;
}

// With the default empty key sequence the item has no shortcut.
QAction* MakeItem(QMenu* menu, const char* name, const QString& caption,
                  const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    // The window's shortcuts act whichever of its controls has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

QAction* MakeSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

} // namespace

// Builds the whole window in code, and each menu, item and widget gets an object name equal to its
// member's name. Order matters near the end: the preview's first zoom is set before its callbacks
// are attached, and FormCreate runs last.
TfrmPrintPreview::TfrmPrintPreview() {
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // As the layout's menu bar it sits above the panel, outside the rows that share the window's
    // height.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(MainMenu1);
    mmFile = MainMenu1->addMenu(QStringLiteral("&File"));
    mmFile->setObjectName(QStringLiteral("mmFile"));
    mmPrint = MakeItem(mmFile, "mmPrint", QStringLiteral("&Print"), QKeySequence::Print);
    mmSavePdf = MakeItem(mmFile, "mmSavePdf", QStringLiteral("Save as P&DF..."),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mmSavePdf->setStatusTip(QStringLiteral("Save the report as a PDF file"));
    mmExportCsv = MakeItem(mmFile, "mmExportCsv", QStringLiteral("&Export CSV..."));
    mmExportCsv->setStatusTip(
        QStringLiteral("Save the year-by-year schedule as a table for spreadsheets (CSV)"));
    N4 = MakeSeparator(mmFile, "N4");
    // Esc closes through this item; eventFilter keeps the numeric fields from claiming the key
    // first.
    mmClose = MakeItem(mmFile, "mmClose", QStringLiteral("&Close"), QKeySequence(Qt::Key_Escape));
    mmView = MainMenu1->addMenu(QStringLiteral("&View"));
    mmView->setObjectName(QStringLiteral("mmView"));
    mmZoomIn =
        MakeItem(mmView, "mmZoomIn", QStringLiteral("Zoom In"), QKeySequence(Qt::CTRL | Qt::Key_I));
    mmZoomOut = MakeItem(mmView, "mmZoomOut", QStringLiteral("Zoom Out"),
                         QKeySequence(Qt::CTRL | Qt::Key_O));
    N1 = MakeSeparator(mmView, "N1");
    mmZoomPageWidth = MakeItem(mmView, "mmZoomPageWidth", QStringLiteral("Zoom Page W&idth"));
    mmZoomWholePage = MakeItem(mmView, "mmZoomWholePage", QStringLiteral("Zoom Wh&ole Page"));
    N2 = MakeSeparator(mmView, "N2");
    // PageUp and PageDown are also scrolling keys in FormKeyDown. While these items are enabled,
    // their shortcuts take the keys first and turn pages instead.
    mmPrevPage = MakeItem(mmView, "mmPrevPage", QStringLiteral("Previous Page"),
                          QKeySequence(Qt::Key_PageUp));
    mmNextPage =
        MakeItem(mmView, "mmNextPage", QStringLiteral("Next Page"), QKeySequence(Qt::Key_PageDown));
    N3 = MakeSeparator(mmView, "N3");
    // Starts unchecked. The preview's ruler is only set from this item when it is triggered
    // (mmRulerClick).
    mmRuler = MakeItem(mmView, "mmRuler", QStringLiteral("&Ruler"));
    mmRuler->setCheckable(true);
    mmRuler->setChecked(false);

    panelTop = new QFrame(this);
    panelTop->setObjectName(QStringLiteral("panelTop"));
    panelTop->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panelTop->setLineWidth(1);
    // 41 pixels holds the 25-pixel buttons placed at 8 (bottom edge 33) and the 21-pixel fields
    // placed at 10 (bottom edge 31).
    panelTop->setFixedHeight(41);
    layout->addWidget(panelTop);

    sbtnPrint =
        MakeSpeedButton(panelTop, "sbtnPrint", 8, QStringLiteral("Print"), PreviewGlyph::Print);
    sbtnSavePdf = MakeSpeedButton(panelTop, "sbtnSavePdf", 33, QStringLiteral("Save as PDF"),
                                  PreviewGlyph::SavePdf);
    sbtnZoomIn = MakeSpeedButton(panelTop, "sbtnZoomIn", 65, QStringLiteral("Zoom In"),
                                 PreviewGlyph::ZoomIn);
    sbtnZoomOut = MakeSpeedButton(panelTop, "sbtnZoomOut", 89, QStringLiteral("Zoom Out"),
                                  PreviewGlyph::ZoomOut);
    sbtnZoomPageWidth =
        MakeSpeedButton(panelTop, "sbtnZoomPageWidth", 121, QStringLiteral("Zoom Page Width"),
                        PreviewGlyph::ZoomPageWidth);
    sbtnZoomWholePage =
        MakeSpeedButton(panelTop, "sbtnZoomWholePage", 145, QStringLiteral("Zoom Whole Page"),
                        PreviewGlyph::ZoomWholePage);
    sbtnFirstPage = MakeSpeedButton(panelTop, "sbtnFirstPage", 177, QStringLiteral("First Page"),
                                    PreviewGlyph::FirstPage);
    sbtnPrevPage = MakeSpeedButton(panelTop, "sbtnPrevPage", 202, QStringLiteral("Prior Page"),
                                   PreviewGlyph::PrevPage);
    sbtnNextPage = MakeSpeedButton(panelTop, "sbtnNextPage", 227, QStringLiteral("Next Page"),
                                   PreviewGlyph::NextPage);
    sbtnLastPage = MakeSpeedButton(panelTop, "sbtnLastPage", 252, QStringLiteral("Last Page"),
                                   PreviewGlyph::LastPage);

    lblZoomPercent = MakeLabel(panelTop, "lblZoomPercent", 293, QStringLiteral("MS Sans Serif"),
                               QStringLiteral("Zoom %"));
    OvcController1 = new entry::EntryController(this);
    OvcController1->setObjectName(QStringLiteral("OvcController1"));
    OvcNumericFieldZoomFactor = new entry::NumericField(panelTop);
    OvcNumericFieldZoomFactor->setObjectName(QStringLiteral("OvcNumericFieldZoomFactor"));
    OvcNumericFieldZoomFactor->setGeometry(353, 10, 50, 21);
    // Single-precision zoom with up to three whole and two decimal digits, given a range of 1 to
    // 200 percent.
    OvcNumericFieldZoomFactor->setDataType(entry::NumericType::Single);
    OvcNumericFieldZoomFactor->setPictureMask(QStringLiteral("###.##"));
    OvcNumericFieldZoomFactor->setRange(1, 200);
    OvcNumericFieldZoomFactor->setCaretToEnd(true);
    OvcNumericFieldZoomFactor->setController(OvcController1);

    lblPageNumber = MakeLabel(panelTop, "lblPageNumber", 425, QStringLiteral("Arial"),
                              QStringLiteral("Page #"));
    OvcNumericFieldPageNumber = new entry::NumericField(panelTop);
    OvcNumericFieldPageNumber->setObjectName(QStringLiteral("OvcNumericFieldPageNumber"));
    OvcNumericFieldPageNumber->setGeometry(473, 10, 34, 21);
    // Whole numbers of at most three digits. The range spans all of int32, so it adds no limit of
    // its own.
    OvcNumericFieldPageNumber->setDataType(entry::NumericType::LongInt);
    OvcNumericFieldPageNumber->setPictureMask(QStringLiteral("999"));
    OvcNumericFieldPageNumber->setController(OvcController1);
    OvcNumericFieldPageNumber->setRange(std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max());
    // Tab goes from the zoom field to the page field; the buttons and the scroll area are not tab
    // stops.
    setTabOrder(OvcNumericFieldZoomFactor, OvcNumericFieldPageNumber);
    // Screen readers name the fields by their labels and say what they hold.
    lblZoomPercent->setBuddy(OvcNumericFieldZoomFactor);
    OvcNumericFieldZoomFactor->setAccessibleDescription(
        QStringLiteral("Zoom, in percent of the page's actual size"));
    lblPageNumber->setBuddy(OvcNumericFieldPageNumber);
    OvcNumericFieldPageNumber->setAccessibleDescription(QStringLiteral("Number of the page shown"));

    lblPageCount =
        MakeLabel(panelTop, "lblPageCount", 513, QStringLiteral("Arial"), QStringLiteral("of 999"));

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // Since the scroll area takes no focus, arrow and paging keys reach a numeric field or this
    // window's keyPressEvent, and both pass them to FormKeyDown. Tracking moves the view while a
    // thumb is dragged.
    ScrollBox->setFocusPolicy(Qt::NoFocus);
    ScrollBox->horizontalScrollBar()->setTracking(true);
    ScrollBox->verticalScrollBar()->setTracking(true);
    ScrollBox->horizontalScrollBar()->setSingleStep(ScrollLineStep);
    ScrollBox->verticalScrollBar()->setSingleStep(ScrollLineStep);
    layout->addWidget(ScrollBox, 1);

    // A child of the window, so Qt deletes it with the window's other children.
    FilePreview = new reporting::FilePreview(this);
    FilePreview->setObjectName(QStringLiteral("FilePreview"));
    FilePreview->SetScrollBox(ScrollBox);
    FilePreview->MarginPercent = 1;
    FilePreview->ShadowDepth = 5;
    // Set before OnZoomChange is assigned, so this first zoom cannot write to the zoom field or
    // redraw through FilePreviewZoomChange.
    FilePreview->SetZoomFactor(100);
    // These callbacks keep the window's fields in step with the preview. A zoom change also
    // redraws; a page change only updates the page field.
    FilePreview->OnZoomChange = forms::Guarded([this] { FilePreviewZoomChange(); });
    FilePreview->OnPageChange = forms::Guarded([this] { FilePreviewPageChange(); });
    FilePrinter = new reporting::FilePrinter;

    // One guarded closure serves both the speed button and the menu item, so both run the same
    // handler. A null side is simply not connected, e.g. Export CSV has no button and First Page
    // has no menu item.
    const auto connectClick = [this](QToolButton* button, QAction* item,
                                     void (TfrmPrintPreview::*handler)()) {
        const auto run = forms::Guarded([this, handler] { (this->*handler)(); });
        if (button)
            connect(button, &QToolButton::clicked, this, run);
        if (item)
            connect(item, &QAction::triggered, this, run);
    };
    connectClick(sbtnPrint, mmPrint, &TfrmPrintPreview::sbtnPrintClick);
    connectClick(sbtnSavePdf, mmSavePdf, &TfrmPrintPreview::mmSavePdfClick);
    connectClick(nullptr, mmExportCsv, &TfrmPrintPreview::mmExportCsvClick);
    connectClick(sbtnZoomIn, mmZoomIn, &TfrmPrintPreview::sbtnZoomInClick);
    connectClick(sbtnZoomOut, mmZoomOut, &TfrmPrintPreview::sbtnZoomOutClick);
    connectClick(sbtnZoomPageWidth, mmZoomPageWidth, &TfrmPrintPreview::sbtnZoomPageWidthClick);
    connectClick(sbtnZoomWholePage, mmZoomWholePage, &TfrmPrintPreview::sbtnZoomWholePageClick);
    connectClick(sbtnFirstPage, nullptr, &TfrmPrintPreview::sbtnFirstPageClick);
    connectClick(sbtnPrevPage, mmPrevPage, &TfrmPrintPreview::sbtnPrevPageClick);
    connectClick(sbtnNextPage, mmNextPage, &TfrmPrintPreview::sbtnNextPageClick);
    connectClick(sbtnLastPage, nullptr, &TfrmPrintPreview::sbtnLastPageClick);
    connectClick(nullptr, mmRuler, &TfrmPrintPreview::mmRulerClick);
    connectClick(nullptr, mmClose, &TfrmPrintPreview::mmCloseClick);

    // The fields run their handlers behind the application's error barrier themselves.
    OvcNumericFieldZoomFactor->OnExit = [this] { OvcNumericFieldZoomFactorExit(); };
    OvcNumericFieldZoomFactor->OnKeyPress = [this](QChar& key) {
        OvcNumericFieldZoomFactorKeyPress(key);
    };
    OvcNumericFieldPageNumber->OnExit = [this] { OvcNumericFieldPageNumberExit(); };
    OvcNumericFieldPageNumber->OnKeyPress = [this](QChar& key) {
        OvcNumericFieldPageNumberKeyPress(key);
    };
    // Both fields pass key-down to FormKeyDown, so the arrow and paging keys scroll the page even
    // while a field has the focus. Their focus changes and shortcut overrides pass through
    // eventFilter first.
    for (entry::NumericField* field : {OvcNumericFieldZoomFactor, OvcNumericFieldPageNumber}) {
        field->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
            FormKeyDown(key, shift);
        };
        field->installEventFilter(this);
    }

    // Size and centring come last, once every control exists.
    FormCreate();
}

TfrmPrintPreview::~TfrmPrintPreview() {
    // Ends the preview before Qt deletes FilePreview, which happens after this body has run.
    // FilePrinter has no parent and is deleted here by hand.
    FilePreview->Finish();
    delete FilePrinter;
}

void TfrmPrintPreview::FormCreate() {
    // 640 by 480 at first; the same size is passed to CentreOnEveryShowing for each later showing.
    resize(640, 480);
    forms::CentreOnEveryShowing(this, QSize(640, 480));
}

// ---------------------------------------------------------------------------------------
// Showing and closing

void TfrmPrintPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, e.g. restoring the window from
    // minimised. Only a show requested by the program rereads the report through FormShow.
    if (event->spontaneous())
        return;
    forms::Guard([this] { FormShow(); });
}

void TfrmPrintPreview::FormShow() {
    // Until the report file has been read, the window shows no page and offers no command;
    // so it stays when the file cannot be read.
    EnableCommands(false);
    // Page 0 of 0 is what stays on screen if Start fails.
    OvcNumericFieldPageNumber->setValue(0);
    lblPageCount->setText(QStringLiteral("of 0"));
    lblPageCount->adjustSize();

    // Start reads the report file. An error here leaves FormShow through the guard in showEvent,
    // with the commands still off.
    FilePreview->Start();
    EnableCommands(true);
    // Each showing starts at page-width zoom, whatever zoom the previous showing ended with.
    FilePreview->SetZoomFactor(FilePreview->PageWidthFactor());
    // The label's width changes with the count, e.g. from "of 0" to "of 12", so it is sized again.
    lblPageCount->setText(QStringLiteral("of ") + QString::number(FilePreview->PageCount()));
    lblPageCount->adjustSize();
}

void TfrmPrintPreview::done(int result) {
    // FormClose runs under the guard before QDialog::done. An error while ending the preview
    // therefore still lets the dialog close and set its result.
    forms::Guard([this] { FormClose(); });
    QDialog::done(result);
}

void TfrmPrintPreview::FormClose() {
    // Finish runs only while the preview is active. A showing whose Start failed, or a preview
    // already finished, has nothing to end; the page image is released either way.
    if (FilePreview->Active())
        FilePreview->Finish();
    FilePreview->ReleasePageImage();
}

void TfrmPrintPreview::mmCloseClick() {
    // close() on a visible dialog leads to reject() and so to done, which runs FormClose.
    close();
}

void TfrmPrintPreview::EnableCommands(bool on) {
    // mmClose is in neither list, so the window can be closed even when no report could be read.
    for (QWidget* w : std::initializer_list<QWidget*>{
             sbtnPrint, sbtnSavePdf, sbtnZoomIn, sbtnZoomOut, sbtnZoomPageWidth, sbtnZoomWholePage,
             sbtnFirstPage, sbtnPrevPage, sbtnNextPage, sbtnLastPage, OvcNumericFieldZoomFactor,
             OvcNumericFieldPageNumber})
        w->setEnabled(on);
    for (QAction* a : {mmPrint, mmSavePdf, mmZoomIn, mmZoomOut, mmZoomPageWidth, mmZoomWholePage,
                       mmPrevPage, mmNextPage, mmRuler})
        a->setEnabled(on);
    // The schedule comes from whoever wrote the report; without it there is no table to export.
    mmExportCsv->setEnabled(on && static_cast<bool>(ScheduleCsv));
}

// ---------------------------------------------------------------------------------------
// Commands

void TfrmPrintPreview::sbtnPrintClick() {
    // The report as read when the window was shown: what is printed is what is seen, even when
    // the file has changed since.
    FilePrinter->Print(FilePreview->Document());
}

QString TfrmPrintPreview::AskFileName(const QString& caption, const QString& name,
                                      const QString& filter) {
    // The first call in a run starts in the documents folder, or in the home folder when there is
    // none or it is not a directory. Later calls start where the last chosen file was.
    if (lastFolder_.isEmpty()) {
        lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (lastFolder_.isEmpty() || !QFileInfo(lastFolder_).isDir())
            lastFolder_ = QDir::homePath();
    }
    const std::optional<forms::SaveChoice> choice =
        forms::AskSaveFile(this, caption, QDir(lastFolder_).filePath(name), {filter});
    // Cancelling gives an empty string and leaves the remembered folder as it was.
    if (!choice)
        return {};
    // Remembered for the rest of the run, whether or not the file can be written.
    lastFolder_ = QFileInfo(choice->fileName).absolutePath();
    return choice->fileName;
}

void TfrmPrintPreview::mmSavePdfClick() {
    const QString fileName =
        AskFileName(QStringLiteral("Save as PDF"), QStringLiteral("Quimbly Report.pdf"),
                    QStringLiteral("PDF files (*.pdf)"));
    // An empty name means the dialog was cancelled. Like printing, the PDF is made from the
    // document read at showing.
    if (!fileName.isEmpty())
        report::SaveReportPdf(FilePreview->Document(), fileName);
}

void TfrmPrintPreview::mmExportCsvClick() {
    // Without a schedule writer nothing is asked; the menu item is also off then (EnableCommands).
    if (!ScheduleCsv)
        return;
    const QString fileName =
        AskFileName(QStringLiteral("Export CSV"), QStringLiteral("Quimbly Schedule.csv"),
                    QStringLiteral("CSV files (*.csv)"));
    if (!fileName.isEmpty())
        ScheduleCsv(fileName);
}

void TfrmPrintPreview::sbtnZoomInClick() {
    FilePreview->ZoomIn();
}

void TfrmPrintPreview::sbtnZoomOutClick() {
    FilePreview->ZoomOut();
}

void TfrmPrintPreview::sbtnZoomPageWidthClick() {
    FilePreview->SetZoomFactor(FilePreview->PageWidthFactor());
}

void TfrmPrintPreview::sbtnZoomWholePageClick() {
    FilePreview->SetZoomFactor(FilePreview->WholePageFactor());
}

void TfrmPrintPreview::sbtnFirstPageClick() {
    // Pages are numbered from 1, so the last page is PageCount().
    FilePreview->ShowPage(1);
}

void TfrmPrintPreview::sbtnPrevPageClick() {
    FilePreview->PrevPage();
}

void TfrmPrintPreview::sbtnNextPageClick() {
    FilePreview->NextPage();
}

void TfrmPrintPreview::sbtnLastPageClick() {
    FilePreview->ShowPage(FilePreview->PageCount());
}

void TfrmPrintPreview::mmRulerClick() {
    // The menu item has already toggled its own check mark.
    FilePreview->SetRulerType(mmRuler->isChecked() ? reporting::rtBothIn : reporting::rtNone);
    FilePreview->Redraw();
}

// ---------------------------------------------------------------------------------------
// Zoom and page fields

void TfrmPrintPreview::FilePreviewZoomChange() {
    // The field is set through its text, formatted by FormatZoomText, and the page is redrawn at
    // the new zoom.
    OvcNumericFieldZoomFactor->setValueFromText(FormatZoomText(FilePreview->ZoomFactor()));
    FilePreview->Redraw();
}

void TfrmPrintPreview::FilePreviewPageChange() {
    // Keeps the page field on the page the preview shows, whether that page came from a button, a
    // key or a typed number.
    OvcNumericFieldPageNumber->setValueFromText(QString::number(FilePreview->CurrentPage()));
}

void TfrmPrintPreview::OvcNumericFieldZoomFactorExit() {
    // Text that does not parse leaves the zoom as it is.
    const std::optional<float> typed = ParseZoomText(OvcNumericFieldZoomFactor->text());
    if (!typed)
        return;
    // A negative value counts by its size, e.g. -50 gives 50.
    const float zoom = std::fabs(*typed);
    // When the value equals the current zoom, SetZoomFactor is not called, so leaving the field
    // unchanged changes nothing.
    if (static_cast<double>(zoom) == FilePreview->ZoomFactor())
        return;
    FilePreview->SetZoomFactor(zoom);
}

void TfrmPrintPreview::OvcNumericFieldZoomFactorKeyPress(QChar& key) {
    // Character 13 is the Enter key's carriage return; it applies the typed zoom without leaving
    // the field.
    if (key == QChar(13))
        OvcNumericFieldZoomFactorExit();
}

void TfrmPrintPreview::OvcNumericFieldPageNumberExit() {
    const std::optional<std::int32_t> typed = ParsePageText(OvcNumericFieldPageNumber->text());
    // Unreadable text, or the page already shown, changes nothing. Any other number goes to
    // ShowPage as typed.
    if (!typed || *typed == FilePreview->CurrentPage())
        return;
    FilePreview->ShowPage(*typed);
}

void TfrmPrintPreview::OvcNumericFieldPageNumberKeyPress(QChar& key) {
    // As with zoom, Enter applies the page number at once.
    if (key == QChar(13))
        OvcNumericFieldPageNumberExit();
}

// ---------------------------------------------------------------------------------------
// Keys

bool TfrmPrintPreview::eventFilter(QObject* watched, QEvent* event) {
    // Opening the menu from the keyboard (Alt, Alt+V) moves the focus to the menu bar and back.
    // That is a menu coming up, not the user leaving the field: a zoom typed and not yet
    // applied must not be applied by it, and the caret stays where it was. The field takes it
    // as it takes a popup menu.
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn) {
        // The field never sees the menu-bar focus event itself. It is sent a copy with
        // PopupFocusReason instead, and returning true stops the original.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MenuBarFocusReason) {
            QFocusEvent asPopup(event->type(), Qt::PopupFocusReason);
            QCoreApplication::sendEvent(watched, &asPopup);
            return true;
        }
    }
    // An entry field claims keys such as Esc for itself; the window's menu shortcuts come
    // first, so the field is not asked about those.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The pressed key with its modifiers is compared with each listed item's shortcut, and
        // only enabled items count, so a disabled command's key stays with the field. Ignoring the
        // override and filtering it out tells Qt the field does not want the key, so the matching
        // shortcut fires, e.g. Esc in the zoom field reaches mmClose.
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* item :
             {mmPrint, mmClose, mmZoomIn, mmZoomOut, mmPrevPage, mmNextPage}) {
            if (item->isEnabled() && item->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPrintPreview::keyPressEvent(QKeyEvent* event) {
    // FormKeyDown sets key to 0 when it scrolled. Such a key is accepted and kept from QDialog,
    // whose own handling (e.g. Enter, Esc) only sees keys FormKeyDown left alone.
    int key = event->key();
    forms::Guard([&] { FormKeyDown(key, event->modifiers()); });
    if (key == 0) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmPrintPreview::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Arrow and paging keys of the numeric keypad count as the same keys.
    const Qt::KeyboardModifiers modifiers = shift & ~Qt::KeypadModifier;
    // Only a plain key, or the key with Ctrl, is handled once the keypad flag is set aside.
    // Shift+Down, for example, returns with key untouched.
    if (modifiers != Qt::NoModifier && modifiers != Qt::ControlModifier)
        return;
    // Ctrl changes only Left and Right, which then move by the view's width instead of one line
    // step.
    const bool ctrl = modifiers == Qt::ControlModifier;
    QScrollBar* v = ScrollBox->verticalScrollBar();
    QScrollBar* h = ScrollBox->horizontalScrollBar();
    // A scroll bar's range is the extent of the page image along it.
    const QWidget* image = ScrollBox->widget();
    // Without a page image both ranges are 0. below then gives -1, and QScrollBar::setValue bounds
    // that to its minimum.
    const int vRange = image ? image->height() : 0;
    const int hRange = image ? image->width() : 0;
    // Keeps a position under the range. E.g. a value of 900 plus a view height of 400, with a
    // 1200-pixel image, gives 1300, which becomes 1199.
    const auto below = [](int position, int range) {
        return position >= range ? range - 1 : position;
    };

    switch (key) {
    case Qt::Key_PageUp:
        // A page of scrolling is the scroll area's height, and the top stops at 0.
        v->setValue(std::max(0, v->value() - ScrollBox->height()));
        break;
    case Qt::Key_PageDown:
        v->setValue(below(v->value() + ScrollBox->height(), vRange));
        break;
    case Qt::Key_End:
        // End goes to the image's last pixel row; the scroll bar bounds the value to its own
        // maximum.
        v->setValue(vRange - 1);
        break;
    case Qt::Key_Home:
        v->setValue(0);
        break;
    case Qt::Key_Left:
        h->setValue(std::max(0, h->value() - (ctrl ? ScrollBox->width() : h->singleStep())));
        break;
    case Qt::Key_Up:
        v->setValue(std::max(0, v->value() - v->singleStep()));
        break;
    case Qt::Key_Right:
        h->setValue(below(h->value() + (ctrl ? ScrollBox->width() : h->singleStep()), hRange));
        break;
    case Qt::Key_Down:
        v->setValue(below(v->value() + v->singleStep(), vRange));
        break;
    default:
        // Any other key returns with key unchanged, so the caller passes it on.
        return;
    }
    // 0 tells the caller the key was used.
    key = 0;
}
