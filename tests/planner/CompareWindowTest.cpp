// SPDX-License-Identifier: GPL-3.0-or-later
// The Compare Plans window: each column's figures and the chart's medians against the model
// run apart for the same plan; columns removed and reloaded; a fifth plan and a bad plan file
// refused with their messages; a plan that cannot be read again kept greyed; runs stopped by
// closing the window.

#include "chart/ChartLegend.h"
#include "chart/CompareChart.h"
#include "plan/PlanFile.h"
#include "planner/CompareU.h"
#include "platform/regional/NumberFormats.h"
#include "stress/StressModel.h"
#include "stress/UsHistory.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WindowsFixture.h"

#include <QAction>
#include <QApplication>
#include <QAreaSeries>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QValueAxis>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using plan::PlanInputs;
using plan::SourceKind;
using State = TfrmCompare::PlanState;

// Turns the UTF-8 text that the regional formatters return into a QString, so the table's cells
// can be compared with it directly.
QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The table's rows, top to bottom.
enum Row { Success, Safe, Needed, YearsP10, LowestSpending };

// The em dash a money cell shows when the result has no amount. The `money` lambda in ExpectColumn
// picks it whenever the optional is empty.
const QString Dash = QStringLiteral("\u2014");

// Each test opens at most one Compare window into `window`, and TearDown deletes it. `noRaise`
// lets Qt's warning that raise() is unsupported pass for the whole test.
class CompareWindowTest : public testing_support::WindowsTest {
protected:
    TfrmCompare* window = nullptr;
    testing_support::ExpectQtWarning noRaise{QStringLiteral("does not support raise()")};

    // `window` stays null in a test that never opens one, and deleting a null pointer does
    // nothing.
    void TearDown() override {
        delete window;
        WindowsTest::TearDown();
    }

    // Only W varies between the lognormal plans, so the plans the tests load differ by their
    // withdrawal alone. Every other field must match what ExpectedLognormal passes to the model,
    // or the equality checks in ExpectColumn fail.
    static PlanInputs Lognormal(double W) {
        PlanInputs p;
        p.A = 1000000;
        p.W = W;
        p.R = 5;
        p.I = 2.5;
        p.N = 25;
        p.sigma = 12;
        p.paths = 2000;
        p.seed = 3;
        p.targetPercent = 90;
        return p;
    }
    // The guardrails rule, the floor and the pension income here must match ExpectedHistory's plan
    // field for field, or the model run set out by hand and the window's run will differ.
    static PlanInputs History() {
        PlanInputs p;
        p.A = 800000;
        p.W = 36000;
        p.R = 5;
        p.I = 2.5;
        p.N = 30;
        p.source = SourceKind::History;
        p.stockShare = 60;
        p.feePercent = 0.5;
        p.targetPercent = 85;
        p.rule = stress::SpendingRule::Guardrails;
        p.floor = 24000;
        p.income = {{"Pension", 12000, 10, 30, true}};
        return p;
    }
    // Three years of one asset, beside the plan that names it.
    static constexpr const char* Returns = "year,return,inflation\n1990,8,3\n1991,-12,2\n"
                                           "1992,20,4\n1993,5,1\n";
    // The name of the returns file is relative. The "moved" case's message resolves it against the
    // plan's own folder, so returns.csv has to be written into `dir` before this plan is opened.
    static PlanInputs FromFile() {
        PlanInputs p;
        p.A = 100000;
        p.W = 30000;
        p.R = 5;
        p.I = 2.5;
        p.N = 3;
        p.source = SourceKind::File;
        p.returnsFile = "returns.csv";
        p.targetPercent = 95;
        return p;
    }

    // The model's figures and bands for each plan, its inputs set out here by hand.
    static stress::Result Run(const stress::Plan& plan, const stress::Source& source,
                              double target) {
        // FiguresAndBands asks for the percentile bands as well as the figures, and the band
        // checks read p10 and p90 from this result. The result is dereferenced unchecked, so these
        // inputs are expected to give one.
        stress::RunControl control;
        control.threads = 1;
        control.wants = stress::Wants::FiguresAndBands();
        return *stress::Run(plan, source, target, control);
    }
    static stress::Result ExpectedLognormal(double W) {
        stress::Source source;
        source.sigma = 12;
        source.paths = 2000;
        source.seed = 3;
        return Run({1000000, W, 5, 2.5, 25}, source, 90);
    }
    static stress::Result ExpectedHistory(double W = 36000) {
        stress::Source source;
        source.history = stress::UsHistory();
        source.stockShare = 60;
        source.feePercent = 0.5;
        return Run({800000,
                    W,
                    5,
                    2.5,
                    30,
                    stress::SpendingRule::Guardrails,
                    24000,
                    0,
                    {{"Pension", 12000, 10, 30, true}}},
                   source, 85);
    }
    static stress::Result ExpectedFromFile() {
        stress::Source source;
        // These are the same bytes the test writes as returns.csv, so the window's run and this
        // one read the same years.
        source.history = stress::ParseReturns(Returns, 3);
        return Run({100000, 30000, 5, 2.5, 3}, source, 95);
    }

    // Writes `inputs` as a plan file in the test folder and returns its full path, which the
    // window then shows as the column's tooltip.
    QString Write(const QString& name, const PlanInputs& inputs) {
        const QString path = dir.file(name);
        plan::WritePlan(path, inputs);
        return path;
    }
    // Writes raw bytes, for files that must not be valid plans and for the returns file. A failed
    // ASSERT here ends only this helper, not the test.
    void WriteBytes(const QString& name, const QByteArray& bytes) {
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Waits for both conditions. `running()` can already be false while workers are still winding
    // down, as the closing test shows.
    bool WaitForRuns(int timeoutMs = testing_support::PatientMs) {
        return QTest::qWaitFor([this] { return !window->running() && window->workers() == 0; },
                               timeoutMs);
    }
    // A missing item reads as an empty string, so a check on a cell that was never filled fails on
    // its text rather than crashing.
    QString Cell(int row, int column) const {
        const QTableWidgetItem* item = window->tblCompare->item(row, column);
        return item ? item->text() : QString();
    }
    QString Heading(int column) const {
        return window->tblCompare->horizontalHeaderItem(column)->text();
    }
    // Only row 0's foreground is checked, against the palette's disabled text colour, as the sign
    // of a greyed column.
    bool Greyed(int column) const {
        return window->tblCompare->item(0, column)->foreground().color() ==
               window->palette().color(QPalette::Disabled, QPalette::Text);
    }

    // The column shows the result's figures, and the chart its medians.
    void ExpectColumn(int column, const stress::Result& expected, int N) {
        // Each check first needs the result held for the column to equal the model's. Then it
        // needs the state to be Current and the column not greyed.
        SCOPED_TRACE("column " + std::to_string(column));
        ASSERT_TRUE(window->planResult(column).has_value());
        EXPECT_EQ(*window->planResult(column), expected);
        EXPECT_EQ(window->planState(column), State::Current);
        EXPECT_FALSE(Greyed(column));
        // `success` is a fraction, so it is scaled to a percent before formatting: 0.9 becomes the
        // text for 90.
        EXPECT_EQ(Cell(Success, column), Text(regional::FormatPercent(expected.success * 100)));
        const auto money = [](std::optional<double> amount) {
            return amount ? Text(regional::FormatCurrencyAnySize(*amount)) : Dash;
        };
        EXPECT_EQ(Cell(Safe, column), money(expected.safeWithdrawal));
        EXPECT_EQ(Cell(Needed, column), money(expected.neededAmount));
        EXPECT_EQ(Cell(YearsP10, column), QStringLiteral("%1 of %2").arg(expected.yearsP10).arg(N));
        EXPECT_EQ(Cell(LowestSpending, column), money(expected.spendingP10Lowest));
        const QLineSeries* median = window->chtCompare->medianLine(column);
        ASSERT_NE(median, nullptr);
        const QList<QPointF> points = median->points();
        // The median line has one point for each year from 0 to N, so N 25 gives 26 points.
        ASSERT_EQ(points.size(), N + 1);
        for (int year = 0; year <= N; ++year)
            EXPECT_EQ(points[year], QPointF(year, expected.balances[std::size_t(year)].p50))
                << "year " << year;
    }
};

TEST_F(CompareWindowTest, EachColumnHoldsItsPlansOwnRun) {
    // returns.csv must exist before the own-returns plan opens, because its run reads that file.
    WriteBytes(QStringLiteral("returns.csv"), Returns);
    const QStringList files = {Write(QStringLiteral("steady.qplan"), Lognormal(45000)),
                               Write(QStringLiteral("history.qplan"), History()),
                               Write(QStringLiteral("own returns.qplan"), FromFile())};
    window = OpenPlansInCompare(files);
    EXPECT_EQ(window->objectName(), QStringLiteral("frmCompare"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Compare Plans"));
    ASSERT_EQ(window->planCount(), 3);
    // Each column says it is running until its figures come.
    for (int k = 0; k < 3; ++k) {
        // Right after opening, before any figures arrive, every column is Running and its heading
        // ends with the running note.
        EXPECT_EQ(window->planState(k), State::Running);
        EXPECT_TRUE(Heading(k).endsWith(QStringLiteral("Running..."))) << Heading(k).toStdString();
    }
    ASSERT_TRUE(WaitForRuns());

    const char* names[] = {"steady.qplan", "history.qplan", "own returns.qplan"};
    for (int k = 0; k < 3; ++k) {
        // Once the runs end, the heading is just the file name, without the running note, and the
        // tooltip holds the full path.
        EXPECT_EQ(Heading(k), QString::fromLatin1(names[k]));
        EXPECT_EQ(window->tblCompare->horizontalHeaderItem(k)->toolTip(), files[k]);
    }
    ExpectColumn(0, ExpectedLognormal(45000), 25);
    ExpectColumn(1, ExpectedHistory(), 30);
    ExpectColumn(2, ExpectedFromFile(), 3);
    // The guardrails have no safe withdrawal and no needed amount; the same real amount has.
    EXPECT_EQ(Cell(Safe, 1), Dash);
    EXPECT_EQ(Cell(Needed, 1), Dash);
    EXPECT_NE(Cell(Safe, 0), Dash);
    EXPECT_NE(Cell(Needed, 2), Dash);

    // One axis of years for all, to the longest plan's end; a legend entry a plan.
    EXPECT_EQ(window->chtCompare->planCount(), 3);
    // The year axis runs to the longest plan's N: of 25, 30 and 3, that is 30.
    EXPECT_EQ(window->chtCompare->yearAxis()->max(), 30);
    const auto& legend = window->lgdCompare->Entries();
    ASSERT_EQ(legend.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(legend[std::size_t(k)].name, QString::fromLatin1(names[k]));
        EXPECT_EQ(legend[std::size_t(k)].line.color(), window->planColour(k));
        EXPECT_EQ(window->chtCompare->medianLine(k)->pen().color(), window->planColour(k));
    }
    EXPECT_NE(window->planColour(0), window->planColour(1));
    EXPECT_NE(window->planColour(1), window->planColour(2));

    // The bands, when asked for: each plan's 10th and 90th percentiles.
    EXPECT_EQ(window->chtCompare->band(0), nullptr);
    window->chkBands->setChecked(true);
    const stress::Result history = ExpectedHistory();
    const QAreaSeries* band = window->chtCompare->band(1);
    ASSERT_NE(band, nullptr);
    // The history plan has N 30, which gives 31 points, years 0 to 30.
    ASSERT_EQ(band->upperSeries()->count(), 31);
    for (int year = 0; year <= 30; ++year) {
        EXPECT_EQ(band->upperSeries()->at(year).y(), history.balances[std::size_t(year)].p90);
        EXPECT_EQ(band->lowerSeries()->at(year).y(), history.balances[std::size_t(year)].p10);
    }
    // Ticking the bands changes only the chart: the column's figures and medians stay as they
    // were.
    ExpectColumn(1, history, 30);
}

TEST_F(CompareWindowTest, ColumnsAreRemovedAndReloaded) {
    const QString first = Write(QStringLiteral("first.qplan"), Lognormal(40000));
    const QString second = Write(QStringLiteral("second.qplan"), History());
    window = OpenPlansInCompare({first, second});
    ASSERT_TRUE(WaitForRuns());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QColor secondColour = window->planColour(1);

    // From the keyboard: the first column chosen in the table, then Delete.
    window->tblCompare->setFocus();
    // The last plan opened is the chosen one (index 1), so Left moves the choice to the first
    // column before Delete removes it.
    QTest::keyClick(window->tblCompare, Qt::Key_Left);
    ASSERT_EQ(window->chosenPlan(), 0);
    QTest::keyClick(window->tblCompare, Qt::Key_Delete);
    ASSERT_EQ(window->planCount(), 1);
    EXPECT_EQ(window->planFile(0), second);
    // The remaining plan keeps its own colour after shifting to index 0, so colours follow plans,
    // not positions.
    EXPECT_EQ(window->planColour(0), secondColour);
    EXPECT_EQ(window->chtCompare->planCount(), 1);
    ExpectColumn(0, ExpectedHistory(), 30);

    // The file changed: Reload reads it again and runs it; the old figures are greyed meanwhile.
    PlanInputs changed = History();
    changed.W = 52000;
    Write(QStringLiteral("second.qplan"), changed);
    // The figures from before the reload are kept. During the run the column stays greyed but
    // still shows them.
    const stress::Result before = *window->planResult(0);
    window->ChoosePlan(0);
    window->btnReload->click();
    EXPECT_EQ(window->planState(0), State::Running);
    EXPECT_TRUE(Greyed(0));
    EXPECT_EQ(*window->planResult(0), before);
    ASSERT_TRUE(WaitForRuns());
    const stress::Result after = ExpectedHistory(52000);
    EXPECT_NE(after, before);
    ExpectColumn(0, after, 30);
    // Reload also replaces the inputs held for the column with what the file now holds.
    EXPECT_EQ(window->planInputs(0), changed);

    window->btnRemove->click();
    // Removing the last plan empties the table and the chart and disables both buttons, since
    // nothing is left to choose.
    EXPECT_EQ(window->planCount(), 0);
    EXPECT_EQ(window->tblCompare->columnCount(), 0);
    EXPECT_EQ(window->chtCompare->planCount(), 0);
    EXPECT_FALSE(window->btnReload->isEnabled());
    EXPECT_FALSE(window->btnRemove->isEnabled());
}

// A column's heading has a menu of what can be done to that column.
TEST_F(CompareWindowTest, AColumnsHeadingHasItsMenu) {
    window = OpenPlansInCompare({Write(QStringLiteral("a.qplan"), Lognormal(40000)),
                                 Write(QStringLiteral("b.qplan"), History())});
    ASSERT_TRUE(WaitForRuns());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The plan added last starts as the chosen one.
    ASSERT_EQ(window->chosenPlan(), 1);
    QHeaderView* header = window->tblCompare->horizontalHeader();
    // The middle of the first heading, in the coordinates of the header's viewport.
    const QPoint first(header->sectionViewportPosition(0) + header->sectionSize(0) / 2,
                       header->height() / 2);
    // As the window system sends it on a right click. A menu grabs the keyboard, which the
    // offscreen platform cannot.
    testing_support::ExpectQtWarning noGrab{QStringLiteral("does not support grabbing")};
    QContextMenuEvent click(QContextMenuEvent::Mouse, first,
                            header->viewport()->mapToGlobal(first));
    QApplication::sendEvent(header->viewport(), &click);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->mnuColumn->isVisible(); },
                                testing_support::PatientMs));
    // A right click on a heading first chooses that column, so the menu's actions apply to column
    // 0, not to the one chosen before.
    EXPECT_EQ(window->chosenPlan(), 0);
    EXPECT_EQ(window->mnuColumn->actions(), (QList<QAction*>{window->mmReload, window->mmRemove}));
    // Clicks the centre of Remove's place in the menu, as a user would.
    QTest::mouseClick(window->mnuColumn, Qt::LeftButton, {},
                      window->mnuColumn->actionGeometry(window->mmRemove).center());
    ASSERT_EQ(window->planCount(), 1);
    EXPECT_EQ(window->planFile(0), dir.file(QStringLiteral("b.qplan")));
    // The cells' menu is the same, on the chosen column.
    EXPECT_EQ(window->tblCompare->contextMenuPolicy(), Qt::ActionsContextMenu);
    // The cells' context menu uses the same action objects, so the same column is acted on either
    // way.
    EXPECT_EQ(window->tblCompare->actions(), window->mnuColumn->actions());
}

TEST_F(CompareWindowTest, AFifthPlanIsRefused) {
    QStringList files;
    // Withdrawals of 30,000 to 33,000 give four different plans.
    for (int k = 0; k < 4; ++k)
        files << Write(QStringLiteral("plan%1.qplan").arg(k), Lognormal(30000 + 1000 * k));
    window = OpenPlansInCompare(files);
    ASSERT_EQ(window->planCount(), 4);
    EXPECT_FALSE(window->btnAddPlan->isEnabled());
    EXPECT_FALSE(window->mmAddPlan->isEnabled());
    // Four colours, each its own.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(window->planColour(a), window->planColour(b));

    const QString fifth = Write(QStringLiteral("fifth.qplan"), Lognormal(50000));
    // At four plans, AddPlan shows a message box instead of adding a column. CaptureMessageBox
    // returns what the box said.
    const auto seen = testing_support::CaptureMessageBox([&] { window->AddPlan(fifth); });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text,
              QStringLiteral("At most four plans can be compared; remove one to add fifth.qplan."));
    EXPECT_EQ(window->planCount(), 4);
    // The refusal leaves the four running plans untouched: they finish and all four stay in the
    // chart.
    ASSERT_TRUE(WaitForRuns());
    EXPECT_EQ(window->chtCompare->planCount(), 4);

    // Room again once one goes.
    window->RemovePlan(2);
    EXPECT_TRUE(window->btnAddPlan->isEnabled());
    EXPECT_TRUE(window->AddPlan(fifth));
    EXPECT_EQ(window->planFile(3), fifth);
}

TEST_F(CompareWindowTest, APlanThatCannotBeReadAddsNothing) {
    // This is valid JSON whose "format" names some other kind of file, so it is refused as not a
    // plan.
    WriteBytes(QStringLiteral("other.qplan"), R"({"format": "other", "version": 1})");
    PlanInputs moved = FromFile();
    moved.returnsFile = "gone/returns.csv";
    const QString movedPlan = Write(QStringLiteral("moved.qplan"), moved);
    const QString good = Write(QStringLiteral("good.qplan"), Lognormal(40000));
    window = OpenPlansInCompare({good});
    ASSERT_TRUE(WaitForRuns());

    const struct {
        const char* what;
        QString file;
        QString message;
    } cases[] = {
        {"not a plan", dir.file(QStringLiteral("other.qplan")),
         QStringLiteral("Cannot read plan file \"%1\": it is not a plan file (its \"format\" is "
                        "not \"quimbly-plan\")")
             .arg(dir.file(QStringLiteral("other.qplan")))},
        {"no file", dir.file(QStringLiteral("none.qplan")),
         QStringLiteral("Cannot read plan file \"%1\": No such file or directory.")
             .arg(dir.file(QStringLiteral("none.qplan")))},
        // Told once its run has tried to read the returns file.
        {"a returns file that has moved", movedPlan,
         QStringLiteral("%1: Cannot read returns file \"%2\": No such file or directory\n\nThe "
                        "plan is not compared.")
             .arg(movedPlan, dir.file(QStringLiteral("gone/returns.csv")))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto seen = testing_support::CaptureMessageBox([&] {
            // The moved plan is accepted at first: its column goes only after its run fails to
            // read the returns file. So when AddPlan returns true, the loop waits for the count to
            // drop back to 1.
            if (window->AddPlan(c.file)) {
                EXPECT_TRUE(QTest::qWaitFor([this] { return window->planCount() == 1; },
                                            testing_support::PatientMs));
            }
        });
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->icon, QMessageBox::Critical);
        EXPECT_EQ(seen->text, c.message);
        ASSERT_EQ(window->planCount(), 1);
        EXPECT_EQ(window->planFile(0), good);
        EXPECT_EQ(window->tblCompare->columnCount(), 1);
        EXPECT_EQ(window->chtCompare->planCount(), 1);
        EXPECT_EQ(window->lgdCompare->Entries().size(), 1u);
    }
    // The good plan's workers must finish before the fixture tears down.
    EXPECT_TRUE(WaitForRuns());
}

// Reloading a plan whose file has become unreadable tells the user and keeps the figures of
// the file as last read, greyed and marked, rather than figures that pass for the file's.
TEST_F(CompareWindowTest, AnUnreadableReloadKeepsTheLastFiguresMarked) {
    const QString path = Write(QStringLiteral("kept.qplan"), Lognormal(40000));
    window = OpenPlansInCompare({path});
    ASSERT_TRUE(WaitForRuns());
    const stress::Result before = *window->planResult(0);

    // These bytes are not JSON at all, which gives the "not JSON" form of the read error.
    WriteBytes(QStringLiteral("kept.qplan"), "{ this is no plan");
    const auto seen = testing_support::CaptureMessageBox([&] { window->ReloadPlan(0); });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->text.startsWith(QStringLiteral("Cannot read plan file \"%1\": it is not a "
                                                     "plan file (not JSON: ")
                                          .arg(path)))
        << seen->text.toStdString();
    EXPECT_TRUE(seen->text.endsWith(QStringLiteral(
        "\n\nIts column keeps the figures of the plan as it was last read, in grey.")));
    ASSERT_EQ(window->planCount(), 1);
    // A failed reload leaves the column Stale but keeps its last result, rather than clearing it.
    EXPECT_EQ(window->planState(0), State::Stale);
    EXPECT_EQ(*window->planResult(0), before);
    EXPECT_EQ(Heading(0), QStringLiteral("kept.qplan\nNot current"));
    EXPECT_TRUE(Greyed(0));
    EXPECT_EQ(window->lgdCompare->Entries().at(0).name, QStringLiteral("kept.qplan (not current)"));
    // Besides the grey column, the note in the heading and the legend, the stale plan's median is
    // drawn dashed.
    EXPECT_EQ(window->chtCompare->medianLine(0)->pen().style(), Qt::DashLine);

    // Put right, it is current again.
    Write(QStringLiteral("kept.qplan"), Lognormal(40000));
    // With the same inputs the run gives the same figures as before, so `before` serves as the
    // expected result once the column is current again.
    window->ReloadPlan(0);
    ASSERT_TRUE(WaitForRuns());
    ExpectColumn(0, before, 25);
}

// A closed window runs nothing; shown again, it runs what the closing stopped.
TEST_F(CompareWindowTest, ClosingStopsTheRuns) {
    // 200 years and a million paths keep the run going past the close.
    PlanInputs longRun = Lognormal(40000);
    longRun.N = 200;
    longRun.paths = 1000000;
    window = OpenPlansInCompare({Write(QStringLiteral("long.qplan"), longRun)});
    ASSERT_EQ(window->planState(0), State::Running);
    window->close();
    // Closing stops the run at once and marks the plan Stale. The worker may still be ending, so
    // that is waited for apart.
    EXPECT_FALSE(window->running());
    EXPECT_EQ(window->planState(0), State::Stale);
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return window->workers() == 0; }, testing_support::PatientMs));

    // Showing the window again restarts the stopped plan: it is Running once more, with one
    // worker.
    window->show();
    EXPECT_EQ(window->planState(0), State::Running);
    EXPECT_EQ(window->workers(), 1);
}

} // namespace
