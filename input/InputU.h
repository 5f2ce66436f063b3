#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The input dialog: the four given quantities of the chosen question, Calculate and Printer
// Setup. It also holds the calculation record and owns the temporary report file.

#include "calc/DrawdownCase.h"
#include "platform/reporting/ReportShell.h"
#include "platform/reporting/ReportWriter.h"
#include "report/DrawdownReport.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace entry {
class EntryController;
class NumericField;
} // namespace entry

// The report's five events are the dialog's handlers (ReportFilerPrint, ReportShell...),
// inherited from the report and wired at creation.
class TfrmInput : public QDialog, private report::DrawdownReportEvents {
    Q_OBJECT
public:
    TfrmInput();

    // The current caption of a quantity's legend on the main window, read by Calculate;
    // handed over at start-up.
    std::function<QString(TQuantity)> LegendCaption;

    // The controls, reached by the main window (question set-up) and the Calculate command.
    QPushButton* bbtnCancel;
    QPushButton* bbtnCalculate;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* panelQuestion;
    entry::NumericField* OvcNumericField1;
    entry::EntryController* OvcController1;
    entry::NumericField* OvcNumericField2;
    entry::NumericField* OvcNumericField3;
    entry::NumericField* OvcNumericField4;
    QPushButton* bbtnPrinterSetup;

    // Field k (1 to 4) and its prompt label.
    entry::NumericField* Field(int k) const;
    QLabel* FieldLabel(int k) const;

    // The temporary report file, a bare name in the current directory.
    QString ReportFileName;
    // The calculation record, kept for the whole run.
    TDrawdownCase DrawdownCase;
    // The report's row state, started afresh by every report.
    TScheduleRowState ScheduleRowState;

    // The report writer (into ReportFileName) and the shell that lays the report out.
    reporting::ReportWriter ReportFiler;
    reporting::ReportShell ReportShell;

    void done(int result) override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormCreate();
    void FormPaint();
    void FormClose();
    void OvcNumericFieldEnterToTab(entry::NumericField* sender, QChar& key);
    void bbtnPrinterSetupClick();
    void bbtnCalculateClick();

    void DeleteReportFile() const;
};

extern TfrmInput* frmInput;
