// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/StressU.h"

#include "calc/Solvers.h"
#include "chart/BalanceChart.h"
#include "chart/ChartOutput.h"
#include "fields/FieldRange.h"
#include "fields/StressFigures.h"
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "platform/forms/WindowBehaviour.h"
#include "platform/regional/NumberFormats.h"
#include "platform/reporting/ReportFile.h"
#include "report/ScheduleRows.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// How long the fields must rest before a run starts.
constexpr int DebounceMs = 300;

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// An empty formatted result is shown as "0".
QString Whole(double value) {
    const QString text = Text(regional::FormatGroupedWhole(value));
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// The window's name for each field, which tests and accessibility tools find it by.
QString ObjectName(fields::StressInput input) {
    // The enum's value indexes this array, so its order must follow the enumerators of
    // fields::StressInput.
    static constexpr const char* Names[] = {"edtA",     "edtW",     "edtR",    "edtI",     "edtN",
                                            "edtSigma", "edtPaths", "edtSeed", "edtTarget"};
    return QString::fromLatin1(Names[static_cast<std::size_t>(input)]);
}

// The one stress window. The QPointer turns null once the window is destroyed, and ShowStressTest
// then makes a new one.
QPointer<TfrmStress> frmStress;

} // namespace

// One background run. Its generation tags what it posts back, so that results and progress from
// superseded runs can be told apart and dropped.
struct TfrmStress::Job {
    quint64 generation = 0;
    std::atomic<bool> cancel{false};
    // Declared last, so it is destroyed first: the jthread joins while cancel, which the running
    // thread reads, still exists.
    std::jthread thread;
};

// The plan's balances at the fixed rates R and I, worked out by the schedule-row code: entry 0 is
// A, then one running balance per row stepped. The do-while steps at least one row.
std::vector<double> ScheduleBalances(const stress::Plan& plan) {
    TDrawdownCase c;
    c.A = plan.A;
    c.W = plan.W;
    c.R = plan.R;
    c.I = plan.I;
    c.N = plan.N;
    SetReturnFactor(c);
    SetInflationFactor(c);
    std::vector<double> balances{plan.A};
    TScheduleRowState rows;
    report::StartScheduleRows(c, rows);
    do {
        report::ScheduleRowStep(
            c, rows, [&](const TScheduleRowState& row) { balances.push_back(row.RunningBalance); });
    } while (report::NextScheduleYear(rows));
    return balances;
}

TfrmStress::TfrmStress(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmStress"));
    setWindowTitle(QStringLiteral("Quimbly Stress Test"));
    // Closing only hides the window, so frmStress stays valid and a reopened window keeps its
    // fields, source and last figures.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Before the fields, whose changes start it.
    debounce_ = new QTimer(this);
    // Single-shot, and each start() restarts it, so a run begins DebounceMs after the last change
    // and not once per keystroke.
    debounce_->setSingleShot(true);
    debounce_->setInterval(DebounceMs);
    connect(debounce_, &QTimer::timeout, this, forms::Guarded([this] { StartRun(); }));

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    auto* side = new QVBoxLayout;
    auto* form = new QFormLayout;
    side->addLayout(form);
    columns->addLayout(side);

    using fields::StressInput;
    edtA = MakeField(StressInput::A);
    edtW = MakeField(StressInput::W);
    edtR = MakeField(StressInput::R);
    edtI = MakeField(StressInput::I);
    edtN = MakeField(StressInput::N);
    edtSigma = MakeField(StressInput::Sigma);
    edtPaths = MakeField(StressInput::Paths);
    edtSeed = MakeField(StressInput::Seed);
    edtTarget = MakeField(StressInput::Target);
    form->addRow(tr("Starting amount (A):"), edtA);
    form->addRow(tr("Withdrawal in year 1 (W):"), edtW);
    form->addRow(tr("Rate of return (R), %:"), edtR);
    form->addRow(tr("Inflation rate (I), %:"), edtI);
    form->addRow(tr("Years (N):"), edtN);
    form->addRow(tr("Volatility (σ), %:"), edtSigma);
    form->addRow(tr("Paths:"), edtPaths);
    form->addRow(tr("Seed:"), edtSeed);
    form->addRow(tr("Target success, %:"), edtTarget);

    lblSource = new QLabel(this);
    lblSource->setObjectName(QStringLiteral("lblSource"));
    lblSource->setWordWrap(true);
    btnReturnsFile = new QPushButton(QStringLiteral("Returns from file..."), this);
    btnReturnsFile->setObjectName(QStringLiteral("btnReturnsFile"));
    btnLognormal = new QPushButton(tr("&Lognormal returns"), this);
    btnLognormal->setObjectName(QStringLiteral("btnLognormal"));
    auto* sourceButtons = new QHBoxLayout;
    sourceButtons->addWidget(btnReturnsFile);
    sourceButtons->addWidget(btnLognormal);
    side->addWidget(lblSource);
    side->addLayout(sourceButtons);

    auto figureLabel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        // The figures can be selected and copied.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    lblSuccess = figureLabel("lblSuccess");
    lblYears = figureLabel("lblYears");
    lblSafe = figureLabel("lblSafe");
    lblStatus = figureLabel("lblStatus");
    for (QLabel* label : {lblSuccess, lblYears, lblSafe, lblStatus})
        side->addWidget(label);

    pbRun = new QProgressBar(this);
    pbRun->setObjectName(QStringLiteral("pbRun"));
    btnCancel =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(pbRun);
    runRow->addWidget(btnCancel);
    side->addLayout(runRow);
    side->addStretch();
    // The progress row is shown only while a run is going.
    pbRun->setVisible(false);
    btnCancel->setVisible(false);

    chtBalance = new BalanceChart(this);
    columns->addWidget(chtBalance, 1);
    setCentralWidget(central);

    mmFile = menuBar()->addMenu(tr("&File"));
    mmFile->setObjectName(QStringLiteral("mmFile"));
    mmPrint = mmFile->addAction(tr("&Print..."));
    mmPrint->setObjectName(QStringLiteral("mmPrint"));
    mmPrint->setShortcut(QKeySequence::Print);
    mmSaveChart = mmFile->addAction(tr("&Save Chart as PNG or PDF..."));
    mmSaveChart->setObjectName(QStringLiteral("mmSaveChart"));
    mmSaveChart->setShortcut(QKeySequence::Save);
    mmReturnsFile = mmFile->addAction(QStringLiteral("Returns from file..."));
    mmReturnsFile->setObjectName(QStringLiteral("mmReturnsFile"));
    mmFile->addSeparator();
    mmClose = mmFile->addAction(tr("&Close"));
    mmClose->setObjectName(QStringLiteral("mmClose"));
    mmClose->setShortcut(Qt::Key_Escape);

    // Shared by the button and the menu item. A cancelled dialog gives an empty name, and nothing
    // is loaded.
    auto askReturnsFile = forms::Guarded([this] {
        const QString name = QFileDialog::getOpenFileName(
            this, tr("Returns from file"), QString(), tr("Returns (*.csv *.txt);;All files (*)"));
        if (!name.isEmpty())
            LoadReturnsFile(name);
    });
    connect(btnReturnsFile, &QPushButton::clicked, this, askReturnsFile);
    connect(mmReturnsFile, &QAction::triggered, this, askReturnsFile);
    connect(btnLognormal, &QPushButton::clicked, this, forms::Guarded([this] { UseLognormal(); }));
    connect(btnCancel, &QPushButton::clicked, this, forms::Guarded([this] { CancelRun(); }));
    connect(mmPrint, &QAction::triggered, this, forms::Guarded([this] { PrintChart(); }));
    connect(mmSaveChart, &QAction::triggered, this, forms::Guarded([this] {
                // The save dialog suggests chart.png in the user's documents folder.
                const QString documents =
                    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
                const QString name = QFileDialog::getSaveFileName(
                    this, tr("Save Chart"), QDir(documents).filePath(QStringLiteral("chart.png")),
                    tr("PNG image (*.png);;PDF document (*.pdf)"));
                if (!name.isEmpty())
                    SaveChart(name);
            }));
    connect(mmClose, &QAction::triggered, this, &QWidget::close);

    // Sets the starting source, enables the lognormal fields and schedules the first run.
    UseLognormal();
    resize(1000, 560);
    // Like the program's other windows, it opens in the middle of the screen.
    forms::CentreOnEveryShowing(this);
}

// Cancels every run and waits for its thread to end, since the threads hold this window's address
// and post their results to it.
TfrmStress::~TfrmStress() {
    EndJobs(true);
}

// Type, range and mask come from the field's table entry. An initial value of 0 leaves the field
// empty.
entry::NumericField* TfrmStress::MakeField(fields::StressInput input) {
    const fields::StressField& info = fields::FieldOf(input);
    auto* field = new entry::NumericField(this);
    field->setObjectName(ObjectName(input));
    field->setDataType(info.whole ? entry::NumericType::LongInt : entry::NumericType::Double);
    field->setRange(info.low, info.high);
    field->setPictureMask(QString::fromLatin1(info.mask));
    field->setMinimumWidth(150);
    // The amounts and rates start empty; the plan fills them.
    if (info.initial != 0)
        field->setValue(info.initial);
    // Every edit restarts the debounce timer.
    connect(field, &QLineEdit::textChanged, this, [this] { ScheduleRun(); });
    return field;
}

// N is raised to at least 1. ScheduleRun asks for a run even when none of the values differs from
// what the fields held.
void TfrmStress::SetPlan(const stress::Plan& plan) {
    edtA->setValue(plan.A);
    edtW->setValue(plan.W);
    edtR->setValue(plan.R);
    edtI->setValue(plan.I);
    edtN->setValue(std::max(1, plan.N));
    ScheduleRun();
}

// running_ holds a run's inputs from its start until it finishes, is cancelled or is replaced by
// invalid inputs.
bool TfrmStress::running() const {
    return running_.has_value();
}

void TfrmStress::ScheduleRun() {
    debounce_->start();
}

// Entry k of fields::StressFields checks field k, so this array must keep the table's order. The
// test is written negated so that a NaN value also fails. On failure, problem names the field and
// its regional bounds.
std::optional<TfrmStress::Inputs> TfrmStress::ReadInputs(QString& problem) const {
    const entry::NumericField* const fields[] = {edtA,     edtW,     edtR,    edtI,     edtN,
                                                 edtSigma, edtPaths, edtSeed, edtTarget};
    for (std::size_t field = 0; field < std::size(fields); ++field) {
        const fields::StressField& info = fields::StressFields[field];
        const double v = fields[field]->value();
        if (!(v >= info.low && v <= info.high)) {
            const fields::FieldRange range = fields::RangeOf(info.mask, info.low, info.high);
            problem = tr("%1 must be from %2 to %3.")
                          .arg(tr(info.description),
                               Text(fields::RegionalBound(range.smallest, info.mask)),
                               Text(fields::RegionalBound(range.largest, info.mask)));
            return std::nullopt;
        }
    }
    Inputs in;
    in.plan = {edtA->value(), edtW->value(), edtR->value(), edtI->value(),
               static_cast<int>(std::lround(edtN->value()))};
    in.source.sigma = edtSigma->value();
    in.source.paths = std::llround(edtPaths->value());
    in.source.seed = static_cast<std::uint64_t>(std::llround(edtSeed->value()));
    in.source.history = history_;
    in.target = edtTarget->value();
    // Only a returns file can be too short for N years; in that case PathCount gives fewer than 1
    // path.
    if (history_ && stress::PathCount(in.source, in.plan.N) < 1) {
        problem = tr("The returns file has %1 years; %2 are needed.")
                      .arg(history_->years.size())
                      .arg(in.plan.N);
        return std::nullopt;
    }
    return in;
}

void TfrmStress::StartRun() {
    QString problem;
    const std::optional<Inputs> inputs = ReadInputs(problem);
    // With invalid inputs, any run is cancelled and the generation bumped, so its late result is
    // dropped. The figures already shown stay, and the status tells what is wrong.
    if (!inputs) {
        EndJobs(false);
        ++generation_;
        running_.reset();
        pbRun->setVisible(false);
        btnCancel->setVisible(false);
        lblStatus->setText(problem);
        return;
    }
    // Older runs are told to stop but not waited for; each stays in jobs_ until its OnFinished
    // removes it.
    EndJobs(false);
    const quint64 generation = ++generation_;
    auto job = std::make_unique<Job>();
    job->generation = generation;
    Job* j = job.get();
    running_ = inputs;
    // The bar runs from 0 to the plan's N years.
    pbRun->setRange(0, inputs->plan.N);
    pbRun->setValue(0);
    pbRun->setVisible(true);
    btnCancel->setVisible(true);
    lblStatus->setText(tr("Running %1 paths...")
                           .arg(Whole(double(stress::PathCount(inputs->source, inputs->plan.N)))));
    // The thread gets its own copy of the inputs, so editing the fields during a run cannot change
    // it.
    const Inputs in = *inputs;
    // The raw pointer j stays valid: the Job lives in jobs_ until OnFinished or the destructor
    // removes it, and removing it joins this thread first.
    j->thread = std::jthread([this, j, generation, in] {
        stress::RunControl control;
        control.cancel = &j->cancel;
        // Called on the worker thread. It is queued to the window's thread, carrying the
        // generation so OnProgress can ignore older runs.
        control.progress = [this, generation](int done, int total) {
            QMetaObject::invokeMethod(
                this, [this, generation, done, total] { OnProgress(generation, done, total); },
                Qt::QueuedConnection);
        };
        std::optional<stress::Result> result;
        QString error;
        // An exception is turned into error text here; one that escaped the thread's function
        // would end the program.
        try {
            result = stress::Run(in.plan, in.source, in.target, control);
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, result = std::move(result), error] {
                OnFinished(generation, result, error);
            },
            Qt::QueuedConnection);
    });
    // Pushed before OnFinished can run. OnFinished is queued to this same thread, so erase_if
    // always finds the job.
    jobs_.push_back(std::move(job));
}

// Asks every run to stop; with `wait`, also waits for them (the window is going away).
void TfrmStress::EndJobs(bool wait) {
    for (auto& job : jobs_)
        job->cancel = true;
    if (wait)
        jobs_.clear();
}

// Bumping the generation makes the cancelled run's result be ignored when it arrives, so the
// figures from the run before stay on show.
void TfrmStress::CancelRun() {
    if (!running_)
        return;
    EndJobs(false);
    ++generation_;
    running_.reset();
    pbRun->setVisible(false);
    btnCancel->setVisible(false);
    lblStatus->setText(tr("Cancelled; the figures shown are from the run before."));
}

// Only the current run moves the bar.
void TfrmStress::OnProgress(quint64 generation, int done, int) {
    if (generation == generation_)
        pbRun->setValue(done);
}

// Every finished job is removed, stale or not, so jobs_ cannot grow with superseded runs.
void TfrmStress::OnFinished(quint64 generation, std::optional<stress::Result> result,
                            QString error) {
    // The run has said its last word: its thread ends at once.
    std::erase_if(jobs_, [generation](const auto& job) { return job->generation == generation; });
    if (generation != generation_ || !running_)
        return; // a newer run, or none, is wanted now
    // The inputs are copied before running_ is reset, because the figures are shown for them.
    const Inputs inputs = *running_;
    running_.reset();
    pbRun->setVisible(false);
    btnCancel->setVisible(false);
    // With no result, the status shows the error text caught on the worker thread.
    if (!result) {
        lblStatus->setText(error);
        return;
    }
    ShowFigures(inputs, *result);
}

// The chart gets both the fixed-rate schedule for the plan and the run's spread of balances.
// shown_ keeps the result on display.
void TfrmStress::ShowFigures(const Inputs& inputs, const stress::Result& result) {
    const int N = inputs.plan.N;
    shown_ = result;
    chtBalance->ShowBalances(ScheduleBalances(inputs.plan), result);
    lblSuccess->setText(Text(fields::SuccessSentence(N, result.success)));
    lblYears->setText(
        Text(fields::YearsSentence(N, result.yearsP10, result.yearsP50, result.yearsP90)));
    lblSafe->setText(Text(fields::SafeWithdrawalSentence(N, inputs.target, result.safeWithdrawal)));
    lblStatus->setText(Text(fields::PathsSentence(result.paths)));
}

bool TfrmStress::LoadReturnsFile(const QString& fileName) {
    QString problem;
    std::optional<Inputs> inputs = ReadInputs(problem);
    // N comes from the valid inputs or, failing that, from the rounded N field alone, so a file
    // can be read while other fields are invalid.
    const int N = inputs ? inputs->plan.N : static_cast<int>(std::lround(edtN->value()));
    // Read on a thread of its own: the largest file takes a good part of a second, and the
    // window keeps drawing meanwhile (it takes no input until the file is read).
    std::optional<stress::ReturnsTable> table;
    QString problemReading;
    {
        const std::string name = QFile::encodeName(fileName).toStdString();
        // The reader writes table and problemReading through references. These locals outlive the
        // thread because wait() returns only after it has ended.
        std::unique_ptr<QThread> reader(QThread::create([&] {
            try {
                table = stress::ReadReturnsFile(name, N);
            } catch (const std::exception& e) {
                problemReading = QString::fromStdString(e.what());
            }
        }));
        QEventLoop reading;
        connect(reader.get(), &QThread::finished, &reading, &QEventLoop::quit);
        const QString status = lblStatus->text();
        lblStatus->setText(tr("Reading %1...").arg(QFileInfo(fileName).fileName()));
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        reader->start();
        // The loop quits when the reader thread finishes. The status and cursor are put back
        // afterwards.
        reading.exec(QEventLoop::ExcludeUserInputEvents);
        reader->wait();
        QGuiApplication::restoreOverrideCursor();
        lblStatus->setText(status);
    }
    // The error message pairs the file's native path with the reader's text.
    if (!table) {
        forms::Application::ShowErrorMessage(
            tr("%1: %2").arg(QDir::toNativeSeparators(fileName), problemReading));
        return false;
    }
    // Only the file name, without its folder, is kept for display.
    table->name = QFileInfo(fileName).fileName().toStdString();
    history_ = std::move(table);
    // What was read, so a file of fractions (0.07 meant as 7 %) shows itself at once.
    const stress::ReturnsMeans means = stress::Means(*history_);
    QStringList first;
    // At most the first three years are listed.
    for (std::size_t k = 0; k < std::min<std::size_t>(3, history_->years.size()); ++k) {
        const stress::ReturnsYear& year = history_->years[k];
        first << tr("%1: %2, %3")
                     .arg(year.year)
                     .arg(Text(regional::FormatPercent(year.returnPercent)),
                          Text(regional::FormatPercent(year.inflationPercent)));
    }
    lblSource->setText(tr("Returns from %1, %2 to %3 (%4 years): mean return %5, mean "
                          "inflation %6. First years (return, inflation): %7.")
                           .arg(Text(history_->name))
                           .arg(history_->years.front().year)
                           .arg(history_->years.back().year)
                           .arg(history_->years.size())
                           .arg(Text(regional::FormatPercent(means.returnPercent)),
                                Text(regional::FormatPercent(means.inflationPercent)),
                                first.join(QStringLiteral("; "))));
    // The lognormal fields are disabled while a file is the source, and the lognormal button is
    // enabled to switch back; UseLognormal reverses both.
    for (auto* field : {edtSigma, edtPaths, edtSeed})
        field->setEnabled(false);
    btnLognormal->setEnabled(true);
    ScheduleRun();
    return true;
}

void TfrmStress::UseLognormal() {
    // Without a history, ReadInputs takes the returns from σ, the path count and the seed.
    history_.reset();
    lblSource->setText(tr("Returns: lognormal, mean R and volatility σ"));
    for (auto* field : {edtSigma, edtPaths, edtSeed})
        field->setEnabled(true);
    btnLognormal->setEnabled(false);
    ScheduleRun();
}

// The printed or saved page has the title, the source and the three figure sentences, but not the
// status, and then the chart.
chart::ChartPage TfrmStress::Page() const {
    return {windowTitle(),
            {lblSource->text(), lblSuccess->text(), lblYears->text(), lblSafe->text()},
            chtBalance};
}

// Only a reporting::ReportError is caught; it is reported and gives false.
bool TfrmStress::SaveChart(const QString& fileName) {
    try {
        chart::SaveChartFile(Page(), fileName);
        return true;
    } catch (const reporting::ReportError& error) {
        forms::Application::ShowErrorMessage(
            tr("The chart could not be saved: %1").arg(QString::fromUtf8(error.what())));
        return false;
    }
}

void TfrmStress::PrintChart() {
    chart::PrintChartPage(Page());
}

// Reuses the one window. The plan is applied only when the window is hidden, so an open window
// keeps the user's edits. It is then shown and brought to the front.
TfrmStress* ShowStressTest(QWidget* owner, const stress::Plan& plan) {
    if (!frmStress)
        frmStress = new TfrmStress(owner);
    if (!frmStress->isVisible())
        frmStress->SetPlan(plan);
    frmStress->show();
    frmStress->raise();
    frmStress->activateWindow();
    return frmStress;
}
