#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test window: the plan's A, W, R, I, N with where the returns come from (the
// lognormal model with its volatility, paths and seed; the built-in U.S. history; a returns
// file), the stock share, the fee and the target success, the balance chart and the figures
// beside it, and for a history the table of its retirements.
//
// Its inputs are a plan, kept in a plan file (File > Open Plan, Save Plan) or not: the title
// names the plan's file with a mark while it has unsaved changes, and closing then asks. The
// inputs it has when it closes come back at its next opening, saved or not (the program's
// settings keep them). It runs when it opens, a moment after
// the fields stop changing, and on Run (or Enter in a field); the run goes on a worker thread,
// and a newer run always wins over an older one. Figures are shown as current only while they
// belong to the inputs in the fields: while a field is invalid, a run is due or going, or was
// cancelled, the figures and the chart are greyed with the reason in the status line, and
// printing and saving them is off. Hiding the window stops its run.

#include "chart/ChartOutput.h"
#include "fields/StressFields.h"
#include "plan/PlanInputs.h"
#include "planner/PlanState.h"
#include "planner/PlannerEntry.h"
#include "planner/WorkerJob.h"
#include "stress/StressModel.h"
#include "stress/SuccessMap.h"

#include <QMainWindow>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class BalanceChart;
class SpendingChart;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QSplitter;
class QTabWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
namespace chart {
class ChartLegend;
class IncomeTable;
class MapView;
class WindowsTable;
} // namespace chart
namespace entry {
class NumericField;
}

class TfrmPlanner : public QMainWindow {
    Q_OBJECT
public:
    // Where the returns come from, in the order of the source selector's items.
    enum class SourceKind { Lognormal, History, File };

    explicit TfrmPlanner(QWidget* parent = nullptr);
    ~TfrmPlanner() override;

    // Fills the plan's fields (the others keep theirs), shows the note on how the plan was
    // made, clears the figures of any earlier plan and runs at once.
    void SetPlan(const planner::StressStart& start);

    entry::NumericField* edtA;
    entry::NumericField* edtW;
    entry::NumericField* edtR;
    entry::NumericField* edtI;
    entry::NumericField* edtN;
    entry::NumericField* edtSigma;
    entry::NumericField* edtPaths;
    entry::NumericField* edtSeed;
    entry::NumericField* edtTarget;
    entry::NumericField* edtStocks;
    entry::NumericField* edtFee;
    QComboBox* cbxRule;
    entry::NumericField* edtFloor;
    entry::NumericField* edtCeiling;
    QComboBox* cbxSource;
    QPushButton* btnReturnsFile;
    QPushButton* btnFindReturnsFile;
    QLabel* lblNote;
    QLabel* lblSource;
    QLabel* lblSuccess;
    QLabel* lblYears;
    QLabel* lblSafe;
    QLabel* lblNeeded;
    QLabel* lblWindows;
    QLabel* lblSpending;
    QLabel* lblStatus;
    QProgressBar* pbRun;
    QPushButton* btnCancel;
    QPushButton* btnRun;
    QScrollArea* sbxInputs;
    BalanceChart* chtBalance;
    chart::ChartLegend* lgdBalance;
    QCheckBox* chkRealMoney;
    QLabel* lblPointed;
    chart::WindowsTable* tblWindows;
    QSplitter* splChart;
    QTabWidget* tabViews;
    chart::MapView* mapSuccess;
    SpendingChart* chtSpending;
    QTabWidget* tabTables;
    chart::IncomeTable* tblIncome;
    QPushButton* btnAddIncome;
    QPushButton* btnRemoveIncome;

    // The bar above the inputs that offers the main window's calculation (Use These, Keep the
    // Plan), or says that the plan took it (Undo).
    QFrame* barHandover;
    QLabel* lblHandover;
    QPushButton* btnUseThese;
    QPushButton* btnKeepPlan;
    QPushButton* btnUndoHandover;
    QAction* mmUndoHandover;

    QMenu* mmFile;
    QAction* mmPrint;
    QAction* mmSaveChart;
    QAction* mmReturnsFile;
    QAction* mmFindReturnsFile;
    QAction* mmExportPaths;
    QAction* mmNewPlan;
    QAction* mmOpenPlan;
    QAction* mmSavePlan;
    QAction* mmSavePlanAs;
    QMenu* mmRecentPlans;
    QAction* mmComparePlans;
    QAction* mmClose;
    QMenu* mmHelp;
    QAction* mmPlannerHelp;

    // The figures of the run shown (current or greyed), and whether they are those of the
    // inputs in the fields.
    const std::optional<stress::Result>& shownResult() const { return shown_; }
    bool figuresCurrent() const { return current_; }
    // Whether a run is going on, and how many worker threads have not yet said their last word.
    bool running() const;
    int workers() const { return static_cast<int>(jobs_.size()); }

    // Reads a returns file as the source of the paths; on a fault, tells the user (with the
    // line) and keeps the source there was. Returns whether the file was taken.
    bool LoadReturnsFile(const QString& fileName);
    // The returns file the plan names (kept whatever the source, as the plan keeps it), and
    // whether it is the source but could not be read: then no figures are shown as the
    // plan's, and Find the File (FindReturnsFile) asks where it is now.
    const QString& returnsFile() const { return filePath_; }
    bool returnsFileMissing() const { return sourceKind_ == SourceKind::File && !file_; }
    // Asks where the plan's returns file is now, starting where it was, and reads it.
    void FindReturnsFile();
    // Back to the lognormal model.
    void UseLognormal();
    // The built-in U.S. history.
    void UseHistory();
    // The returns file read last, when there is one; returns whether there is.
    bool UseFile();
    SourceKind sourceKind() const { return sourceKind_; }
    // Writes the table of the shown run's retirements as CSV. Throws reporting::ReportError
    // naming the file when it cannot be written.
    void ExportPaths(const QString& fileName);
    void mmExportPathsClick();
    // Writes the page of the figures shown (plan, figures, chart, legend) as a PNG image or a
    // PDF document. Throws reporting::ReportError naming the file when it cannot be written.
    void SaveChart(const QString& fileName, chart::ChartFileKind kind);
    // Asks for a file in the save dialog (SaveDialog.h) and saves the chart there.
    void mmSaveChartClick();
    // Prints the page on the current printer; throws ReportError when there is no printer or
    // the spooler refuses (the menu's handler shows it).
    void PrintChart();
    // The inputs in the fields as a plan (as typed: they may not all be in range).
    plan::PlanInputs CurrentInputs() const;
    // Fills every field and the source from a plan (kept in `planFile`, if any, which messages
    // name); a returns file that cannot be read is reported, and stays the source, missing.
    void ApplyInputs(const plan::PlanInputs& inputs, const QString& planFile = {});
    // Opens a plan file into the window; on a fault, tells the user (naming the file and the
    // field) and keeps what the window had. Returns whether it was opened.
    bool OpenPlan(const QString& fileName);
    // Writes the inputs to a plan file, which becomes the window's plan. Throws plan::PlanError
    // with the reason when it cannot.
    void SavePlan(const QString& fileName);
    // The menu's Save Plan: to the plan's file, or asked for when it has none. Returns whether
    // the plan was saved.
    bool mmSavePlanClick();
    bool mmSavePlanAsClick();
    // Back to the fields' first values, as an untitled plan.
    void NewPlan();
    // The plan's file (empty for an untitled plan), and whether the inputs changed since it
    // was opened or saved.
    const QString& planFile() const { return plan_.file(); }
    bool planModified() const { return plan_.modified(); }
    // The plan the window shows, apart from its widgets.
    const planner::PlanState& planState() const { return plan_; }
    // The main window's calculation `start`: an untitled plan takes it at once, a plan with a
    // file is offered it in the bar; the plan's own figures, or one already seen, change
    // nothing. Returns what became of it.
    planner::PlanState::Handover ReceiveCalculation(const planner::StressStart& start);
    // The bar's Use These, Keep the Plan and Undo.
    void UseCalculation();
    void KeepPlan();
    void UndoCalculation();
    // The plan files opened or saved last, the latest first.
    QStringList RecentPlans() const;
    // Keeps the inputs in the program's settings, for the next opening.
    void KeepInputs() const;
    // Brings back the inputs kept by KeepInputs; returns whether there were any.
    bool RestoreInputs();

    // Whether the map shown is that of the figures shown, and whether one is being worked out.
    bool mapCurrent() const { return mapCurrent_; }
    bool mapRunning() const { return mapRunning_; }
    // Sets W to `ratePercent` of A (to the cent) and the stock share (the volatility, for the
    // lognormal model) to `row`, as a click on the map's cell does.
    void TakeMapCell(double ratePercent, double row);

    // Runs now on the fields as they stand.
    void RunNow();
    void CancelRun();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Inputs {
        stress::Plan plan;
        stress::Source source;
        double target = 90;
    };

    entry::NumericField* MakeField(fields::StressInput input);
    std::optional<Inputs> ReadInputs(QString& problem) const;
    void FieldsChanged();
    void StartRun();
    // Starts `work` on a worker thread, with the window's cancel flag and progress bar; what it
    // gives (or the message of what it throws) goes to `finish` on the window's thread, with
    // the generation it was started in.
    template <typename T>
    void Launch(std::function<std::optional<T>(const stress::RunControl&)> work,
                void (TfrmPlanner::*finish)(quint64, std::optional<T>, QString));
    void OnProgress(quint64 generation, int done, int total);
    void OnFinished(quint64 generation, std::optional<stress::Result> result, QString error);
    // The map, worked out for the figures shown when its view is showing and it is not yet.
    void StartMapIfWanted();
    void OnMapFinished(quint64 generation, std::optional<stress::SuccessMap> map, QString error);
    void ShowFigures(const Inputs& inputs, const stress::Result& result);
    void ClearFigures();
    // The figures are no longer those of the fields, for `reason` (one line).
    void MarkStale(const QString& reason);
    void ShowRunning(bool on);
    // Stops the run going on and any run due; the figures stay as they are.
    void StopRuns();
    // The figures shown and the chart, as saving and printing put them on a page.
    chart::ChartPage Page() const;
    void EndJobs(bool wait);

    QTimer* debounce_;
    // Puts the selector, the source's words and the fields it uses in line with the source.
    void ShowSource();
    // Draws the shown figures in the money the check box asks for.
    void DrawChart();
    void ChooseSource(int index);
    // Names the plan's returns file; what was read of another is forgotten.
    void SetReturnsFile(const QString& fileName);
    // Reads `fileName` (on a thread of its own, the window drawing meanwhile); the table, or
    // nothing with the reason in `problem`.
    std::optional<stress::ReturnsTable> ReadReturnsTable(const QString& fileName, QString& problem);
    // Reads the plan's returns file quietly: returns whether it was read, else keeps why not.
    bool ReadReturnsFile(const QString& fileName);
    void ShowTitle();
    // Fills A, W, R, I and N from the plan's inputs, as a calculation taken or undone leaves
    // them; the other fields are as they were.
    void ShowCalculationFields();
    // Puts the bar in line with the plan: the calculation offered, or taken with Undo.
    void ShowHandover(const QString& takenNote = {});
    void NoteRecent(const QString& fileName);
    void FillRecentMenu();
    // Whether the window may go on past unsaved changes: saved, discarded, or none.
    bool MaySetPlanAside();
    // The figures over the views.
    std::vector<QLabel*> FigureLabels() const;
    // Each figure's tooltip and What's This: what it is, in plain words, for these inputs.
    void ExplainFigures(const Inputs& inputs, bool history);

    SourceKind sourceKind_ = SourceKind::Lognormal;
    std::optional<stress::ReturnsTable> history_; // the table paths come from, if any
    std::optional<stress::ReturnsTable> file_;    // the plan's returns file, when read
    QString filePath_;                            // its path, whatever the source
    QString fileProblem_;                         // why it could not be read
    planner::PlanState plan_;
    bool applying_ = true; // filling the fields from a plan: no change of the user's
    std::vector<std::unique_ptr<planner::WorkerJob>> jobs_;
    quint64 generation_ = 0;
    std::optional<Inputs> running_;
    std::optional<stress::Result> shown_;
    std::optional<Inputs> shownInputs_;
    bool current_ = false;
    bool mapCurrent_ = false;
    bool mapRunning_ = false;
    int notedN_ = 0;
};

// The window, made on first use beside `owner`, filled from the plan and shown.
TfrmPlanner* ShowPlanner(QWidget* owner, const planner::StressStart& start);

// The balances at the end of years 0 to N with every year returning R: the drawdown report's
// "Balance at End of Year", worked out by the report's own row step. Ends early where an
// amount goes beyond a double's range.
std::vector<double> ScheduleBalances(const stress::Plan& plan);
