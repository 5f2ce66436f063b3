#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The Compare Plans window: up to four plan files side by side, a column each (headed by the
// file's name, its full path in a tool tip, a swatch of its colour in the chart) and a row per
// figure, with a chart of their median balances on one axis and, when asked, their bands.
//
// Each plan runs on a worker thread of its own as it is added or reloaded; its column says
// "Running..." meanwhile, and a newer run of a column always wins over an older one. A plan
// file that cannot be read is told in the error box and adds nothing. A plan that cannot be
// read again on reloading (or whose returns file can no longer be read) is told too, and its
// column keeps the figures of the file as last read, greyed and headed "Not current", so that
// nothing on the screen passes for what the file now says; Remove takes it away. Closing the
// window stops its runs; showing it again runs the plans they left without figures.

#include "chart/CompareChart.h"
#include "plan/PlanInputs.h"
#include "planner/WorkerJob.h"
#include "stress/StressModel.h"

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
namespace chart {
class ChartLegend;
}

class TfrmCompare : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int MaxPlans = 4;

    // Where a column stands.
    enum class PlanState {
        Running, // its run is going (its figures, if any, are greyed)
        Current, // its figures are those of its file as last read
        Stale,   // its file could not be read or run again, or its run was stopped
    };

    explicit TfrmCompare(QWidget* parent = nullptr);
    ~TfrmCompare() override;

    // Reads a plan file and adds its column at the right, then runs it. Refused, with a
    // message and nothing added: a fifth plan, a file compared already, a file that is no
    // readable plan (plan::PlanError's message). Returns whether the column was added.
    bool AddPlan(const QString& fileName);
    // Asks for plan files and adds them, as many as there is room for.
    void mmAddPlanClick();
    // Reads the column's file again and runs it.
    void ReloadPlan(int column);
    // Takes the column away, stopping its run.
    void RemovePlan(int column);

    // The columns, left to right.
    int planCount() const { return static_cast<int>(columns_.size()); }
    QString planFile(int column) const;                                // its absolute path
    const plan::PlanInputs& planInputs(int column) const;              // as last read
    const std::optional<stress::Result>& planResult(int column) const; // the figures shown
    PlanState planState(int column) const;
    QColor planColour(int column) const;
    // The column that Reload and Remove act on; -1 when there is none.
    int chosenPlan() const;
    void ChoosePlan(int column);
    // Whether any column's run is going, and how many worker threads have not yet said their
    // last word.
    bool running() const;
    int workers() const { return static_cast<int>(jobs_.size()); }

    QTableWidget* tblCompare;
    chart::CompareChart* chtCompare;
    chart::ChartLegend* lgdCompare;
    QCheckBox* chkBands;
    QCheckBox* chkRealMoney;
    QPushButton* btnAddPlan;
    QPushButton* btnReload;
    QPushButton* btnRemove;
    QLabel* lblStatus;

    QMenu* mmPlans;
    QAction* mmAddPlan;
    QAction* mmReload;
    QAction* mmRemove;
    QAction* mmClose;
    // The menu of a column, as the table's context menu shows it: Reload, Remove.
    QMenu* mnuColumn;

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Column {
        quint64 id = 0;
        QString path;
        QColor colour;
        plan::PlanInputs inputs; // as last read
        std::optional<stress::Result> result;
        plan::PlanInputs resultInputs; // the plan the result is for
        quint64 running = 0;           // the generation of its run going on; 0: none
        int done = 0, total = 0;       // years of that run done
        bool current = false;
        QString note;          // why it is not current
        bool runAgain = false; // its run was stopped with the window
    };

    Column* Find(quint64 id);
    int IndexOf(quint64 id) const;
    void StartRun(Column& column);
    void StopRun(Column& column);
    void OnProgress(quint64 id, quint64 generation, int done, int total);
    void OnFinished(quint64 id, quint64 generation, std::optional<stress::Result> result,
                    QString error);
    // The column could not be read or run again: greyed with `reason`, or taken away when it
    // has no figures to keep; then the user is told `message`.
    void Failed(quint64 id, const QString& reason, const QString& message);
    QColor FreeColour() const;
    // Puts the table, the chart, the legend and the commands in line with the columns.
    void ShowColumns();
    void ShowHeader(int column);
    void DrawChart();
    void ShowCommands();
    void ColumnMenu(int column, const QPoint& globalPos);

    std::vector<Column> columns_;
    std::vector<std::unique_ptr<planner::WorkerJob>> jobs_;
    quint64 generation_ = 0;
    quint64 nextId_ = 0;
    QString lastFolder_;
};

// The window, made on first use beside `owner`, and shown.
TfrmCompare* ShowComparePlans(QWidget* owner);

// Shows the window and adds each file as AddPlan does.
TfrmCompare* OpenPlansInCompare(const QStringList& files, QWidget* owner = nullptr);
