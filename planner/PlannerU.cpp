// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/PlannerU.h"

#include "calc/Solvers.h"
#include "chart/BalanceChart.h"
#include "chart/ChartLegend.h"
#include "chart/ChartOutput.h"
#include "chart/IncomeTable.h"
#include "chart/MapView.h"
#include "chart/SpendingChart.h"
#include "chart/WindowsTable.h"
#include "fields/StressFigures.h"
#include "help/StressHelpU.h"
#include "planner/CompareU.h"
#include "planner/PlanLines.h"
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "platform/forms/SaveDialog.h"
#include "platform/forms/Settings.h"
#include "platform/forms/WindowBehaviour.h"
#include "platform/regional/NumberFormats.h"
#include "platform/reporting/SaveFile.h"
#include "report/ScheduleRows.h"
#include "stress/UsHistory.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <cmath>
#include <memory>

namespace {

// How long the fields must rest before a run starts.
constexpr int DebounceMs = 300;

// The window's size as designed; less on a screen with less room (WindowBehaviour.h).
constexpr QSize DesignedSize(1000, 600);

// Turns UTF-8 text from the model and formatters into a QString.
QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The window's name for each field, which tests and accessibility tools find it by.
QString ObjectName(fields::StressInput input) {
    // Indexed by StressInput's value, so the names must follow the enum's order; the static_assert
    // checks only that the counts match.
    static constexpr const char* Names[] = {
        "edtA",    "edtW",      "edtR",      "edtI",   "edtN",     "edtSigma",  "edtPaths",
        "edtSeed", "edtTarget", "edtStocks", "edtFee", "edtFloor", "edtCeiling"};
    static_assert(std::size(Names) == fields::StressFields.size());
    // The enum's value is used directly as the index.
    return QString::fromLatin1(Names[static_cast<std::size_t>(input)]);
}

// The order matters: mmSaveChartClick takes filter 1 as PDF and any other as PNG.
const QStringList ChartFilters{QStringLiteral("PNG image (*.png)"),
                               QStringLiteral("PDF document (*.pdf)")};

// The window shared by every ShowPlanner call. QPointer becomes null once the window is destroyed,
// and the next call then builds a new one.
QPointer<TfrmPlanner> frmPlanner;

} // namespace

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
    for (const TScheduleRowState& row : report::ScheduleRowsOf(c))
        balances.push_back(row.RunningBalance);
    return balances;
}

// WA_DeleteOnClose is off: closing only hides the window, so it keeps its plan, recent list and
// figures until it is destroyed.
TfrmPlanner::TfrmPlanner(QWidget* parent)
    : QMainWindow(parent, Qt::Window), plan_(forms::ProgramSettings()) {
    setObjectName(QStringLiteral("frmPlanner"));
    setWindowTitle(QStringLiteral("Quimbly Planner"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Before the fields, whose changes start it.
    debounce_ = new QTimer(this);
    // The fields made below connect to FieldsChanged, which restarts this timer, so it has to
    // exist before them.
    debounce_->setSingleShot(true);
    debounce_->setInterval(DebounceMs);
    connect(debounce_, &QTimer::timeout, this, forms::Guarded([this] { StartRun(); }));

    // The inputs and figures scroll on a screen too small for them; the chart takes the rest.
    auto* central = new QWidget(this);
    // No margins: the columns layout added below brings its own 9-pixel margins.
    auto* page = new QVBoxLayout(central);
    page->setContentsMargins(0, 0, 0, 0);
    // The bar over the window that offers the main window's calculation, or says it was taken.
    barHandover = new QFrame(this);
    // The bar goes over the inputs and is shown or hidden by ShowHandover.
    barHandover->setObjectName(QStringLiteral("barHandover"));
    barHandover->setFrameShape(QFrame::StyledPanel);
    barHandover->setAutoFillBackground(true);
    {
        // Tooltip colours set the bar off from the window, while still following the desktop's
        // palette.
        QPalette shade = barHandover->palette();
        shade.setColor(QPalette::Window, shade.color(QPalette::ToolTipBase));
        shade.setColor(QPalette::WindowText, shade.color(QPalette::ToolTipText));
        barHandover->setPalette(shade);
    }
    lblHandover = new QLabel(barHandover);
    lblHandover->setObjectName(QStringLiteral("lblHandover"));
    lblHandover->setWordWrap(true);
    btnUseThese = new QPushButton(tr("Use Th&ese"), barHandover);
    btnUseThese->setObjectName(QStringLiteral("btnUseThese"));
    btnUseThese->setToolTip(
        tr("Put the calculation's A, W, R, I and N in the plan; the plan's other inputs stay"));
    // Declines the offer through KeepPlan, leaving the fields as they are.
    btnKeepPlan = new QPushButton(tr("&Keep the Plan"), barHandover);
    btnKeepPlan->setObjectName(QStringLiteral("btnKeepPlan"));
    btnKeepPlan->setToolTip(tr("Leave the plan as it is"));
    // Shown only after a calculation has been taken, while plan_ can undo it.
    btnUndoHandover = new QPushButton(tr("Undo"), barHandover);
    btnUndoHandover->setObjectName(QStringLiteral("btnUndoHandover"));
    btnUndoHandover->setToolTip(tr("Bring back the inputs from before the calculation (Ctrl+Z)"));
    auto* barRows = new QVBoxLayout(barHandover);
    barRows->setContentsMargins(6, 4, 6, 4);
    barRows->addWidget(lblHandover);
    auto* barButtons = new QHBoxLayout;
    barButtons->addWidget(btnUseThese);
    barButtons->addWidget(btnKeepPlan);
    barButtons->addWidget(btnUndoHandover);
    barButtons->addStretch();
    barRows->addLayout(barButtons);
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(9, 9, 9, 9);
    page->addLayout(columns, 1);
    // Added to the window rather than a menu, so its Ctrl+Z works anywhere in it. eventFilter
    // passes the key on from fields that have nothing of their own to undo.
    mmUndoHandover = new QAction(tr("Undo Taking the Calculation"), this);
    mmUndoHandover->setObjectName(QStringLiteral("mmUndoHandover"));
    mmUndoHandover->setShortcut(QKeySequence::Undo);
    addAction(mmUndoHandover);
    connect(btnUseThese, &QPushButton::clicked, this, forms::Guarded([this] { UseCalculation(); }));
    connect(btnKeepPlan, &QPushButton::clicked, this, forms::Guarded([this] { KeepPlan(); }));
    // A single guarded handler serves both the button and the shortcut.
    auto undo = forms::Guarded([this] { UndoCalculation(); });
    connect(btnUndoHandover, &QPushButton::clicked, this, undo);
    connect(mmUndoHandover, &QAction::triggered, this, undo);
    // The inputs column is built here and later placed in the scroll area sbxInputs.
    auto* inputs = new QWidget;
    inputs->setObjectName(QStringLiteral("pnlInputs"));
    auto* side = new QVBoxLayout(inputs);
    side->setContentsMargins(0, 0, 4, 0);

    using fields::StressInput;
    // Each field comes from MakeField, with its range, mask and change connections already set.
    edtA = MakeField(StressInput::A);
    edtW = MakeField(StressInput::W);
    edtR = MakeField(StressInput::R);
    edtI = MakeField(StressInput::I);
    edtN = MakeField(StressInput::N);
    // The item order must match SourceKind, since ShowSource and ChooseSource cast between the
    // index and the enum.
    cbxSource = new QComboBox(this);
    cbxSource->setObjectName(QStringLiteral("cbxSource"));
    cbxSource->addItem(tr("Lognormal model"));
    cbxSource->addItem(tr("U.S. history 1871–2022 (built in)"));
    cbxSource->addItem(tr("Returns file..."));
    // As wide as the fields, whatever the items' names.
    cbxSource->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxSource->setMinimumContentsLength(12);
    cbxSource->setMinimumWidth(edtA->minimumWidth());
    cbxSource->setToolTip(tr("Where each path's yearly returns and inflation come from"));
    edtSigma = MakeField(StressInput::Sigma);
    edtPaths = MakeField(StressInput::Paths);
    edtSeed = MakeField(StressInput::Seed);
    edtStocks = MakeField(StressInput::Stocks);
    edtStocks->setToolTip(tr("The share in stocks, the rest in bonds, back to it every year"));
    edtFee = MakeField(StressInput::Fee);
    edtFee->setToolTip(tr("Taken from the balance every year, after its growth"));
    edtTarget = MakeField(StressInput::Target);
    // The item order must match SpendingRule: CurrentInputs, ReadInputs and ShowSource cast the
    // index to it.
    cbxRule = new QComboBox(this);
    cbxRule->setObjectName(QStringLiteral("cbxRule"));
    cbxRule->addItem(tr("Same real amount"));
    cbxRule->addItem(tr("Percent of balance"));
    cbxRule->addItem(tr("Guardrails"));
    cbxRule->addItem(tr("Re-solve every year"));
    cbxRule->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxRule->setMinimumContentsLength(12);
    cbxRule->setMinimumWidth(edtA->minimumWidth());
    cbxRule->setToolTip(tr("How each year's spending is set"));
    edtFloor = MakeField(StressInput::Floor);
    edtFloor->setToolTip(tr("The least a year spends, in first-year money (0: none)"));
    edtCeiling = MakeField(StressInput::Ceiling);
    edtCeiling->setToolTip(tr("The most a year spends, in first-year money (0: none)"));
    // Over the inputs it would change.
    side->addWidget(barHandover);
    // The inputs in groups, in the order they have always had: the plan, where the returns
    // come from, and how the spending is set.
    auto group = [side](const QString& title, const char* name) {
        // Each group box is added to the column as it is made, so the order of the calls is the
        // order on screen.
        auto* box = new QGroupBox(title);
        box->setObjectName(QString::fromLatin1(name));
        auto* rows = new QFormLayout(box);
        // The fields keep their own width instead of stretching with the column.
        rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        side->addWidget(box);
        return rows;
    };
    QFormLayout* planRows = group(tr("The plan"), "grpPlan");
    planRows->addRow(tr("Starting amount (A):"), edtA);
    planRows->addRow(tr("Withdrawal in year 1 (W):"), edtW);
    planRows->addRow(tr("Rate of return (R), %:"), edtR);
    planRows->addRow(tr("Inflation rate (I), %:"), edtI);
    planRows->addRow(tr("Years (N):"), edtN);
    QFormLayout* returnRows = group(tr("Where returns come from"), "grpReturns");
    returnRows->addRow(tr("Returns fr&om:"), cbxSource);
    returnRows->addRow(tr("Volatility (σ), %:"), edtSigma);
    returnRows->addRow(tr("Paths:"), edtPaths);
    returnRows->addRow(tr("Seed:"), edtSeed);
    returnRows->addRow(tr("Stocks, %:"), edtStocks);
    returnRows->addRow(tr("Yearly fee, %:"), edtFee);
    QFormLayout* spendingRows = group(tr("Spending"), "grpSpending");
    spendingRows->addRow(tr("Target success, %:"), edtTarget);
    spendingRows->addRow(tr("Spending r&ule:"), cbxRule);
    spendingRows->addRow(tr("Spending floor:"), edtFloor);
    spendingRows->addRow(tr("Spending ceiling:"), edtCeiling);

    // Adds the label to the column at once, so the order of the calls places the note and source
    // under the groups and the figure sentences under the file buttons.
    auto wrapped = [this, side](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        side->addWidget(label);
        return label;
    };
    // Hidden until a start or a calculation brings a note with it.
    lblNote = wrapped("lblNote");
    lblNote->setVisible(false);
    lblSource = wrapped("lblSource");
    btnReturnsFile = new QPushButton(tr("Returns from F&ile..."), this);
    btnReturnsFile->setObjectName(QStringLiteral("btnReturnsFile"));
    // Shown while the plan's returns file cannot be read.
    btnFindReturnsFile = new QPushButton(tr("Fi&nd the File..."), this);
    // ShowSource shows or hides it according to returnsFileMissing().
    btnFindReturnsFile->setObjectName(QStringLiteral("btnFindReturnsFile"));
    btnFindReturnsFile->setToolTip(tr("Say where the plan's returns file is now"));
    btnFindReturnsFile->setVisible(false);
    auto* sourceButtons = new QHBoxLayout;
    sourceButtons->addWidget(btnReturnsFile);
    sourceButtons->addWidget(btnFindReturnsFile);
    sourceButtons->addStretch();
    side->addLayout(sourceButtons);

    lblSuccess = wrapped("lblSuccess");
    lblYears = wrapped("lblYears");
    lblSafe = wrapped("lblSafe");
    lblNeeded = wrapped("lblNeeded");
    lblWindows = wrapped("lblWindows");
    lblSpending = wrapped("lblSpending");
    lblStatus = wrapped("lblStatus");

    // Together with Cancel it replaces Run while a run goes on; both start hidden.
    pbRun = new QProgressBar(this);
    pbRun->setObjectName(QStringLiteral("pbRun"));
    pbRun->setAccessibleName(tr("Progress of the run"));
    btnCancel =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnRun = new QPushButton(tr("&Run"), this);
    btnRun->setObjectName(QStringLiteral("btnRun"));
    btnRun->setToolTip(tr("Work out the figures for the fields as they stand (Enter)"));
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(pbRun, 1);
    runRow->addWidget(btnCancel);
    runRow->addWidget(btnRun);
    runRow->addStretch();
    side->addLayout(runRow);
    side->addStretch();
    pbRun->setVisible(false);
    btnCancel->setVisible(false);

    // The inputs column scrolls vertically only.
    sbxInputs = new QScrollArea(this);
    sbxInputs->setObjectName(QStringLiteral("sbxInputs"));
    sbxInputs->setWidget(inputs);
    sbxInputs->setWidgetResizable(true);
    sbxInputs->setFrameShape(QFrame::NoFrame);
    sbxInputs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its minimum width is the content's minimum plus a vertical scroll bar's width, so the column
    // never needs to scroll sideways, even while the bar shows.
    sbxInputs->setMinimumWidth(inputs->minimumSizeHint().width() +
                               sbxInputs->verticalScrollBar()->sizeHint().width());
    sbxInputs->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    columns->addWidget(sbxInputs);

    auto* chartColumn = new QVBoxLayout;
    chtBalance = new BalanceChart(this);
    lgdBalance = new chart::ChartLegend(this);
    lgdBalance->SetEntries(chtBalance->LegendEntries());
    lblPointed = new QLabel(this);
    lblPointed->setObjectName(QStringLiteral("lblPointed"));
    lblPointed->setWordWrap(true);
    lblPointed->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QString pointHint = tr("Point at a year to see its figures.");
    lblPointed->setText(pointHint);
    // Room for a year's figures on up to three lines, always: were the chart to move as the
    // line grows, the year under the pointer would change with it.
    const int line = lblPointed->fontMetrics().lineSpacing();
    // Three lines plus half a line. With a line spacing of 16 pixels that is 3 × 16 + 8 = 56
    // pixels.
    lblPointed->setFixedHeight(3 * line + line / 2);
    lblPointed->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Toggling it only redraws the balances (DrawChart); nothing is run again.
    chkRealMoney = new QCheckBox(tr("In first-&year money"), this);
    chkRealMoney->setObjectName(QStringLiteral("chkRealMoney"));
    chkRealMoney->setToolTip(
        tr("Each year's balances divided by the rise of prices since the start"));
    auto* legendRow = new QHBoxLayout;
    legendRow->addWidget(lgdBalance, 1);
    legendRow->addWidget(chkRealMoney, 0, Qt::AlignTop);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    chartColumn->addWidget(chtBalance, 1);
    chartColumn->addLayout(legendRow);
    chartColumn->addWidget(lblPointed);
    auto* chartPane = new QWidget(this);
    chartPane->setLayout(chartColumn);
    tblWindows = new chart::WindowsTable(this);
    // The views above, the tables below.
    splChart = new QSplitter(Qt::Vertical, this);
    splChart->setObjectName(QStringLiteral("splChart"));
    // Neither pane collapses by default; the table pane is allowed to just below.
    splChart->setChildrenCollapsible(false);
    // The views of the figures: the balances, and the map of what survives.
    tabViews = new QTabWidget(this);
    // The tab order is Balance, Map, Spending; only the Map tab starts work when it is chosen.
    tabViews->setObjectName(QStringLiteral("tabViews"));
    tabViews->setDocumentMode(true);
    tabViews->addTab(chartPane, tr("&Balance"));
    mapSuccess = new chart::MapView(this);
    tabViews->addTab(mapSuccess, tr("&Map"));
    chtSpending = new SpendingChart(this);
    tabViews->addTab(chtSpending, tr("&Spending"));
    splChart->addWidget(tabViews);
    // Below the views: the plan's other income and expenses, and a history's retirements.
    tblIncome = new chart::IncomeTable(this);
    btnAddIncome = new QPushButton(tr("A&dd Item"), this);
    btnAddIncome->setObjectName(QStringLiteral("btnAddIncome"));
    btnRemoveIncome = new QPushButton(tr("Remo&ve Item"), this);
    btnRemoveIncome->setObjectName(QStringLiteral("btnRemoveIncome"));
    auto* incomePane = new QWidget(this);
    auto* incomeLayout = new QVBoxLayout(incomePane);
    incomeLayout->setContentsMargins(0, 0, 0, 0);
    incomeLayout->addWidget(tblIncome, 1);
    auto* incomeButtons = new QHBoxLayout;
    incomeButtons->addWidget(btnAddIncome);
    incomeButtons->addWidget(btnRemoveIncome);
    incomeButtons->addStretch();
    incomeLayout->addLayout(incomeButtons);
    tabTables = new QTabWidget(this);
    tabTables->setObjectName(QStringLiteral("tabTables"));
    tabTables->setDocumentMode(true);
    tabTables->addTab(incomePane, tr("Income and e&xpenses"));
    tabTables->addTab(tblWindows, tr("Re&tirements"));
    splChart->addWidget(tabTables);
    // The tables give way first on a small screen.
    splChart->setCollapsible(1, true);
    // Of any extra height, the views get three parts to the tables' one.
    splChart->setStretchFactor(0, 3);
    splChart->setStretchFactor(1, 1);
    columns->addWidget(splChart, 1);
    // Choosing the Map tab can start the map for the figures shown.
    connect(tabViews, &QTabWidget::currentChanged, this,
            forms::Guarded([this] { StartMapIfWanted(); }));
    // The cell's rate and row go to the fields through TakeMapCell.
    connect(mapSuccess, &chart::MapView::cellChosen, this,
            forms::Guarded([this](double rate, double row) { TakeMapCell(rate, row); }));
    // ShowSource runs first, so the fields' enabled states match the new rule before FieldsChanged
    // and the run read them.
    connect(cbxRule, &QComboBox::currentIndexChanged, this, [this] {
        ShowSource();
        FieldsChanged();
    });
    connect(tblIncome, &chart::IncomeTable::itemsChanged, this, [this] { FieldsChanged(); });
    // The new item gets N as a whole number; any fraction in the field is dropped by the cast.
    connect(btnAddIncome, &QPushButton::clicked, this,
            forms::Guarded([this] { tblIncome->AddItem(static_cast<int>(edtN->value())); }));
    connect(btnRemoveIncome, &QPushButton::clicked, this,
            forms::Guarded([this] { tblIncome->RemoveChosen(); }));
    connect(chkRealMoney, &QCheckBox::toggled, this, forms::Guarded([this] { DrawChart(); }));
    // The table's choice goes straight to the chart, with no run.
    connect(tblWindows, &chart::WindowsTable::windowChosen, chtBalance,
            &BalanceChart::HighlightWindow);
    setCentralWidget(central);
    // An empty text means the pointer left the years, and the hint comes back.
    connect(chtBalance, &BalanceChart::yearPointed, this,
            [this, pointHint](const QString& figures) {
                lblPointed->setText(figures.isEmpty() ? pointHint : figures);
            });

    mmFile = menuBar()->addMenu(tr("&File"));
    mmFile->setObjectName(QStringLiteral("mmFile"));
    mmNewPlan = mmFile->addAction(tr("&New Plan"));
    mmNewPlan->setObjectName(QStringLiteral("mmNewPlan"));
    mmNewPlan->setShortcut(QKeySequence::New);
    mmOpenPlan = mmFile->addAction(tr("&Open Plan..."));
    mmOpenPlan->setObjectName(QStringLiteral("mmOpenPlan"));
    mmOpenPlan->setShortcut(QKeySequence::Open);
    mmSavePlan = mmFile->addAction(tr("Save P&lan"));
    mmSavePlan->setObjectName(QStringLiteral("mmSavePlan"));
    mmSavePlan->setShortcut(QKeySequence::Save);
    mmSavePlanAs = mmFile->addAction(tr("Save Plan &As..."));
    mmSavePlanAs->setObjectName(QStringLiteral("mmSavePlanAs"));
    // Ctrl+Shift+S on every desktop: some give QKeySequence::SaveAs no key.
    mmSavePlanAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Its items come from FillRecentMenu.
    mmRecentPlans = mmFile->addMenu(tr("&Recent Plans"));
    mmRecentPlans->setObjectName(QStringLiteral("mmRecentPlans"));
    mmComparePlans = mmFile->addAction(tr("Co&mpare Plans..."));
    mmComparePlans->setObjectName(QStringLiteral("mmComparePlans"));
    mmFile->addSeparator();
    mmPrint = mmFile->addAction(tr("&Print..."));
    mmPrint->setObjectName(QStringLiteral("mmPrint"));
    mmPrint->setShortcut(QKeySequence::Print);
    mmSaveChart = mmFile->addAction(tr("&Save Chart as PNG or PDF..."));
    mmSaveChart->setObjectName(QStringLiteral("mmSaveChart"));
    mmReturnsFile = mmFile->addAction(tr("Returns from F&ile..."));
    mmReturnsFile->setObjectName(QStringLiteral("mmReturnsFile"));
    mmFindReturnsFile = mmFile->addAction(tr("Fin&d Returns File..."));
    mmFindReturnsFile->setObjectName(QStringLiteral("mmFindReturnsFile"));
    // Disabled until ShowSource finds the plan's returns file missing.
    mmFindReturnsFile->setEnabled(false);
    mmExportPaths = mmFile->addAction(tr("&Export Paths CSV..."));
    mmExportPaths->setObjectName(QStringLiteral("mmExportPaths"));
    mmFile->addSeparator();
    mmClose = mmFile->addAction(tr("&Close"));
    mmClose->setObjectName(QStringLiteral("mmClose"));
    // Escape closes through QWidget::close, so closeEvent still asks about unsaved changes.
    mmClose->setShortcut(Qt::Key_Escape);

    mmHelp = menuBar()->addMenu(tr("&Help"));
    mmHelp->setObjectName(QStringLiteral("mmHelp"));
    mmPlannerHelp = mmHelp->addAction(tr("About the &Planner..."));
    mmPlannerHelp->setObjectName(QStringLiteral("mmPlannerHelp"));
    mmPlannerHelp->setShortcut(QKeySequence::HelpContents);
    connect(mmPlannerHelp, &QAction::triggered, this,
            forms::Guarded([this] { ShowStressHelp(this); }));
    // Qt's What's This mode, through which the figure labels show the texts ExplainFigures sets.
    QAction* whatsThis = QWhatsThis::createAction(this);
    whatsThis->setObjectName(QStringLiteral("mmWhatsThis"));
    whatsThis->setText(tr("&What's This?"));
    mmHelp->addAction(whatsThis);

    // An empty name means the dialog was cancelled, and the source stays as it was.
    auto askReturnsFile = forms::Guarded([this] {
        const QString name = QFileDialog::getOpenFileName(
            this, tr("Returns from File"), QString(), tr("Returns (*.csv *.txt);;All files (*)"));
        if (!name.isEmpty())
            LoadReturnsFile(name);
    });
    connect(btnReturnsFile, &QPushButton::clicked, this, askReturnsFile);
    connect(mmReturnsFile, &QAction::triggered, this, askReturnsFile);
    auto findReturnsFile = forms::Guarded([this] { FindReturnsFile(); });
    connect(btnFindReturnsFile, &QPushButton::clicked, this, findReturnsFile);
    connect(mmFindReturnsFile, &QAction::triggered, this, findReturnsFile);
    // activated fires only on the user's choice, so setCurrentIndex in ShowSource does not lead
    // back into ChooseSource.
    connect(cbxSource, &QComboBox::activated, this,
            forms::Guarded([this](int index) { ChooseSource(index); }));
    connect(mmExportPaths, &QAction::triggered, this,
            forms::Guarded([this] { mmExportPathsClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, forms::Guarded([this] { CancelRun(); }));
    connect(btnRun, &QPushButton::clicked, this, forms::Guarded([this] { RunNow(); }));
    connect(mmPrint, &QAction::triggered, this, forms::Guarded([this] { PrintChart(); }));
    connect(mmSaveChart, &QAction::triggered, this, forms::Guarded([this] { mmSaveChartClick(); }));
    connect(mmClose, &QAction::triggered, this, &QWidget::close);
    // Both New and Open ask about unsaved changes first; Cancel there leaves everything as it is.
    connect(mmNewPlan, &QAction::triggered, this, forms::Guarded([this] {
                if (MaySetPlanAside())
                    NewPlan();
            }));
    connect(mmOpenPlan, &QAction::triggered, this, forms::Guarded([this] {
                if (!MaySetPlanAside())
                    return;
                // Opens in the folder of the current plan; an untitled plan leaves the start
                // folder to the dialog.
                const QString name = QFileDialog::getOpenFileName(
                    this, tr("Open Plan"),
                    plan_.file().isEmpty() ? QString() : QFileInfo(plan_.file()).absolutePath(),
                    tr("Quimbly plans (*.qplan);;All files (*)"));
                if (!name.isEmpty())
                    OpenPlan(name);
            }));
    connect(mmComparePlans, &QAction::triggered, this,
            forms::Guarded([this] { ShowComparePlans(this); }));
    connect(mmSavePlan, &QAction::triggered, this, forms::Guarded([this] { mmSavePlanClick(); }));
    connect(mmSavePlanAs, &QAction::triggered, this,
            forms::Guarded([this] { mmSavePlanAsClick(); }));

    // Sets the first source, which also enables the right fields and passes through FieldsChanged.
    UseLognormal();
    ClearFigures();
    FillRecentMenu();
    // From here on, FieldsChanged treats field changes as the user's. plan_.New then takes the
    // fields as the untitled plan's inputs.
    applying_ = false;
    plan_.New(CurrentInputs());
    ShowTitle();
    ShowHandover();
    // CentreOnEveryShowing below is what keeps this size within the screen's room.
    resize(DesignedSize);
    // Like the program's other windows, it opens in the middle of the screen, and never
    // larger than the screen's room.
    forms::CentreOnEveryShowing(this);
}

// Every job is cancelled and dropped before the window's widgets are destroyed.
TfrmPlanner::~TfrmPlanner() {
    EndJobs(true);
}

// Builds a numeric field from its StressField entry: data type, range, picture mask and starting
// value. It connects the field to the window's change handling.
entry::NumericField* TfrmPlanner::MakeField(fields::StressInput input) {
    const fields::StressField& info = fields::FieldOf(input);
    auto* field = new entry::NumericField(this);
    field->setObjectName(ObjectName(input));
    // Whole-number inputs take a long-integer field; the rest take doubles.
    field->setDataType(info.whole ? entry::NumericType::LongInt : entry::NumericType::Double);
    field->setRange(info.low, info.high);
    field->setPictureMask(QString::fromLatin1(info.mask));
    field->setMinimumWidth(150);
    // The amounts and rates start empty; the plan fills them.
    if (info.initial != 0)
        field->setValue(info.initial);
    // textChanged also fires on setValue, so programmatic fills go through FieldsChanged too;
    // applying_ is what tells them apart.
    connect(field, &QLineEdit::textChanged, this, [this] { FieldsChanged(); });
    // Enter runs at once instead of waiting for the debounce.
    connect(field, &QLineEdit::returnPressed, this, forms::Guarded([this] { RunNow(); }));
    // Ctrl+Z in a field with nothing of its own to undo undoes the calculation taken.
    field->installEventFilter(this);
    return field;
}

void TfrmPlanner::SetPlan(const planner::StressStart& start) {
    const stress::Plan& plan = start.plan;
    edtA->setValue(plan.A);
    edtW->setValue(plan.W);
    edtR->setValue(plan.R);
    edtI->setValue(plan.I);
    edtN->setValue(std::max(1, plan.N));
    lblNote->setText(Text(start.note));
    lblNote->setVisible(!start.note.empty());
    notedN_ = plan.N;
    // The figures of another plan have nothing to say about this one.
    ClearFigures();
    // Each setValue above started the debounce; RunNow stops it and runs at once.
    RunNow();
}

namespace {

// "A $800,000.00, W $50,000.00, R 5.00%, I 2.00%, N 42"
QString CalculationWords(const stress::Plan& plan) {
    return QCoreApplication::translate("TfrmPlanner", "A %1, W %2, R %3, I %4, N %5")
        .arg(Text(regional::FormatCurrency(plan.A)), Text(regional::FormatCurrency(plan.W)),
             Text(regional::FormatPercent(plan.R)), Text(regional::FormatPercent(plan.I)))
        .arg(plan.N);
}

} // namespace

// plan_.Receive decides what the start does. Taken puts the calculation in the fields and runs it.
// Offered shows the bar asking. None leaves the window alone. The result goes back to ShowPlanner.
planner::PlanState::Handover TfrmPlanner::ReceiveCalculation(const planner::StressStart& start) {
    const planner::PlanState::Handover handover = plan_.Receive(start);
    switch (handover) {
    case planner::PlanState::Handover::Taken:
        ShowCalculationFields();
        lblNote->setText(Text(start.note));
        lblNote->setVisible(!start.note.empty());
        notedN_ = start.plan.N;
        // The bar, now with Undo, says what was taken.
        ShowHandover(tr("The plan took the main window's calculation: %1.")
                         .arg(CalculationWords(start.plan)));
        // The figures of another plan have nothing to say about this one.
        ClearFigures();
        RunNow();
        break;
    case planner::PlanState::Handover::Offered:
        ShowHandover();
        break;
    case planner::PlanState::Handover::None:
        break;
    }
    return handover;
}

// Does nothing without an offer. The offer is copied first, because its note and plan are still
// needed after plan_.Take().
void TfrmPlanner::UseCalculation() {
    if (!plan_.offer())
        return;
    const planner::StressStart start = *plan_.offer();
    plan_.Take();
    ShowCalculationFields();
    lblNote->setText(Text(start.note));
    lblNote->setVisible(!start.note.empty());
    notedN_ = start.plan.N;
    // Taking a calculation may change the unsaved mark in the title.
    ShowTitle();
    ShowHandover(tr("The plan took the main window's calculation: %1. Save Plan keeps it.")
                     .arg(CalculationWords(start.plan)));
    ClearFigures();
    RunNow();
}

// Leaves the fields as they are. ShowHandover then hides the bar, or keeps Undo when there is
// still something to undo.
void TfrmPlanner::KeepPlan() {
    plan_.KeepPlan();
    ShowHandover();
}

// Does nothing unless plan_ can undo. Otherwise it puts back the inputs from before the
// calculation, drops the note and runs them.
void TfrmPlanner::UndoCalculation() {
    if (!plan_.canUndo())
        return;
    plan_.Undo();
    ShowCalculationFields();
    lblNote->setVisible(false);
    ShowTitle();
    ShowHandover();
    ClearFigures();
    RunNow();
}

void TfrmPlanner::ShowCalculationFields() {
    const plan::PlanInputs& in = plan_.inputs();
    applying_ = true;
    edtA->setValue(in.A);
    edtW->setValue(in.W);
    edtR->setValue(in.R);
    edtI->setValue(in.I);
    edtN->setValue(in.N);
    applying_ = false;
    plan_.Shown(CurrentInputs());
}

// The bar has three states. With an offer, it asks with Use These and Keep the Plan. With
// something to undo, it shows the taken note and Undo. Otherwise it is hidden. An empty takenNote
// leaves the label's earlier text.
void TfrmPlanner::ShowHandover(const QString& takenNote) {
    // The Ctrl+Z action follows plan_.canUndo(), whatever the bar shows.
    mmUndoHandover->setEnabled(plan_.canUndo());
    if (plan_.offer()) {
        QString words = tr("The main window's calculation: %1. Use it in this plan?")
                            .arg(CalculationWords(plan_.offer()->plan));
        if (!plan_.offer()->note.empty())
            words += QLatin1Char(' ') + Text(plan_.offer()->note);
        lblHandover->setText(words);
        btnUseThese->setVisible(true);
        btnKeepPlan->setVisible(true);
        btnUndoHandover->setVisible(false);
        barHandover->setVisible(true);
        return;
    }
    if (plan_.canUndo()) {
        if (!takenNote.isEmpty())
            lblHandover->setText(takenNote);
        btnUseThese->setVisible(false);
        btnKeepPlan->setVisible(false);
        btnUndoHandover->setVisible(true);
        barHandover->setVisible(true);
        return;
    }
    barHandover->setVisible(false);
}

// Returning true swallows the ShortcutOverride, so the field does not claim Ctrl+Z and the
// window's Undo action gets it. This happens only while a calculation can be undone and the field
// has no undo of its own.
bool TfrmPlanner::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && plan_.canUndo()) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* field = qobject_cast<QLineEdit*>(watched);
        // Left unaccepted, the key goes to the window's Undo rather than to the field.
        if (field && key->matches(QKeySequence::Undo) && !field->isUndoAvailable())
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Enter presses the focused button when there is one; otherwise the key goes on as usual.
void TfrmPlanner::keyPressEvent(QKeyEvent* event) {
    if (!forms::PressFocusedButtonOnEnter(this, event))
        QMainWindow::keyPressEvent(event);
}

// Reads a returns file for the plan's N, at least 1. The reading runs on a thread while a local
// event loop keeps the window drawing but takes no user input. On failure, the exception's text
// becomes `problem`.
std::optional<stress::ReturnsTable> TfrmPlanner::ReadReturnsTable(const QString& fileName,
                                                                  QString& problem) {
    const int N = std::max(1, static_cast<int>(std::lround(edtN->value())));
    // Read on a thread of its own: the largest file takes a good part of a second, and the
    // window keeps drawing meanwhile (it takes no input until the file is read).
    std::optional<stress::ReturnsTable> table;
    QString problemReading;
    {
        // encodeName gives the path in the file system's own encoding.
        const std::string name = QFile::encodeName(fileName).toStdString();
        // The lambda captures locals by reference; reader->wait() below ends the thread before
        // they go out of scope.
        std::unique_ptr<QThread> reader(QThread::create([&] {
            try {
                table = stress::ReadReturnsFile(name, N);
            } catch (const std::exception& e) {
                problemReading = QString::fromStdString(e.what());
            }
        }));
        QEventLoop reading;
        // Connected before start(): a thread that ends before exec() still leaves its queued quit
        // for the loop.
        connect(reader.get(), &QThread::finished, &reading, &QEventLoop::quit);
        // The status line's text is kept and put back once the file is read.
        const QString status = lblStatus->text();
        lblStatus->setText(tr("Reading %1...").arg(QFileInfo(fileName).fileName()));
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        reader->start();
        // ExcludeUserInputEvents keeps clicks and keys from changing the window while the file is
        // read.
        reading.exec(QEventLoop::ExcludeUserInputEvents);
        reader->wait();
        QGuiApplication::restoreOverrideCursor();
        lblStatus->setText(status);
    }
    if (!table) {
        problem = problemReading;
        return std::nullopt;
    }
    // The table is named by its file name alone, without the folder.
    table->name = QFileInfo(fileName).fileName().toStdString();
    return table;
}

// A new path drops the table and problem kept for the old one, so nothing read from another file
// is left.
void TfrmPlanner::SetReturnsFile(const QString& fileName) {
    filePath_ = fileName;
    file_.reset();
    fileProblem_.clear();
}

// Reads the plan's own returns file without switching the source. On failure it keeps the path and
// records the problem for ShowSource and ReadInputs; on success it keeps the absolute path and the
// table.
bool TfrmPlanner::ReadReturnsFile(const QString& fileName) {
    QString problem;
    std::optional<stress::ReturnsTable> table = ReadReturnsTable(fileName, problem);
    if (!table) {
        fileProblem_ = problem;
        return false;
    }
    SetReturnsFile(QFileInfo(fileName).absoluteFilePath());
    file_ = std::move(table);
    return true;
}

// For a file the user has just chosen. On failure the error is shown and the current source stays;
// on success the source becomes the file.
bool TfrmPlanner::LoadReturnsFile(const QString& fileName) {
    QString problem;
    std::optional<stress::ReturnsTable> table = ReadReturnsTable(fileName, problem);
    if (!table) {
        forms::Application::ShowErrorMessage(
            tr("%1: %2").arg(QDir::toNativeSeparators(fileName), problem));
        return false;
    }
    SetReturnsFile(QFileInfo(fileName).absoluteFilePath());
    file_ = std::move(table);
    UseFile();
    return true;
}

// Opens the dialog where the file was. When that folder no longer exists and the plan has a file,
// it opens in the plan's folder under the same file name; for example, missing returns.csv in a
// removed folder beside the plan becomes returns.csv in the plan's folder.
void TfrmPlanner::FindReturnsFile() {
    // Where it was, or what is left of that: its folder, else the plan's.
    QString start = filePath_;
    if (!QFileInfo(QFileInfo(start).absolutePath()).isDir() && !plan_.file().isEmpty())
        start = QDir(QFileInfo(plan_.file()).absolutePath()).filePath(QFileInfo(start).fileName());
    const QString name = QFileDialog::getOpenFileName(this, tr("Find the Returns File"), start,
                                                      tr("Returns (*.csv *.txt);;All files (*)"));
    if (!name.isEmpty())
        LoadReturnsFile(name);
}

// Switches to the file's table. It returns false, changing nothing but the selector, when no table
// has been read.
bool TfrmPlanner::UseFile() {
    if (!file_) {
        ShowSource();
        return false;
    }
    sourceKind_ = SourceKind::File;
    // The runs, ShowSource and the stock-share field all read history_, whichever source filled
    // it.
    history_ = file_;
    ShowSource();
    FieldsChanged();
    return true;
}

// history_ is emptied, so the stock-share field and TakeMapCell treat the map's row as σ.
void TfrmPlanner::UseLognormal() {
    sourceKind_ = SourceKind::Lognormal;
    history_.reset();
    ShowSource();
    FieldsChanged();
}

// The built-in history table; the returns file's path and table stay kept for a later switch back.
void TfrmPlanner::UseHistory() {
    sourceKind_ = SourceKind::History;
    history_ = stress::UsHistory();
    ShowSource();
    FieldsChanged();
}

// Reached only from the user choosing in the source combo.
void TfrmPlanner::ChooseSource(int index) {
    switch (static_cast<SourceKind>(index)) {
    case SourceKind::Lognormal:
        UseLognormal();
        return;
    case SourceKind::History:
        UseHistory();
        return;
    case SourceKind::File:
        // The plan's returns file comes back at once, read now if it was not; with none, or
        // one that cannot be read, one is asked for, and the selector shows the source there
        // was until it is read.
        if (UseFile() || (!filePath_.isEmpty() && ReadReturnsFile(filePath_) && UseFile()))
            return;
        {
            // The dialog starts from the kept path; an empty name leaves the source as it was.
            const QString name =
                QFileDialog::getOpenFileName(this, tr("Returns from File"), filePath_,
                                             tr("Returns (*.csv *.txt);;All files (*)"));
            if (!name.isEmpty())
                LoadReturnsFile(name);
        }
        return;
    }
}

// Brings the combo, the fields' enabled states, the Find buttons and the source description in
// line with sourceKind_, the rule and the returns file.
void TfrmPlanner::ShowSource() {
    // setCurrentIndex does not emit activated, so ChooseSource is not called again.
    cbxSource->setCurrentIndex(static_cast<int>(sourceKind_));
    cbxSource->setItemText(static_cast<int>(SourceKind::File),
                           filePath_.isEmpty()
                               ? tr("Returns file...")
                               : tr("File %1").arg(QFileInfo(filePath_).fileName()));
    const bool missing = returnsFileMissing();
    btnFindReturnsFile->setVisible(missing);
    mmFindReturnsFile->setEnabled(missing);
    const bool lognormal = sourceKind_ == SourceKind::Lognormal;
    const auto rule = static_cast<stress::SpendingRule>(cbxRule->currentIndex());
    // A history gives the returns and the inflation: the model's inputs and R and I change
    // nothing in the paths. The stock share is for a table of stocks and bonds alone. Re-solving
    // every year takes R and I as the plan's assumptions whatever the source, and spends no W;
    // floor and ceiling bound every rule but the first.
    for (auto* field : {edtSigma, edtPaths, edtSeed})
        field->setEnabled(lognormal);
    for (auto* field : {edtR, edtI})
        field->setEnabled(lognormal || rule == stress::SpendingRule::Resolve);
    edtW->setEnabled(stress::UsesWithdrawal(rule));
    edtFloor->setEnabled(stress::TakesBounds(rule));
    edtCeiling->setEnabled(stress::TakesBounds(rule));
    // The stock share is enabled only when the table in use has both stocks and bonds.
    edtStocks->setEnabled(history_ && history_->stocksAndBonds);
    if (lognormal) {
        lblSource->setText(tr("Returns: lognormal, mean R and volatility σ"));
        return;
    }
    if (missing) {
        lblSource->setText(tr("Returns from %1, which cannot be read: %2. Find the File... says "
                              "where it is now; another source leaves it.")
                               .arg(QDir::toNativeSeparators(filePath_), fileProblem_));
        return;
    }
    if (sourceKind_ == SourceKind::History) {
        lblSource->setText(
            tr("Returns: U.S. stocks and 10-year Treasury bonds, and U.S. inflation, 1871 to 2022 "
               "(Robert Shiller's data)."));
        return;
    }
    // What was read, so a file of fractions (0.07 meant as 7 %) shows itself at once.
    const stress::ReturnsMeans means = stress::Means(*history_);
    // Up to three first years, fewer when the table is shorter.
    QStringList first;
    for (std::size_t k = 0; k < std::min<std::size_t>(3, history_->years.size()); ++k) {
        const stress::ReturnsYear& year = history_->years[k];
        first << tr("%1: %2, %3")
                     .arg(year.year)
                     .arg(Text(regional::FormatPercent(year.returnPercent)),
                          Text(regional::FormatPercent(year.inflationPercent)));
    }
    // The file's description, the mean return and inflation, and the first years' figures.
    lblSource->setText(tr("Returns from %1: mean return %2, mean inflation %3. First years "
                          "(return, inflation): %4.")
                           .arg(planner::ReturnsFileWords(*history_),
                                Text(regional::FormatPercent(means.returnPercent)),
                                Text(regional::FormatPercent(means.inflationPercent)),
                                first.join(QStringLiteral("; "))));
}

// The page printed or saved as an image. It holds the shown plan's lines, the figure sentences and
// the paths sentence, with the plan file's name first when there is one.
chart::ChartPage TfrmPlanner::Page() const {
    QStringList lines;
    if (shownInputs_)
        lines = planner::PlanLines(shownInputs_->plan, shownInputs_->source, shownInputs_->target,
                                   chkRealMoney->isChecked());
    lines << lblSuccess->text() << lblYears->text() << lblSafe->text() << lblNeeded->text();
    if (!lblWindows->text().isEmpty())
        lines << lblWindows->text();
    if (shown_)
        lines << Text(fields::PathsSentence(shown_->paths)) + QLatin1Char('.');
    if (!plan_.file().isEmpty())
        lines.prepend(tr("Plan file: %1").arg(QFileInfo(plan_.file()).fileName()));
    // The chart and its legend entries are taken as they stand at this moment.
    return {QStringLiteral("Quimbly Planner"), lines, chtBalance, chtBalance->LegendEntries()};
}

void TfrmPlanner::SaveChart(const QString& fileName, chart::ChartFileKind kind) {
    chart::SaveChartFile(Page(), fileName, kind);
}

// Proposes chart.png in the documents folder; choosing filter 1 saves a PDF instead.
void TfrmPlanner::mmSaveChartClick() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::optional<forms::SaveChoice> choice =
        forms::AskSaveFile(this, tr("Save Chart"),
                           QDir(documents).filePath(QStringLiteral("chart.png")), ChartFilters);
    if (choice)
        SaveChart(choice->fileName,
                  choice->filter == 1 ? chart::ChartFileKind::Pdf : chart::ChartFileKind::Png);
}

// Does nothing without figures; otherwise the windows go to the file as CSV.
void TfrmPlanner::ExportPaths(const QString& fileName) {
    if (!shown_)
        return;
    reporting::SaveWholeFile(fileName,
                             QByteArray::fromStdString(fields::WindowsCsv(shown_->windows)));
}

void TfrmPlanner::mmExportPathsClick() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::optional<forms::SaveChoice> choice = forms::AskSaveFile(
        this, tr("Export Paths CSV"), QDir(documents).filePath(QStringLiteral("paths.csv")),
        {tr("CSV file (*.csv)")});
    if (choice)
        ExportPaths(choice->fileName);
}

// The same page that SaveChart writes, sent to the printer.
void TfrmPlanner::PrintChart() {
    chart::PrintChartPage(Page());
}

// The program's way into the window. The first call builds it and restores the inputs it last had.
// A plan file in the start is opened; otherwise the start's calculation is offered or taken. Then
// the window is shown and brought forward.
TfrmPlanner* ShowPlanner(QWidget* owner, const planner::StressStart& start) {
    if (!frmPlanner) {
        frmPlanner = new TfrmPlanner(owner);
        // The inputs it had when it last closed, in an earlier session or this one.
        frmPlanner->RestoreInputs();
    }
    if (!start.planFile.empty()) {
        // A plan named on the command line (or by the desktop, opening a plan file).
        frmPlanner->OpenPlan(QString::fromStdString(start.planFile));
    } else {
        // A calculation made since the window last saw one is offered to the plan (or taken
        // at once by an untitled plan); else it shows the inputs it was left with.
        const bool taken =
            frmPlanner->ReceiveCalculation(start) == planner::PlanState::Handover::Taken;
        // A hidden window that took no calculation runs the inputs it restored or kept, so it
        // opens with figures that match them.
        if (!taken && !frmPlanner->isVisible())
            frmPlanner->RunNow();
    }
    // Read before show(), so the focus goes to A only when the window is first opening, not when
    // it is brought forward.
    const bool opening = !frmPlanner->isVisible();
    frmPlanner->show();
    // It opens with the focus in the plan's first field.
    if (opening)
        frmPlanner->edtA->setFocus(Qt::ActiveWindowFocusReason);
    frmPlanner->raise();
    frmPlanner->activateWindow();
    return frmPlanner;
}
