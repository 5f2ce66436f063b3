// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/InputU.h"

#include "fields/QuantityFields.h"
#include "input/ReportFilePlace.h"
#include "platform/entry/EntryController.h"
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormParts.h"
#include "platform/forms/Keys.h"
#include "platform/forms/WindowBehaviour.h"
#include "platform/reporting/FilePreview.h"
#include "platform/reporting/FilePrinter.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/SaveFile.h"
#include "preview/PrintPreviewU.h"
#include "report/Calculation.h"
#include "report/ReportExport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <array>

TfrmInput* frmInput = nullptr;

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int x, int y) {
    auto* button = forms::MakeButton(parent, QLatin1String(name), caption, QRect(x, y, 89, 25));
    // Enter in a field moves on to the next control; no button may take it over as the
    // dialog's default. A focused button still answers Enter (see keyPressEvent).
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* makePrompt(QWidget* parent, const char* name, TQuantity quantity, int y) {
    QLabel* label = forms::MakeLabel(parent, QLatin1String(name),
                                     QString::fromUtf8(FieldInfo(quantity).Prompt), 8, y, 10);
    // Each question sets its own prompt; the label reaches to just before the fields so that
    // the longest prompt fits.
    label->resize(343, label->sizeHint().height());
    return label;
}

} // namespace

TfrmInput::TfrmInput() : report::DrawdownReportEvents(ReportShell, DrawdownCase, ScheduleRowState) {
    setObjectName(QStringLiteral("frmInput"));
    setWindowTitle(QStringLiteral("Input Parameters"));
    // A dialog border: close box only, no resizing, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(505, 319);

    // Created in the order of the tab chain: fields, Calculate, Cancel, Printer Setup.
    bbtnCancel = makeButton(this, "bbtnCancel", QStringLiteral("Cancel"), 408, 248);
    bbtnCancel->setIcon(forms::StockIcon(QStyle::SP_DialogCancelButton));

    bbtnCalculate = makeButton(this, "bbtnCalculate", QStringLiteral("&Calculate"), 408, 216);
    bbtnCalculate->setIcon(forms::StockIcon(QStyle::SP_DialogApplyButton));

    // The captions stored with the dialog are those of the first question.
    const TQuestionInfo& first = QuestionInfo(qAWRI);
    Label1 = makePrompt(this, "Label1", first.Given[0], 64);
    Label2 = makePrompt(this, "Label2", first.Given[1], 96);
    Label3 = makePrompt(this, "Label3", first.Given[2], 128);
    Label4 = makePrompt(this, "Label4", first.Given[3], 160);

    panelQuestion = new QLabel(this);
    panelQuestion->setObjectName(QStringLiteral("panelQuestion"));
    panelQuestion->setGeometry(8, 8, 489, 33);
    forms::MakeSunkenPanel(panelQuestion);
    panelQuestion->setFont(forms::SizedFont(this, 10, true));
    // Plain text keeps the question's double blanks as they are.
    panelQuestion->setTextFormat(Qt::PlainText);
    panelQuestion->setAlignment(Qt::AlignCenter);
    panelQuestion->setFocusPolicy(Qt::NoFocus);

    OvcController1 = new entry::EntryController(this);
    OvcController1->setObjectName(QStringLiteral("OvcController1"));

    const int fieldTops[] = {62, 94, 126, 158};
    entry::NumericField* fields[4];
    for (int k = 0; k < 4; ++k) {
        auto* field = new entry::NumericField(this);
        field->setObjectName(QStringLiteral("OvcNumericField%1").arg(k + 1));
        field->setGeometry(359, fieldTops[k], 138, 24);
        field->setController(OvcController1);
        field->setDataType(entry::NumericType::Double);
        // Unbounded in practice: only the mask limits what can be typed.
        field->setRange(-1.7e308, 1.7e308);
        field->setPictureMask(QString::fromUtf8(FieldInfo(first.Given[k]).Mask));
        // Screen readers name the field by its prompt and say what it holds.
        FieldLabel(k + 1)->setBuddy(field);
        field->setAccessibleDescription(QString::fromUtf8(FieldInfo(first.Given[k]).Description));
        field->OnKeyPress = [this, field](QChar& key) { OvcNumericFieldEnterToTab(field, key); };
        fields[k] = field;
    }
    OvcNumericField1 = fields[0];
    OvcNumericField2 = fields[1];
    OvcNumericField3 = fields[2];
    OvcNumericField4 = fields[3];

    bbtnPrinterSetup =
        makeButton(this, "bbtnPrinterSetup", QStringLiteral("&Printer Setup..."), 408, 280);

    setTabOrder(OvcNumericField1, OvcNumericField2);
    setTabOrder(OvcNumericField2, OvcNumericField3);
    setTabOrder(OvcNumericField3, OvcNumericField4);
    setTabOrder(OvcNumericField4, bbtnCalculate);
    setTabOrder(bbtnCalculate, bbtnCancel);
    setTabOrder(bbtnCancel, bbtnPrinterSetup);

    connect(bbtnCancel, &QPushButton::clicked, this, forms::Guarded([this] { reject(); }));
    connect(bbtnCalculate, &QPushButton::clicked, this,
            forms::Guarded([this] { bbtnCalculateClick(); }));
    connect(bbtnPrinterSetup, &QPushButton::clicked, this,
            forms::Guarded([this] { bbtnPrinterSetupClick(); }));

    report::ConnectReportEvents(ReportFiler, ReportShell, *this);

    forms::CentreOnEveryShowing(this);
    forms::Guard([this] { FormCreate(); });
}

entry::NumericField* TfrmInput::Field(int k) const {
    switch (k) {
    case 1:
        return OvcNumericField1;
    case 2:
        return OvcNumericField2;
    case 3:
        return OvcNumericField3;
    case 4:
        return OvcNumericField4;
    }
    throw std::out_of_range("field number out of range");
}

QLabel* TfrmInput::FieldLabel(int k) const {
    switch (k) {
    case 1:
        return Label1;
    case 2:
        return Label2;
    case 3:
        return Label3;
    case 4:
        return Label4;
    }
    throw std::out_of_range("field number out of range");
}

void TfrmInput::FormCreate() {
    DrawdownCase.A = 0;
    DrawdownCase.W = 0;
    DrawdownCase.R = 0;
    DrawdownCase.I = 0;
    DrawdownCase.N = 0;
    ReportFileName = input::ReportFilePath();
    ReportFiler.FileName = ReportFileName;
    DeleteReportFile();
    reporting::RemoveLeftoverTempFiles(ReportFileName);
}

// Field 1 takes the focus, its content selected, when the dialog opens and whenever it
// becomes the active window again because a window over it (the preview, a message box, the
// printer dialog) went away. Not on every repaint: the dialog's own controls repaint it as
// the focus moves, and pulling the focus back then would undo every Enter.
void TfrmInput::FormPaint() {
    OvcNumericField1->setFocus(Qt::ActiveWindowFocusReason);
    OvcNumericField1->selectAll();
}

void TfrmInput::FormClose() {
    DeleteReportFile();
}

void TfrmInput::OvcNumericFieldEnterToTab(entry::NumericField* sender, QChar& key) {
    if (key == forms::keys::Enter) {
        key = QChar();
        forms::FocusNextControl(sender);
    }
}

void TfrmInput::bbtnPrinterSetupClick() {
    reporting::PrinterDevice::Global().SetupDialog(this);
}

// Reads the givens, solves the question, writes the report and shows it. An error anywhere
// ends the command where it happens; what was stored in the record until then stays.
void TfrmInput::bbtnCalculateClick() {
    std::array<double, 4> givens;
    for (int k = 1; k <= 4; ++k)
        givens[std::size_t(k - 1)] = Field(k)->value();

    report::CalculationHooks hooks;
    hooks.Caption = LegendCaption;
    hooks.YearCap = [](const QString& message) {
        forms::Application::Beep();
        forms::Application::ShowMessage(message);
    };
    hooks.NoRate = [](const QString& message) { forms::Application::ShowMessage(message); };

    frmPrintPreview->FilePreview->FileName = ReportFileName;
    frmPrintPreview->FilePrinter->FileName = ReportFileName;
    if (!report::Calculate(DrawdownCase, givens, hooks, ReportFiler, report::ReportOutput::File))
        return;

    frmPrintPreview->ScheduleCsv = [drawdownCase = DrawdownCase](const QString& fileName) {
        report::SaveScheduleCsv(drawdownCase, fileName);
    };
    frmPrintPreview->setWindowTitle(QStringLiteral("Quimbly Report"));
    frmPrintPreview->exec();
}

void TfrmInput::DeleteReportFile() const {
    // A file that cannot be deleted (read-only, held open) stays, and nobody is told.
    if (QFileInfo::exists(ReportFileName))
        QFile::remove(ReportFileName);
}

// Cancel, Esc and the close box all end here, once per closing.
void TfrmInput::done(int result) {
    forms::Guard([this] { FormClose(); });
    QDialog::done(result);
}

bool TfrmInput::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowActivate:
        forms::Guard([this] { FormPaint(); });
        break;
    case QEvent::WindowUnblocked:
        // A modal window over the dialog went away. The dialog becomes the active window
        // again, which not every window system arranges by itself.
        if (isVisible()) {
            forms::Guard([this] { FormPaint(); });
            // Once the window that went away has finished leaving.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (isVisible() && QApplication::activeWindow() != this)
                        activateWindow();
                },
                Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

void TfrmInput::showEvent(QShowEvent* e) {
    if (!e->spontaneous())
        OvcNumericField1->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(e);
}

void TfrmInput::keyPressEvent(QKeyEvent* e) {
    // With no default button, Enter presses the focused button, as a dialog's buttons do.
    if (!forms::PressFocusedButtonOnEnter(this, e))
        QDialog::keyPressEvent(e);
}
