// SPDX-License-Identifier: GPL-3.0-or-later
// The stress test window's runs: when they start and stop, and whether the figures shown are
// those of the fields.

#include "calc/Extended.h"
#include "calc/Solvers.h"
#include "chart/BalanceChart.h"
#include "chart/ChartLegend.h"
#include "chart/IncomeTable.h"
#include "chart/MapView.h"
#include "chart/SpendingChart.h"
#include "chart/WindowsTable.h"
#include "fields/FieldRange.h"
#include "fields/StressFigures.h"
#include "plan/PlanRun.h"
#include "planner/PlannerU.h"
#include "planner/WorkerJob.h"
#include "platform/entry/NumericField.h"
#include "platform/regional/NumberFormats.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

namespace {

// Turns the UTF-8 text that the fields and regional formatters return into the QString the widgets
// show.
QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// A whole number with digit grouping. An empty result from the formatter is shown as "0", so a
// sentence such as "Running %1 paths" never has a gap in it.
QString Whole(double value) {
    const QString text = Text(regional::FormatGroupedWhole(value));
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

// True only while a figures run's inputs are held in running_. A map run is tracked apart from it,
// by mapRunning_.
bool TfrmPlanner::running() const {
    return running_.has_value();
}

// Checks the fields in a fixed order: each enabled field against its range, then floor against
// ceiling, then the years of the income items, then the returns file. Only after those does it
// build the model's inputs. The first problem found is written to `problem` and nullopt is
// returned. On success `problem` is left as it was.
std::optional<TfrmPlanner::Inputs> TfrmPlanner::ReadInputs(QString& problem) const {
    using fields::StressInput;
    // Pairs each input with the field that shows it, so one loop can check every range against its
    // fields::StressField entry.
    const struct {
        StressInput input;
        const entry::NumericField* field;
    } shown[] = {{StressInput::A, edtA},
                 {StressInput::W, edtW},
                 {StressInput::R, edtR},
                 {StressInput::I, edtI},
                 {StressInput::N, edtN},
                 {StressInput::Sigma, edtSigma},
                 {StressInput::Paths, edtPaths},
                 {StressInput::Seed, edtSeed},
                 {StressInput::Target, edtTarget},
                 {StressInput::Stocks, edtStocks},
                 {StressInput::Fee, edtFee},
                 {StressInput::Floor, edtFloor},
                 {StressInput::Ceiling, edtCeiling}};
    // A disabled field is skipped, so a value left outside its range in an unused field never
    // blocks a run.
    for (const auto& [input, field] : shown) {
        const fields::StressField& info = fields::FieldOf(input);
        // A field the source does not use cannot be put right, and need not be.
        if (!field->isEnabled())
            continue;
        const double v = field->value();
        // Written as a negated range test so that a NaN, which fails both comparisons, is also
        // reported.
        if (!(v >= info.low && v <= info.high)) {
            // The bounds go through the field's picture mask, so the message shows them as the
            // field itself would show them.
            const fields::FieldRange range = fields::RangeOf(info.mask, info.low, info.high);
            problem = tr("%1 must be from %2 to %3.")
                          .arg(tr(info.description),
                               Text(fields::RegionalBound(range.smallest, info.mask)),
                               Text(fields::RegionalBound(range.largest, info.mask)));
            return std::nullopt;
        }
    }
    // The fields as a plan, put to the model as every plan is (plan/PlanRun.h); what a rule
    // does not use counts as nothing.
    plan::PlanInputs fields = CurrentInputs();
    // The combo's item index is cast straight to SpendingRule, so the items must stay in the
    // enum's order.
    const auto rule = static_cast<stress::SpendingRule>(cbxRule->currentIndex());
    // For a rule without bounds, floor and ceiling become zero. They then neither trip the check
    // below nor reach the model.
    if (!stress::TakesBounds(rule))
        fields.floor = fields.ceiling = 0;
    // Zero means no bound, so the order is checked only when both are set. A floor of 40,000 with
    // a ceiling of 30,000 fails; a floor of 40,000 with a ceiling of 0 passes.
    if (fields.floor > 0 && fields.ceiling > 0 && fields.floor > fields.ceiling) {
        problem = tr("The spending floor must not be above the ceiling.");
        return std::nullopt;
    }
    // Every item must fall inside years 1 to N with first ≤ last. With N = 30, an item running
    // from year 25 to year 32 fails here.
    for (const stress::IncomeItem& item : fields.income)
        if (item.firstYear < 1 || item.lastYear > fields.N || item.firstYear > item.lastYear) {
            problem = tr("The years of \"%1\" must be from 1 to %2, the first not after the last.")
                          .arg(Text(item.name))
                          .arg(fields.N);
            return std::nullopt;
        }
    // The plan's figures come from its own returns file or from none.
    if (returnsFileMissing()) {
        // Only a plan whose source is an unreadable returns file stops here. It gets no figures
        // rather than figures from another source.
        problem = tr("No figures: the returns file %1 cannot be read (%2). Find the File... "
                     "says where it is now.")
                      .arg(QFileInfo(filePath_).fileName(), fileProblem_);
        return std::nullopt;
    }
    // The model's plan, path source and target, as one run needs them. The running figures and the
    // map keep copies of it.
    Inputs in;
    try {
        // The returns file as read when it was chosen, not read again for every run.
        plan::RunInputs run =
            sourceKind_ == SourceKind::File ? plan::ToRun(fields, *history_) : plan::ToRun(fields);
        // Moved out of the RunInputs. A PlanError thrown while converting becomes the problem
        // text, just as a range problem does.
        in.plan = std::move(run.plan);
        in.source = std::move(run.source);
        in.target = run.targetPercent;
    } catch (const plan::PlanError& e) {
        // The model's own message, used as it stands.
        problem = Text(e.what());
        return std::nullopt;
    }
    return in;
}

// Reached from every field edit, every source or rule change, and every programmatic setValue. It
// stops the current run, greys the figures and restarts the single-shot debounce timer, so the run
// starts DebounceMs after the last change.
void TfrmPlanner::FieldsChanged() {
    // A note on how N was made says nothing once N is another.
    if (lblNote->isVisible() && std::lround(edtN->value()) != notedN_)
        lblNote->setVisible(false);
    // applying_ is set while ApplyInputs or ShowCalculationFields fill many fields at once. Those
    // callers tell plan_ of the result themselves, so each single setValue must not.
    if (!applying_) {
        // The user's change: the plan's mark follows, and the bar says no more of a
        // calculation offered or taken.
        const bool wasModified = plan_.modified();
        // The title is redrawn only when the unsaved mark flips, not on every keystroke.
        plan_.Edit(CurrentInputs());
        if (plan_.modified() != wasModified)
            ShowTitle();
        // Once there is no offer and nothing to undo, ShowHandover hides the bar.
        if (!barHandover->isHidden() && !plan_.offer() && !plan_.canUndo())
            ShowHandover();
    }
    // The run going on is for inputs that are no longer there.
    StopRuns();
    // MarkStale appends its note about grey figures only while earlier figures are still shown.
    MarkStale(tr("The fields changed; the run starts when the typing stops."));
    // Restarting a single-shot timer that is already running pushes its timeout back, so steady
    // typing keeps the run waiting.
    debounce_->start();
}

// For Enter, the Run button and the plan commands: stops any pending debounce and starts at once.
void TfrmPlanner::RunNow() {
    debounce_->stop();
    StartRun();
}

// Bumping generation_ makes OnProgress, OnFinished and OnMapFinished ignore anything older workers
// still report. The workers are only asked to cancel; nothing waits for them here.
void TfrmPlanner::StopRuns() {
    debounce_->stop();
    EndJobs(false);
    // Every report carries the generation it was launched with; only reports equal to generation_
    // are acted on.
    ++generation_;
    running_.reset();
    mapRunning_ = false;
    ShowRunning(false);
}

// The progress bar and Cancel button stand in for Run while a figures or map run goes on.
void TfrmPlanner::ShowRunning(bool on) {
    pbRun->setVisible(on);
    btnCancel->setVisible(on);
    btnRun->setVisible(!on);
}

// StopRuns comes first, so the only live run is the one started here. With bad inputs, the problem
// goes to the status line and nothing is launched.
void TfrmPlanner::StartRun() {
    StopRuns();
    QString problem;
    const std::optional<Inputs> inputs = ReadInputs(problem);
    if (!inputs) {
        MarkStale(problem);
        return;
    }
    running_ = inputs;
    // The bar spans 0 to the plan's N. OnProgress moves it to the done count the worker reports.
    pbRun->setRange(0, inputs->plan.N);
    pbRun->setValue(0);
    ShowRunning(true);
    // PathCount gives the number of paths for the source and N, as the status line announces it.
    MarkStale(tr("Running %1 paths...")
                  .arg(Whole(double(stress::PathCount(inputs->source, inputs->plan.N)))));
    // A copy captured by value, so the worker thread holds its own inputs whatever later happens
    // to running_.
    const Inputs in = *inputs;
    Launch<stress::Result>(
        [in](const stress::RunControl& control) {
            return stress::Run(in.plan, in.source, in.target, control);
        },
        &TfrmPlanner::OnFinished);
}

// Starts a worker for `work` and stores its job. The generation of the moment is captured, and
// both callbacks carry it back to OnProgress and `finish`, where reports from a superseded run are
// recognised and dropped.
template <typename T>
void TfrmPlanner::Launch(std::function<std::optional<T>(const stress::RunControl&)> work,
                         void (TfrmPlanner::*finish)(quint64, std::optional<T>, QString)) {
    // Read before StartWorker, so later StopRuns calls cannot change which generation this job
    // reports under.
    const quint64 generation = generation_;
    jobs_.push_back(planner::StartWorker<T>(
        this, generation, std::move(work),
        [this, generation](int done, int total) { OnProgress(generation, done, total); },
        [this, generation, finish](std::optional<T> result, QString error) {
            (this->*finish)(generation, std::move(result), std::move(error));
        }));
}

// Asks every run to stop; with `wait`, also waits for them (the window is going away).
void TfrmPlanner::EndJobs(bool wait) {
    // Only a flag is set; each job's work is expected to see it through its RunControl.
    for (auto& job : jobs_)
        job->cancel = true;
    // With `wait`, the jobs are also dropped from the list. That is done only from the destructor,
    // before the window's members go.
    if (wait)
        jobs_.clear();
}

// Handles three cases. When only the map is running, the figures stay current and only the map
// stops. When nothing is running or pending, nothing happens. In every other case the run stops
// and the figures turn grey.
void TfrmPlanner::CancelRun() {
    if (mapRunning_ && !running_ && !debounce_->isActive()) {
        // The figures stand; only the map is not worked out.
        StopRuns();
        // StopRuns does not call MarkStale, so the figures shown keep their colour and stay
        // printable.
        lblStatus->setText(tr("The map was cancelled; Run works it out."));
        return;
    }
    // A pending debounce counts as a run: cancelling it keeps the run it would start from
    // starting.
    if (!running_ && !debounce_->isActive())
        return;
    StopRuns();
    MarkStale(tr("Cancelled; Run works the figures out."));
}

// Hide events from hide() or close() are not spontaneous; minimising comes from the window system
// and is.
void TfrmPlanner::hideEvent(QHideEvent* event) {
    // A closed window runs nothing: closing it stops its run at once (the program's end does
    // too, as it destroys the window). Minimising it is no closing.
    if (!event->spontaneous())
        CancelRun();
    QMainWindow::hideEvent(event);
}

// The total is ignored, since the bar's range was set when the run started.
void TfrmPlanner::OnProgress(quint64 generation, int done, int) {
    if (generation == generation_)
        pbRun->setValue(done);
}

// Called back with the result or an error text; `generation` tells it whether the run is still the
// one wanted.
void TfrmPlanner::OnFinished(quint64 generation, std::optional<stress::Result> result,
                             QString error) {
    // The run has said its last word: its thread ends at once.
    std::erase_if(jobs_, [generation](const auto& job) { return job->generation == generation; });
    // Leaves the figures alone when the run was superseded or stopped after it ended.
    if (generation != generation_ || !running_)
        return; // a newer run, or none, is wanted now
    // Copied before running_ is reset, because ShowFigures needs the inputs the figures belong to.
    const Inputs inputs = *running_;
    running_.reset();
    ShowRunning(false);
    // An empty result means failure: the error text goes to the status line and the figures before
    // stay grey.
    if (!result) {
        MarkStale(error);
        return;
    }
    // Shows the figures first, so that current_ and shownInputs_ hold what StartMapIfWanted needs.
    ShowFigures(inputs, *result);
    StartMapIfWanted();
}

// Runs only while the Map tab is chosen, the figures are current, their map is neither current nor
// running, and shown inputs exist. Called on every tab change and after every figures run.
void TfrmPlanner::StartMapIfWanted() {
    if (tabViews->currentWidget() != mapSuccess || !current_ || mapCurrent_ || mapRunning_ ||
        !shownInputs_)
        return;
    // A map beyond its work's cap is not worked out (nor is the map of other inputs shown).
    // The grid's cells and, between its steps, the plan's own column and row.
    const std::int64_t cells = stress::MapCells(shownInputs_->plan, shownInputs_->source);
    // Empty when the work is within the cap; otherwise a phrase that completes "The map ...".
    const std::string tooMuch = fields::MapWorkProblem(shown_->paths, shownInputs_->plan.N, cells);
    if (!tooMuch.empty()) {
        // Dropping the faded map of earlier figures means no map of other inputs is left beside
        // these figures.
        mapSuccess->Clear();
        lblStatus->setText(tr("The map %1.").arg(Text(tooMuch)));
        return;
    }
    // The map runs under the generation of the figures it belongs to, so any later StopRuns also
    // supersedes it.
    mapRunning_ = true;
    // The bar counts the map's cells, not years.
    pbRun->setRange(0, static_cast<int>(cells));
    pbRun->setValue(0);
    ShowRunning(true);
    lblStatus->setText(tr("Working out the map..."));
    const Inputs in = *shownInputs_;
    Launch<stress::SuccessMap>(
        [in](const stress::RunControl& control) {
            return stress::MapSuccess(in.plan, in.source, in.target, control);
        },
        &TfrmPlanner::OnMapFinished);
}

// Works like OnFinished but for a map: a result from a superseded or stopped run is dropped.
void TfrmPlanner::OnMapFinished(quint64 generation, std::optional<stress::SuccessMap> map,
                                QString error) {
    std::erase_if(jobs_, [generation](const auto& job) { return job->generation == generation; });
    if (generation != generation_ || !mapRunning_)
        return;
    mapRunning_ = false;
    ShowRunning(false);
    if (!map) {
        lblStatus->setText(error);
        return;
    }
    // Once the map is drawn and marked current, StartMapIfWanted will not start it again.
    mapSuccess->ShowMap(*map);
    mapSuccess->SetCurrent(true);
    mapCurrent_ = true;
    // The status line goes back to the paths sentence that ShowFigures wrote.
    lblStatus->setText(Text(fields::PathsSentence(shown_->paths, !shown_->windows.empty())));
}

// Puts a map cell's figures into the fields. The rate becomes W for the current A. The row becomes
// the stock share when a history or file table is in use, and σ for the lognormal model. Each
// setValue goes through FieldsChanged, so the new plan runs after the debounce.
void TfrmPlanner::TakeMapCell(double ratePercent, double row) {
    edtW->setValue(stress::CellWithdrawal(edtA->value(), ratePercent));
    if (history_)
        edtStocks->setValue(row);
    else
        edtSigma->setValue(row);
}

// Keeps the result and its inputs as the figures shown, then fills every view and sentence and
// re-enables what MarkStale greyed.
void TfrmPlanner::ShowFigures(const Inputs& inputs, const stress::Result& result) {
    const int N = inputs.plan.N;
    shown_ = result;
    shownInputs_ = inputs;
    // The map is set not current, so the next StartMapIfWanted works out the map for these
    // figures.
    current_ = true;
    // The map of the figures before stays, faded, until this one's is worked out.
    mapCurrent_ = false;
    mapSuccess->SetCurrent(false);
    DrawChart();
    tblWindows->SetWindows(result.windows);
    // The Retirements tab appears only when the result has start windows, which only history-like
    // sources give.
    tabTables->setTabVisible(tabTables->indexOf(tblWindows), !result.windows.empty());
    chtSpending->ShowSpending(result);
    chtSpending->SetCurrent(true);
    lblSuccess->setText(Text(fields::SuccessSentence(N, result.success)));
    lblYears->setText(
        Text(fields::YearsSentence(N, result.yearsP10, result.yearsP50, result.yearsP90)));
    lblSafe->setText(Text(fields::SafeWithdrawalSentence(N, inputs.target, result.safeWithdrawal)));
    lblNeeded->setText(Text(fields::NeededAmountSentence(N, inputs.target, result.neededAmount)));
    // Empty windows leave the label blank and hidden; otherwise it names the first and last start
    // years and the worst start.
    lblWindows->setText(
        result.windows.empty()
            ? QString()
            : tr("%1. %2.").arg(
                  Text(fields::WindowsSentence(result.paths, result.windows.front().start,
                                               result.windows.back().start)),
                  Text(fields::WorstStartSentence(result.worstStart, result.worstYears,
                                                  inputs.plan.rule))));
    lblWindows->setVisible(!result.windows.empty());
    lblSpending->setText(tr("%1. %2.").arg(
        Text(fields::LowestSpendingSentence(result.spendingP10Lowest, result.spendingMedianLowest)),
        Text(fields::AverageSpendingSentence(result.spendingMedianAverage))));
    lblStatus->setText(Text(fields::PathsSentence(result.paths, !result.windows.empty())));
    ExplainFigures(inputs, !result.windows.empty());
    // The labels are enabled again only here, after MarkStale disabled them.
    for (QLabel* label : FigureLabels())
        label->setEnabled(true);
    chtBalance->SetCurrent(true);
    lgdBalance->setEnabled(true);
    tblWindows->setEnabled(true);
    // Printing, saving the chart and exporting are possible only while the figures match the
    // fields; the CSV also needs windows.
    mmPrint->setEnabled(true);
    mmSaveChart->setEnabled(true);
    mmExportPaths->setEnabled(!result.windows.empty());
}

// Draws from the figures and inputs shown, not from the fields, so a redraw while inputs are
// changing still matches the grey figures.
void TfrmPlanner::DrawChart() {
    if (!shown_ || !shownInputs_)
        return;
    const stress::Plan& plan = shownInputs_->plan;
    // The report's line needs a return and an inflation in the fields' ranges; with a returns
    // file they may stand outside them, unused.
    const auto inRange = [](fields::StressInput input, double value) {
        const fields::StressField& field = fields::FieldOf(input);
        return value >= field.low && value <= field.high;
    };
    std::vector<double> schedule;
    if (inRange(fields::StressInput::R, plan.R) && inRange(fields::StressInput::I, plan.I))
        schedule = ScheduleBalances(plan);
    const bool real = chkRealMoney->isChecked();
    // After k steps the index is i to the k-th power; each year's balance is divided by it. The
    // product and the quotient are worked in Extended before being turned back to double.
    if (real) {
        // Its prices rise by I every year: year k's balance over c_{k+1}, as the model's.
        const double i = GrowthFactor(plan.I);
        double index = 1;
        // Starting at 1 leaves year 0's balance, A, undivided.
        for (std::size_t k = 1; k < schedule.size(); ++k) {
            index = static_cast<double>(Extended(index) * i);
            schedule[k] = static_cast<double>(Extended(schedule[k]) / index);
        }
    }
    chtBalance->ShowBalances(schedule, *shown_, real);
    // The window chosen in the table is highlighted again, so it survives the redraw.
    chtBalance->HighlightWindow(tblWindows->chosenWindow());
    chtBalance->SetCurrent(current_);
    lgdBalance->SetEntries(chtBalance->LegendEntries());
}

// Sets tooltips and What's This texts that describe each figure in words matched to the source and
// the rule.
void TfrmPlanner::ExplainFigures(const Inputs& inputs, bool history) {
    const int N = inputs.plan.N;
    // The singular is its own string, so translations can inflect it.
    const QString years = N == 1 ? tr("1 year") : tr("%1 years").arg(N);
    const QString target = Text(regional::FormatPercent(inputs.target));
    const QString paths = history ? tr("retirements") : tr("simulated paths");
    const QString path = history ? tr("retirement") : tr("simulated path");
    // The Same rule raises withdrawals with prices. Every other rule has its spending set by the
    // rule, and the safe and needed amounts are said to hold for the first rule only.
    const bool same = inputs.plan.rule == stress::SpendingRule::Same;
    const QString spending = same ? tr("withdrawals raised with prices every year")
                                  : tr("each year's spending set by the spending rule");
    // The same text goes to both the tooltip and What's This, so either way of asking gives it.
    const auto explain = [](QLabel* label, const QString& text) {
        label->setToolTip(text);
        label->setWhatsThis(text);
    };
    explain(lblSuccess, tr("The share of the %1 in which the money lasts all %2, with %3.")
                            .arg(paths, years, spending));
    explain(lblYears,
            tr("How many years the money lasts, at most %1: in one %2 in ten it runs out "
               "sooner than the first figure (the 10th percentile); half last longer than the "
               "second (the 50th); one in ten lasts longer than the third (the 90th).")
                .arg(years, path));
    explain(lblSafe, same ? tr("The largest first-year withdrawal, raised with prices every "
                               "year, that lasts %1 in %2 of the %3.")
                                .arg(years, target, paths)
                          : tr("The largest first-year withdrawal that lasts %1 in %2 of the "
                               "%3; defined for the first spending rule only.")
                                .arg(years, target, paths));
    explain(lblNeeded, same ? tr("The smallest starting amount from which W, raised with prices "
                                 "every year, lasts %1 in %2 of the %3.")
                                  .arg(years, target, paths)
                            : tr("The smallest starting amount that lasts %1 in %2 of the %3; "
                                 "defined for the first spending rule only.")
                                  .arg(years, target, paths));
    explain(lblWindows,
            tr("A retirement is the plan lived from one start year of the history on, with the "
               "returns and inflation of the years that followed. The worst start is the year "
               "whose retirement lasted the fewest years."));
    explain(lblSpending,
            tr("The lowest yearly spending of each %1, in first-year money (divided by the "
               "rise of prices since the start): in one %1 in ten it falls below the first "
               "figure (the 10th percentile), in half below the second. The average is the "
               "yearly spending of the median %1 over its years.")
                .arg(path));
}

// Only the six figure sentences. lblStatus is not among them, so MarkStale's text never appears
// disabled.
std::vector<QLabel*> TfrmPlanner::FigureLabels() const {
    return {lblSuccess, lblYears, lblSafe, lblNeeded, lblWindows, lblSpending};
}

// Drops the figures shown along with the map. MarkStale gets an empty reason, and because shown_
// is now empty the status line ends up blank.
void TfrmPlanner::ClearFigures() {
    shown_.reset();
    shownInputs_.reset();
    for (QLabel* label : FigureLabels())
        label->clear();
    lblWindows->setVisible(false);
    chtBalance->Clear();
    chtSpending->Clear();
    mapSuccess->Clear();
    mapCurrent_ = false;
    lgdBalance->SetEntries(chtBalance->LegendEntries());
    tblWindows->SetWindows({});
    tabTables->setTabVisible(tabTables->indexOf(tblWindows), false);
    MarkStale(QString());
}

// Greys every view and disables the output commands while leaving the old figures visible. The
// reason goes to the status line, with a note about the grey figures when any are shown.
void TfrmPlanner::MarkStale(const QString& reason) {
    current_ = false;
    mapCurrent_ = false;
    mapSuccess->SetCurrent(false);
    for (QLabel* label : FigureLabels())
        label->setEnabled(false);
    chtBalance->SetCurrent(false);
    chtSpending->SetCurrent(false);
    lgdBalance->setEnabled(false);
    tblWindows->setEnabled(false);
    // What is printed or saved must be the answer for the inputs shown.
    mmPrint->setEnabled(false);
    mmSaveChart->setEnabled(false);
    mmExportPaths->setEnabled(false);
    // With no figures shown, the reason stands alone.
    lblStatus->setText(shown_ ? tr("%1 The figures in grey are for other inputs.").arg(reason)
                              : reason);
}
