// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/CompareU.h"

#include "chart/ChartLegend.h"
#include "plan/PlanFile.h"
#include "plan/PlanRun.h"
#include "planner/CompareFigures.h"
#include "platform/forms/Application.h"
#include "platform/forms/WindowBehaviour.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// This is the size the window is given when it is built; it is centred on each showing.
constexpr QSize DesignedSize(900, 640);

// Colours told apart by every eye (Okabe and Ito's), one a plan for as long as it is compared.
const QColor PlanColours[TfrmCompare::MaxPlans] = {QColor(0, 114, 178), QColor(213, 94, 0),
                                                   QColor(0, 158, 115), QColor(204, 121, 167)};

// The QPointer clears itself when the window is destroyed, so ShowComparePlans builds a new one
// when needed.
QPointer<TfrmCompare> frmCompare;

QIcon Swatch(const QColor& colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

TfrmCompare::TfrmCompare(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(tr("Compare Plans"));
    // Closing only hides the window. Its plans are kept, and the runs stopped by hideEvent start
    // again in showEvent.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // There is one row for each figure in CompareRows. Columns are added as plans are, one plan
    // per column.
    tblCompare = new QTableWidget(static_cast<int>(planner::CompareRows.size()), 0, this);
    tblCompare->setObjectName(QStringLiteral("tblCompare"));
    tblCompare->setAccessibleName(tr("Figures of the plans compared"));
    tblCompare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A plan is a column, so selecting and choosing work by column.
    tblCompare->setSelectionBehavior(QAbstractItemView::SelectColumns);
    tblCompare->setSelectionMode(QAbstractItemView::SingleSelection);
    tblCompare->setWordWrap(false);
    tblCompare->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tblCompare->horizontalHeader()->setMinimumSectionSize(140);
    tblCompare->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (std::size_t r = 0; r < planner::CompareRows.size(); ++r) {
        auto* name = new QTableWidgetItem(planner::CompareRowName(planner::CompareRows[r]));
        name->setToolTip(planner::CompareRowNote(planner::CompareRows[r]));
        tblCompare->setVerticalHeaderItem(static_cast<int>(r), name);
    }
    // As tall as its rows and no taller: the chart takes the rest of the window.
    tblCompare->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // With AdjustToContents, the Maximum vertical policy keeps the table from growing past its
    // rows.
    tblCompare->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // A right click on a header goes to ColumnMenu, which first makes that column the chosen one.
    tblCompare->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);

    btnAddPlan = new QPushButton(tr("&Add Plan..."), this);
    btnAddPlan->setObjectName(QStringLiteral("btnAddPlan"));
    btnAddPlan->setToolTip(tr("Add plan files to compare, up to four"));
    btnReload = new QPushButton(tr("&Reload"), this);
    btnReload->setObjectName(QStringLiteral("btnReload"));
    btnReload->setToolTip(tr("Read the chosen plan's file again and run it (F5)"));
    btnRemove = new QPushButton(tr("Re&move"), this);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnRemove->setToolTip(tr("Take the chosen plan out of the comparison (Delete)"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAddPlan);
    buttons->addWidget(btnReload);
    buttons->addWidget(btnRemove);
    buttons->addWidget(lblStatus, 1);

    chtCompare = new chart::CompareChart(this);
    lgdCompare = new chart::ChartLegend(this);
    lgdCompare->setObjectName(QStringLiteral("lgdCompare"));
    chkBands = new QCheckBox(tr("10th to 90th percentile &bands"), this);
    chkBands->setObjectName(QStringLiteral("chkBands"));
    chkBands->setToolTip(tr("Shade each plan's balances from the 10th to the 90th percentile"));
    chkRealMoney = new QCheckBox(tr("In &first-year money"), this);
    chkRealMoney->setObjectName(QStringLiteral("chkRealMoney"));
    chkRealMoney->setToolTip(
        tr("Each year's balances divided by the rise of prices since the start"));
    auto* legendRow = new QHBoxLayout;
    legendRow->addWidget(lgdCompare, 1);
    auto* checks = new QVBoxLayout;
    checks->addWidget(chkBands);
    checks->addWidget(chkRealMoney);
    legendRow->addLayout(checks);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(tblCompare);
    layout->addLayout(buttons);
    layout->addWidget(chtCompare, 1);
    layout->addLayout(legendRow);
    setCentralWidget(central);

    mmPlans = menuBar()->addMenu(tr("&Plans"));
    mmPlans->setObjectName(QStringLiteral("mmPlans"));
    mmAddPlan = mmPlans->addAction(tr("&Add Plan..."));
    mmAddPlan->setObjectName(QStringLiteral("mmAddPlan"));
    mmAddPlan->setShortcut(QKeySequence::Open);
    mmReload = mmPlans->addAction(tr("&Reload"));
    mmReload->setObjectName(QStringLiteral("mmReload"));
    mmReload->setShortcut(QKeySequence::Refresh);
    mmRemove = mmPlans->addAction(tr("Re&move"));
    mmRemove->setObjectName(QStringLiteral("mmRemove"));
    mmRemove->setShortcut(QKeySequence::Delete);
    mmPlans->addSeparator();
    mmClose = mmPlans->addAction(tr("&Close"));
    mmClose->setObjectName(QStringLiteral("mmClose"));
    mmClose->setShortcut(Qt::Key_Escape);
    mnuColumn = new QMenu(this);
    mnuColumn->setObjectName(QStringLiteral("mnuColumn"));
    mnuColumn->addAction(mmReload);
    mnuColumn->addAction(mmRemove);
    // A cell's menu acts on its column: pressing a cell with any button makes its column the
    // chosen one, and the menu key opens the menu on the chosen column.
    tblCompare->setContextMenuPolicy(Qt::ActionsContextMenu);
    tblCompare->addActions(mnuColumn->actions());

    // The button and the menu item share one handler each. Reload and Remove act on whichever
    // column is current when they fire.
    const auto addPlans = forms::Guarded([this] { mmAddPlanClick(); });
    const auto reload = forms::Guarded([this] { ReloadPlan(chosenPlan()); });
    const auto remove = forms::Guarded([this] { RemovePlan(chosenPlan()); });
    connect(btnAddPlan, &QPushButton::clicked, this, addPlans);
    connect(mmAddPlan, &QAction::triggered, this, addPlans);
    connect(btnReload, &QPushButton::clicked, this, reload);
    connect(mmReload, &QAction::triggered, this, reload);
    connect(btnRemove, &QPushButton::clicked, this, remove);
    connect(mmRemove, &QAction::triggered, this, remove);
    connect(mmClose, &QAction::triggered, this, &QWidget::close);
    connect(chkBands, &QCheckBox::toggled, this, forms::Guarded([this] { DrawChart(); }));
    connect(chkRealMoney, &QCheckBox::toggled, this, forms::Guarded([this] { DrawChart(); }));
    // The chosen column decides whether Reload and Remove are enabled.
    connect(tblCompare, &QTableWidget::currentCellChanged, this,
            forms::Guarded([this] { ShowCommands(); }));
    connect(tblCompare->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            forms::Guarded([this](const QPoint& pos) {
                QHeaderView* header = tblCompare->horizontalHeader();
                // logicalIndexAt gives -1 when the click is outside any section, and ColumnMenu
                // ignores that.
                ColumnMenu(header->logicalIndexAt(pos), header->viewport()->mapToGlobal(pos));
            }));

    // With no plans yet, this sets the empty table, the hint in the status label and the disabled
    // commands.
    ShowColumns();
    resize(DesignedSize);
    forms::CentreOnEveryShowing(this);
}

TfrmCompare::~TfrmCompare() {
    // The runs stop, and the window waits for their threads before it goes.
    for (auto& job : jobs_)
        job->cancel = true;
    jobs_.clear();
}

// Runs and messages find their column by id, because indexes shift when a column is removed. The
// pointer is good only until columns_ next changes.
TfrmCompare::Column* TfrmCompare::Find(quint64 id) {
    const int at = IndexOf(id);
    return at < 0 ? nullptr : &columns_[std::size_t(at)];
}

int TfrmCompare::IndexOf(quint64 id) const {
    for (std::size_t k = 0; k < columns_.size(); ++k)
        if (columns_[k].id == id)
            return static_cast<int>(k);
    return -1;
}

// These accessors use at(), so a column outside the plans throws std::out_of_range rather than
// reading past the vector.
QString TfrmCompare::planFile(int column) const {
    return columns_.at(std::size_t(column)).path;
}

const plan::PlanInputs& TfrmCompare::planInputs(int column) const {
    return columns_.at(std::size_t(column)).inputs;
}

const std::optional<stress::Result>& TfrmCompare::planResult(int column) const {
    return columns_.at(std::size_t(column)).result;
}

TfrmCompare::PlanState TfrmCompare::planState(int column) const {
    const Column& c = columns_.at(std::size_t(column));
    // A running column reports Running even when it also has current figures.
    return c.running ? PlanState::Running : c.current ? PlanState::Current : PlanState::Stale;
}

QColor TfrmCompare::planColour(int column) const {
    return columns_.at(std::size_t(column)).colour;
}

// currentColumn is -1 when nothing is chosen; a column beyond the plans also counts as none.
int TfrmCompare::chosenPlan() const {
    const int column = tblCompare->currentColumn();
    return column >= 0 && column < planCount() ? column : -1;
}

void TfrmCompare::ChoosePlan(int column) {
    // The current row is kept, or row 0 when there is none, so only the column changes.
    if (column >= 0 && column < planCount())
        tblCompare->setCurrentCell(std::max(0, tblCompare->currentRow()), column);
}

bool TfrmCompare::running() const {
    return std::any_of(columns_.begin(), columns_.end(),
                       [](const Column& c) { return c.running != 0; });
}

// This gives the first of the four colours that no column uses. AddPlan calls it only when fewer
// than four plans are compared, so a free one exists then.
QColor TfrmCompare::FreeColour() const {
    for (const QColor& colour : PlanColours)
        if (std::none_of(columns_.begin(), columns_.end(),
                         [&](const Column& c) { return c.colour == colour; }))
            return colour;
    return PlanColours[0];
}

// Returns false when the window is full, when the file is already compared (that column is chosen
// instead), or when the plan cannot be read.
bool TfrmCompare::AddPlan(const QString& fileName) {
    if (planCount() >= MaxPlans) {
        forms::Application::ShowMessage(
            tr("At most four plans can be compared; remove one to add %1.")
                .arg(QFileInfo(fileName).fileName()));
        return false;
    }
    // The path is made absolute, so the same file reached by another relative path is found as a
    // duplicate.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    for (int k = 0; k < planCount(); ++k)
        if (columns_[std::size_t(k)].path == path) {
            ChoosePlan(k);
            forms::Application::ShowMessage(
                tr("%1 is compared already, in column %2.").arg(Native(path)).arg(k + 1));
            return false;
        }
    Column column;
    try {
        // The plan is read before an id or colour is given, so a failed read uses up neither.
        column.inputs = plan::ReadPlan(path);
    } catch (const plan::PlanError& error) {
        forms::Application::ShowErrorMessage(QString::fromStdString(error.what()));
        return false;
    }
    column.id = ++nextId_;
    column.path = path;
    column.colour = FreeColour();
    // Only a plan that was read moves the folder that the next Add Plan dialog opens in.
    lastFolder_ = QFileInfo(path).absolutePath();
    columns_.push_back(std::move(column));
    // The run starts before the columns are drawn, so the new column shows "Running..." at once.
    StartRun(columns_.back());
    ShowColumns();
    ChoosePlan(planCount() - 1);
    return true;
}

void TfrmCompare::mmAddPlanClick() {
    // The first dialog opens in the user's documents folder.
    const QString folder = lastFolder_.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : lastFolder_;
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Add Plan"), folder, tr("Quimbly plans (*.qplan);;All files (*)"));
    // Once the window is full, every later file would only get the same message, so the loop
    // stops. An unreadable file does not stop it.
    for (const QString& file : files)
        if (!AddPlan(file) && planCount() >= MaxPlans)
            break;
}

void TfrmCompare::ReloadPlan(int column) {
    if (column < 0 || column >= planCount())
        return;
    Column& c = columns_[std::size_t(column)];
    try {
        // If the file cannot be read again, Failed either keeps the old figures in grey or takes
        // the column out when it has none.
        c.inputs = plan::ReadPlan(c.path);
    } catch (const plan::PlanError& error) {
        const QString reason = QString::fromStdString(error.what());
        Failed(c.id, reason, reason);
        return;
    }
    StartRun(c);
    ShowColumns();
}

void TfrmCompare::RemovePlan(int column) {
    if (column < 0 || column >= planCount())
        return;
    // The run is told to stop before its column goes. Its last callback then finds no column with
    // that id.
    StopRun(columns_[std::size_t(column)]);
    columns_.erase(columns_.begin() + column);
    ShowColumns();
    // The column now at the same place is chosen, or the last one. With no plans left, -1 is
    // passed and ignored.
    ChoosePlan(std::min(column, planCount() - 1));
}

// Jobs are matched by the run's generation. After this, running is 0, so callbacks from that run
// are ignored.
void TfrmCompare::StopRun(Column& column) {
    for (auto& job : jobs_)
        if (job->generation == column.running)
            job->cancel = true;
    column.running = 0;
}

// Each run gets a new generation. The callbacks carry the column's id and that generation, so a
// reload or removal makes the older run's progress and result go unheard. The worker gets its own
// copy of the inputs, not a reference into columns_.
void TfrmCompare::StartRun(Column& column) {
    StopRun(column);
    const quint64 generation = ++generation_;
    const quint64 id = column.id;
    column.running = generation;
    column.done = 0;
    // Until the first progress report, the total is the plan's N and done is 0, so the header
    // shows "Running..." with no percentage.
    column.total = column.inputs.N;
    column.runAgain = false;
    const plan::PlanInputs inputs = column.inputs;
    jobs_.push_back(planner::StartWorker<stress::Result>(
        this, generation,
        [inputs](const stress::RunControl& control) {
            // The returns file is read here too: a large one takes a good part of a second.
            const plan::RunInputs run = plan::ToRun(inputs);
            stress::RunControl compared = control;
            // Both the figures for the table and the percentile bands for the chart are asked for.
            compared.wants = stress::Wants::FiguresAndBands();
            return stress::Run(run.plan, run.source, run.targetPercent, compared);
        },
        [this, id, generation](int done, int total) { OnProgress(id, generation, done, total); },
        [this, id, generation](std::optional<stress::Result> result, QString error) {
            OnFinished(id, generation, std::move(result), std::move(error));
        }));
}

void TfrmCompare::OnProgress(quint64 id, quint64 generation, int done, int total) {
    Column* c = Find(id);
    if (!c || c->running != generation)
        return;
    c->done = done;
    c->total = total;
    // Progress redraws only this column's header, not the cells or the chart.
    ShowHeader(IndexOf(id));
}

void TfrmCompare::OnFinished(quint64 id, quint64 generation, std::optional<stress::Result> result,
                             QString error) {
    // The run has said its last word: its thread ends at once.
    std::erase_if(jobs_, [generation](const auto& job) { return job->generation == generation; });
    Column* c = Find(id);
    if (!c || c->running != generation)
        return; // the column is gone, or a newer run of it is wanted
    c->running = 0;
    if (!result) {
        // A run that gives neither a result nor a reason still gets a message.
        if (error.isEmpty())
            error = tr("The run did not finish.");
        // The reason alone becomes the grey column's note; the message also names the file.
        Failed(id, error, tr("%1: %2").arg(Native(c->path), error));
        return;
    }
    c->result = std::move(result);
    // The inputs that produced these figures are kept. A reload replaces inputs before its run
    // ends, but the table and sentences must use the N and target of the result shown.
    c->resultInputs = c->inputs;
    c->current = true;
    c->note.clear();
    ShowColumns();
}

void TfrmCompare::Failed(quint64 id, const QString& reason, const QString& message) {
    Column* c = Find(id);
    if (!c)
        return;
    StopRun(*c);
    QString told = message;
    // A column with earlier figures keeps them, marked not current. A plan that never ran
    // successfully is taken out.
    if (c->result) {
        c->current = false;
        c->note = reason;
        told += tr("\n\nIts column keeps the figures of the plan as it was last read, in grey.");
    } else {
        RemovePlan(IndexOf(id));
        told += tr("\n\nThe plan is not compared.");
    }
    ShowColumns();
    // Last: the box's own event loop may deliver other runs' results.
    forms::Application::ShowErrorMessage(told);
}

void TfrmCompare::ShowHeader(int column) {
    if (column < 0 || column >= planCount())
        return;
    const Column& c = columns_[std::size_t(column)];
    QString text = QFileInfo(c.path).fileName();
    QString tip = Native(c.path);
    if (c.running) {
        // The percentage is integer division: 12 of 30 gives 12 * 100 / 30 = 40, shown as
        // "Running... 40%". It is shown only once some progress has come.
        text += QLatin1Char('\n') + (c.total > 0 && c.done > 0
                                         ? tr("Running... %1%").arg(c.done * 100 / c.total)
                                         : tr("Running..."));
    } else if (!c.current) {
        text += QLatin1Char('\n') + tr("Not current");
        tip += QLatin1Char('\n') + c.note;
    }
    auto* item = tblCompare->horizontalHeaderItem(column);
    // A column's header item is made the first time that column is shown, and reused after that.
    if (!item) {
        item = new QTableWidgetItem;
        tblCompare->setHorizontalHeaderItem(column, item);
    }
    item->setText(text);
    item->setToolTip(tip);
    item->setIcon(Swatch(c.colour));
}

void TfrmCompare::ShowColumns() {
    const int chosen = chosenPlan();
    tblCompare->setColumnCount(planCount());
    // The palette's disabled text colour greys figures that are stale or being recomputed.
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (int k = 0; k < planCount(); ++k) {
        const Column& c = columns_[std::size_t(k)];
        ShowHeader(k);
        // Figures are shown in grey while a new run is under way, even if the last run succeeded.
        const bool current = c.current && !c.running;
        for (std::size_t r = 0; r < planner::CompareRows.size(); ++r) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c.result) {
                const planner::CompareCell cell =
                    planner::CompareFigure(planner::CompareRows[r], c.resultInputs, *c.result);
                item->setText(cell.text);
                item->setToolTip(current ? cell.sentence
                                         : tr("%1 (not current)").arg(cell.sentence));
            } else if (c.running) {
                item->setText(tr("Running..."));
            }
            if (!current)
                item->setForeground(grey);
            tblCompare->setItem(static_cast<int>(r), k, item);
        }
    }
    // The choice is made again because the column count may have changed. If the chosen column is
    // now past the end, the last one is taken.
    if (chosen >= 0)
        ChoosePlan(std::min(chosen, planCount() - 1));
    DrawChart();
    ShowCommands();
}

void TfrmCompare::DrawChart() {
    std::vector<chart::ComparedPlan> plans;
    for (const Column& c : columns_)
        plans.push_back({QFileInfo(c.path).fileName(), c.colour, c.result ? &*c.result : nullptr,
                         c.current && !c.running});
    chtCompare->ShowPlans(plans, chkBands->isChecked(), chkRealMoney->isChecked());
    // The legend takes its entries from the chart just drawn, so the two agree.
    lgdCompare->SetEntries(chtCompare->LegendEntries());
}

void TfrmCompare::ShowCommands() {
    const bool chosen = chosenPlan() >= 0;
    const bool room = planCount() < MaxPlans;
    btnAddPlan->setEnabled(room);
    mmAddPlan->setEnabled(room);
    btnReload->setEnabled(chosen);
    mmReload->setEnabled(chosen);
    btnRemove->setEnabled(chosen);
    mmRemove->setEnabled(chosen);
    // The status line counts the columns that have a run under way.
    const auto runs = std::count_if(columns_.begin(), columns_.end(),
                                    [](const Column& c) { return c.running != 0; });
    if (columns_.empty())
        lblStatus->setText(tr("Add up to four plan files to compare them."));
    else if (runs > 0)
        lblStatus->setText(runs == 1 ? tr("Running 1 plan...")
                                     : tr("Running %1 plans...").arg(runs));
    else if (!room)
        lblStatus->setText(tr("Four plans: remove one to add another."));
    else
        lblStatus->clear();
}

void TfrmCompare::ColumnMenu(int column, const QPoint& globalPos) {
    if (column < 0 || column >= planCount())
        return;
    // The column is chosen before the menu opens, because its Reload and Remove act on the chosen
    // plan.
    ChoosePlan(column);
    mnuColumn->popup(globalPos);
}

void TfrmCompare::hideEvent(QHideEvent* event) {
    // A closed window runs nothing; minimising it is no closing.
    if (!event->spontaneous()) {
        bool stopped = false;
        for (Column& c : columns_)
            if (c.running) {
                StopRun(c);
                c.current = false;
                c.note = tr("Its run was stopped when the window closed.");
                // runAgain marks the run for showEvent to start again. StartRun clears it.
                c.runAgain = true;
                stopped = true;
            }
        if (stopped)
            ShowColumns();
    }
    QMainWindow::hideEvent(event);
}

void TfrmCompare::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    bool started = false;
    for (Column& c : columns_)
        if (c.runAgain) {
            // This restarts only the runs that hideEvent stopped; figures that were already
            // current are left as they are.
            StartRun(c);
            started = true;
        }
    if (started)
        ShowColumns();
}

void TfrmCompare::keyPressEvent(QKeyEvent* event) {
    // Enter presses the focused button when there is one; any other key goes to the window as
    // usual.
    if (!forms::PressFocusedButtonOnEnter(this, event))
        QMainWindow::keyPressEvent(event);
}

TfrmCompare* ShowComparePlans(QWidget* owner) {
    // There is only one comparison window. It is built on the first call, or again after it has
    // been destroyed.
    if (!frmCompare)
        frmCompare = new TfrmCompare(owner);
    frmCompare->show();
    frmCompare->raise();
    frmCompare->activateWindow();
    return frmCompare;
}

TfrmCompare* OpenPlansInCompare(const QStringList& files, QWidget* owner) {
    TfrmCompare* window = ShowComparePlans(owner);
    // A file that cannot be read leaves the others to be added; a full window does not.
    for (const QString& file : files)
        if (!window->AddPlan(file) && window->planCount() >= TfrmCompare::MaxPlans)
            break;
    return window;
}
