#pragma once
// The input dialog: the four given quantities of the chosen question, Calculate and Printer
// Setup. It also holds the calculation record and owns the temporary report file.

#include "calc/DrawdownCase.h"
#include "platform/reporting/ReportShell.h"
#include "platform/reporting/ReportWriter.h"
#include "report/DrawdownReport.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace entry {
class EntryController;
class NumericField;
} // namespace entry

class TfrmInput : public QDialog {
    Q_OBJECT
public:
    TfrmInput();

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
    // Question 3: the rate of return for the given n; false after a failed solve, when the
    // user has been told and the record keeps its earlier rate.
    bool SolveReturnRate();

    // The report events.
    void ReportFilerPrint(reporting::ReportWriter& sender);
    void ReportShellReportBefore(reporting::ReportWriter& report, reporting::ReportShell& shell);
    void ReportShellPageHeader(reporting::ReportWriter& report, reporting::ReportShell& shell);
    void ReportShellRowPrint(reporting::ReportWriter& report, reporting::ReportShell& shell,
                             bool& valid);
    void ReportShellRowAfter(reporting::ReportWriter& report, reporting::ReportShell& shell,
                             bool& valid);

    void DeleteReportFile() const;
};

extern TfrmInput* frmInput;
