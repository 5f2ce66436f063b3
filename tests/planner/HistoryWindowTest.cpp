// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in history in the planner window: the source selector and the fields each
// source uses, the figures against the model run apart, a line per retirement, the table of
// retirements and its rows picking out their lines, first-year money, and the table's CSV.

#include "chart/BalanceChart.h"
#include "chart/WindowsTable.h"
#include "fields/StressFigures.h"
#include "planner/PlannerU.h"
#include "stress/UsHistory.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QAction>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QTabWidget>

namespace {

using stress_window::PlannerWindowTest;
using Kind = TfrmPlanner::SourceKind;

class HistoryWindowTest : public PlannerWindowTest {
protected:
    // Chooses a source with the selector's keys, as a user does.
    void Choose(Kind kind) {
        window->cbxSource->setFocus();
        QTest::keyClick(window->cbxSource, Qt::Key_Home);
        for (int k = 0; k < static_cast<int>(kind); ++k)
            QTest::keyClick(window->cbxSource, Qt::Key_Down);
    }

    // A plan of 30 years of 4 % of a million, 60 % in stocks, a fee of 0.25 % (with a source
    // that has stocks and bonds).
    void TypePlan() {
        Retype(window->edtA, QStringLiteral("1000000"));
        Retype(window->edtW, QStringLiteral("40000"));
        Retype(window->edtN, QStringLiteral("30"));
        Retype(window->edtStocks, QStringLiteral("60"));
        Retype(window->edtFee, QStringLiteral("0.25"));
    }

    stress::Result HistoryExpected() const {
        stress::Source source;
        source.history = stress::UsHistory();
        source.stockShare = 60;
        source.feePercent = 0.25;
        return *stress::Run({1000000, 40000, window->edtR->value(), window->edtI->value(), 30},
                            source, window->edtTarget->value());
    }
};

TEST_F(HistoryWindowTest, TheHistoryGivesEveryRetirementsFiguresAndLines) {
    Open();
    // The lognormal model has no use for a stock share.
    EXPECT_FALSE(window->edtStocks->isEnabled());
    EXPECT_FALSE(window->tabTables->isTabVisible(window->tabTables->indexOf(window->tblWindows)));
    EXPECT_FALSE(window->mmExportPaths->isEnabled());
    Choose(Kind::History);
    TypePlan();
    ASSERT_EQ(window->sourceKind(), Kind::History);
    ASSERT_TRUE(WaitForFigures());
    for (auto* unused :
         {window->edtR, window->edtI, window->edtSigma, window->edtPaths, window->edtSeed})
        EXPECT_FALSE(unused->isEnabled()) << unused->objectName().toStdString();
    EXPECT_TRUE(window->edtStocks->isEnabled());
    EXPECT_TRUE(window->edtFee->isEnabled());

    const stress::Result expected = HistoryExpected();
    ASSERT_EQ(*window->shownResult(), expected);
    EXPECT_EQ(expected.paths, 123);
    EXPECT_EQ(window->lblWindows->text(),
              QStringLiteral("123 retirements starting 1871 to 1993. %1.")
                  .arg(QString::fromStdString(
                      fields::WorstStartSentence(expected.worstStart, expected.worstYears))));
    EXPECT_EQ(window->lblNeeded->text(),
              QString::fromStdString(fields::NeededAmountSentence(30, 90, expected.neededAmount)));

    // A line per retirement; those that ran out in a colour of their own.
    BalanceChart* chart = window->chtBalance;
    ASSERT_EQ(chart->windowLineCount(), 123);
    int lasted = -1, ranOut = -1;
    for (int w = 0; w < 123; ++w) {
        const stress::WindowFigures& figures = expected.windows[std::size_t(w)];
        (figures.yearsLasted == 30 ? lasted : ranOut) = w;
        const QList<QPointF> points = chart->windowLine(w)->points();
        ASSERT_EQ(points.size(), 31);
        EXPECT_EQ(points[30].y(), expected.lines[std::size_t(w) * 31 + 30]);
    }
    ASSERT_GE(lasted, 0);
    ASSERT_GE(ranOut, 0);
    EXPECT_NE(chart->windowLine(lasted)->pen().color(), chart->windowLine(ranOut)->pen().color());
    // The lines take the bands' place; the legend names them.
    EXPECT_FALSE(chart->outerBand()->isVisible());
    EXPECT_EQ(window->lgdBalance->Entries().front().name,
              QStringLiteral("A retirement that lasted"));

    // The table: a row per retirement, sorted by a figure; a row picks out its own line.
    chart::WindowsTable* table = window->tblWindows;
    EXPECT_TRUE(window->tabTables->isTabVisible(window->tabTables->indexOf(table)));
    ASSERT_EQ(table->model()->rowCount(), 123);
    table->sortByColumn(chart::WindowsModel::Largest, Qt::AscendingOrder);
    table->selectRow(0);
    const int chosen = table->chosenWindow();
    EXPECT_EQ(expected.windows[std::size_t(chosen)].start, expected.worstStart);
    EXPECT_EQ(chart->highlightedWindow(), chosen);
    EXPECT_NE(chart->windowLine(chosen)->pen().color(),
              chart->windowLine(chosen == lasted ? ranOut : lasted)->pen().color());
    EXPECT_GT(chart->windowLine(chosen)->pen().widthF(), chart->windowLine(lasted)->pen().widthF());
}

TEST_F(HistoryWindowTest, FirstYearMoneyDrawsEachSourcesRealBalances) {
    Open();
    // The lognormal model: bands divided by the years' index.
    window->chkRealMoney->setChecked(true);
    const stress::Result lognormal = *window->shownResult();
    EXPECT_EQ(window->chtBalance->medianLine()->at(5).y(), lognormal.realBalances[5].p50);
    EXPECT_EQ(window->chtBalance->valueAxis()->titleText(),
              QStringLiteral("Balance at end of year, in first-year money"));
    window->chkRealMoney->setChecked(false);
    EXPECT_EQ(window->chtBalance->medianLine()->at(5).y(), lognormal.balances[5].p50);

    Choose(Kind::History);
    TypePlan();
    ASSERT_TRUE(WaitForFigures());
    const stress::Result expected = HistoryExpected();
    window->chkRealMoney->setChecked(true);
    EXPECT_EQ(window->chtBalance->medianLine()->at(30).y(), expected.realBalances[30].p50);
    EXPECT_EQ(window->chtBalance->windowLine(7)->at(12).y(), expected.realLines[7 * 31 + 12]);
    // The window remembers the choice for the next run.
    Retype(window->edtStocks, QStringLiteral("40"));
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->chtBalance->medianLine()->at(30).y(),
              window->shownResult()->realBalances[30].p50);
}

// The report's line in first-year money: each year's end balance over the rise of prices to
// that year's end, I every year; with a returns file too, whose own prices move the paths but
// not the line. The balances are the model's with no volatility (every path is the report's
// schedule); the prices are raised here, in long double.
TEST_F(HistoryWindowTest, TheReportsLineInFirstYearMoneyIsOverPricesToEachYearsEnd) {
    Open();
    Retype(window->edtW, QStringLiteral("9000"));
    ASSERT_TRUE(WaitForFigures());
    stress::Source steady;
    steady.sigma = 0;
    steady.paths = 1;
    const stress::Result model = *stress::Run({100000, 9000, 5, 3, 11}, steady, 90);
    ASSERT_EQ(model.lasting, 1);
    const QString file = dir.file(QStringLiteral("dear.csv"));
    WriteFile(file, "year,return,inflation\n2001,8,10\n2002,-4,12\n2003,6,10\n2004,9,11\n"
                    "2005,2,10\n2006,7,10\n2007,-1,13\n2008,5,10\n2009,3,10\n2010,4,10\n"
                    "2011,6,10\n");
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "a returns file" : "lognormal");
        if (fromFile) {
            ASSERT_TRUE(window->LoadReturnsFile(file));
            ASSERT_TRUE(WaitForFigures());
            ASSERT_EQ(window->shownResult()->paths, 1);
        }
        window->chkRealMoney->setChecked(false);
        const QList<QPointF> paid = window->chtBalance->scheduleLine()->points();
        ASSERT_EQ(paid.size(), 12);
        for (int year = 0; year <= 11; ++year)
            EXPECT_EQ(paid[year], QPointF(year, model.balances[std::size_t(year)].p50)) << year;
        window->chkRealMoney->setChecked(true);
        const QList<QPointF> real = window->chtBalance->scheduleLine()->points();
        ASSERT_EQ(real.size(), 12);
        long double prices = 1; // at the end of year 0, the start
        for (int year = 0; year <= 11; ++year) {
            const double expected =
                static_cast<double>(model.balances[std::size_t(year)].p50 / prices);
            EXPECT_EQ(real[year].x(), year);
            EXPECT_NEAR(real[year].y(), expected, 1e-9 * expected) << year;
            prices *= 1.03L;
        }
    }
}

TEST_F(HistoryWindowTest, TooManyYearsForTheHistoryRunNothing) {
    Open();
    Choose(Kind::History);
    ASSERT_TRUE(WaitForFigures());
    Retype(window->edtN, QStringLiteral("153"));
    ASSERT_TRUE(WaitUntilSettled());
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(window->figuresCurrent());
    EXPECT_TRUE(window->lblStatus->text().startsWith(
        QStringLiteral("The history has 152 years; the years must be at most 152.")))
        << window->lblStatus->text().toStdString();
    Retype(window->edtN, QStringLiteral("152"));
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->shownResult()->paths, 1);
}

TEST_F(HistoryWindowTest, ExportPathsWritesTheTableAndAOneAssetFileHasNoStockShare) {
    Open();
    Choose(Kind::History);
    TypePlan();
    ASSERT_TRUE(WaitForFigures());
    ASSERT_TRUE(window->mmExportPaths->isEnabled());
    const QString csv = dir.file(QStringLiteral("paths.csv"));
    window->ExportPaths(csv);
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), fields::WindowsCsv(HistoryExpected().windows));

    // A file of one asset: no share to set; back to the history, and the file comes back
    // from the selector without being asked for again.
    const QString file = dir.file(QStringLiteral("one.csv"));
    WriteFile(file, "year,return,inflation\n2001,25,0\n2002,-50,100\n2003,50,0\n");
    Retype(window->edtN, QStringLiteral("2"));
    ASSERT_TRUE(window->LoadReturnsFile(file));
    EXPECT_EQ(window->sourceKind(), Kind::File);
    EXPECT_FALSE(window->edtStocks->isEnabled());
    EXPECT_EQ(window->cbxSource->currentText(), QStringLiteral("File one.csv"));
    Choose(Kind::History);
    EXPECT_TRUE(window->edtStocks->isEnabled());
    Choose(Kind::File);
    EXPECT_EQ(window->sourceKind(), Kind::File);
    ASSERT_TRUE(WaitForFigures());
    EXPECT_EQ(window->shownResult()->paths, 2);
    EXPECT_TRUE(window->mmExportPaths->isEnabled());
}

} // namespace
