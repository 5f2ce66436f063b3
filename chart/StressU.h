#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test window: the plan's A, W, R, I, N with the volatility, paths, seed and target
// success, the balance chart and the figures beside it. It recomputes on a worker thread a
// moment after the fields stop changing; a newer run always wins over an older one.

#include "chart/ChartOutput.h"
#include "fields/StressFields.h"
#include "stress/StressModel.h"

#include <QMainWindow>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class BalanceChart;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
namespace entry {
class NumericField;
}

class TfrmStress : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmStress(QWidget* parent = nullptr);
    ~TfrmStress() override;

    // Fills the plan's fields (the others keep theirs) and recomputes.
    void SetPlan(const stress::Plan& plan);

    entry::NumericField* edtA;
    entry::NumericField* edtW;
    entry::NumericField* edtR;
    entry::NumericField* edtI;
    entry::NumericField* edtN;
    entry::NumericField* edtSigma;
    entry::NumericField* edtPaths;
    entry::NumericField* edtSeed;
    entry::NumericField* edtTarget;
    QPushButton* btnReturnsFile;
    QPushButton* btnLognormal;
    QLabel* lblSource;
    QLabel* lblSuccess;
    QLabel* lblYears;
    QLabel* lblSafe;
    QLabel* lblStatus;
    QProgressBar* pbRun;
    QPushButton* btnCancel;
    BalanceChart* chtBalance;

    QMenu* mmFile;
    QAction* mmPrint;
    QAction* mmSaveChart;
    QAction* mmReturnsFile;
    QAction* mmClose;

    // The figures of the run shown, and the schedule drawn beside them.
    const std::optional<stress::Result>& shownResult() const { return shown_; }
    // Whether a run is going on.
    bool running() const;

    // Reads a returns file as the source of the paths; on a fault, tells the user (with the
    // line) and keeps the source there was. Returns whether the file was taken.
    bool LoadReturnsFile(const QString& fileName);
    // Back to the lognormal model.
    void UseLognormal();
    // Writes the chart as a PNG image, or as a PDF document when the name ends in ".pdf".
    // Returns whether it was written; a failure is told in a message box naming the file.
    bool SaveChart(const QString& fileName);
    // Prints the figures and the chart on the current printer; throws ReportError when there
    // is no printer or the spooler refuses (the menu's handler shows it).
    void PrintChart();
    void CancelRun();

private:
    struct Job;
    struct Inputs {
        stress::Plan plan;
        stress::Source source;
        double target = 90;
    };

    entry::NumericField* MakeField(fields::StressInput input);
    std::optional<Inputs> ReadInputs(QString& problem) const;
    void ScheduleRun();
    void StartRun();
    void OnProgress(quint64 generation, int done, int total);
    void OnFinished(quint64 generation, std::optional<stress::Result> result, QString error);
    void ShowFigures(const Inputs& inputs, const stress::Result& result);
    // The figures shown and the chart, as saving and printing put them on a page.
    chart::ChartPage Page() const;
    void EndJobs(bool wait);

    QTimer* debounce_;
    std::optional<stress::ReturnsTable> history_;
    std::vector<std::unique_ptr<Job>> jobs_;
    quint64 generation_ = 0;
    std::optional<Inputs> running_;
    std::optional<stress::Result> shown_;
};

// The window, made on first use beside `owner`, filled from the plan and shown.
TfrmStress* ShowStressTest(QWidget* owner, const stress::Plan& plan);

// The balances at the end of years 0 to N with every year returning R: the drawdown report's
// "Balance at End of Year", worked out by the report's own row step.
std::vector<double> ScheduleBalances(const stress::Plan& plan);
