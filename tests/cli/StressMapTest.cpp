// SPDX-License-Identifier: GPL-3.0-or-later
// `quimbly stress --map`, run as a separate process: the grid's rates and rows, each cell the
// success of a separate `quimbly stress` run with that cell's withdrawal and stock share (or
// volatility), the text table against the JSON, and what --map does not go with.

#include "tests/cli/CliProcess.h"
#include "tests/common/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>

#include <unistd.h>

namespace {

using cli_test::Lines;
using cli_test::Outcome;
using cli_test::Quimbly;

class StressMapTest : public ::testing::Test {
protected:
    testing_support::ScopedWorkDir dir;
};

QJsonObject Json(const QStringList& arguments) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const Outcome o = Quimbly(arguments);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, QString());
    EXPECT_EQ(Lines(o.out).size(), 1);
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(o.out.toUtf8(), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << o.out.toStdString();
    return json;
}

// A's cents times the rate's hundredths of a percent, in whole cents (halves up): the first
// year's withdrawal as typed, worked out in integers.
QString Withdrawal(std::int64_t centsOfA, int rateHundredths) {
    const std::int64_t cents = (centsOfA * rateHundredths + 5000) / 10000;
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// The grid's shape: 2.00 % to 7.00 % in quarters, and the rows given; the plan's own rate
// and row on steps of the grid; each cell a share and a spending.
void ExpectGrid(const QJsonObject& map, double rowStep) {
    const QJsonArray rates = map.value("rates").toArray();
    const QJsonArray rows = map.value("rows").toArray();
    const QJsonArray success = map.value("success").toArray();
    const QJsonArray spending = map.value("spending_p10_lowest").toArray();
    ASSERT_EQ(rates.size(), 21);
    ASSERT_EQ(rows.size(), 11);
    ASSERT_EQ(success.size(), 11);
    ASSERT_EQ(spending.size(), 11);
    for (int k = 0; k < 21; ++k)
        EXPECT_EQ(rates[k].toDouble(), 2 + 0.25 * k);
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(rows[k].toDouble(), rowStep * k);
        ASSERT_EQ(success[k].toArray().size(), 21);
        ASSERT_EQ(spending[k].toArray().size(), 21);
        for (const QJsonValue cell : success[k].toArray()) {
            EXPECT_GE(cell.toDouble(-1), 0);
            EXPECT_LE(cell.toDouble(2), 1);
        }
        for (const QJsonValue cell : spending[k].toArray())
            EXPECT_GE(cell.toDouble(-1), 0);
    }
    EXPECT_TRUE(rows.contains(map.value("plan_row")));
}

TEST_F(StressMapTest, EachCellIsARunWithThatCellsWithdrawalAndStockShareOrVolatility) {
    const std::int64_t centsOfA = 123456789; // 1,234,567.89: a rate of it is seldom whole cents
    const struct {
        const char* what;
        QStringList plan; // the inputs but W and the row's
        const char* rowOption;
        double rowStep;
        QList<QPair<int, int>> cells; // row, column
    } cases[] = {
        {"the history, with a fee and a pension",
         {"--history", "-A", "1234567.89", "-N", "30", "--fee", "0.25", "--income",
          "Pension:12000:10:30"},
         "--stocks",
         10,
         {{0, 0}, {6, 8}, {3, 17}, {10, 20}}},
        {"the lognormal model under the guardrails",
         {"-A", "1234567.89", "-R", "5", "-I", "2.5", "-N", "25", "--paths", "1000", "--seed", "3",
          "--rule", "guardrails", "--floor", "20000"},
         "--sigma",
         2,
         {{0, 20}, {1, 3}, {5, 12}, {10, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The plan's own row a step of the grid: stocks 60 (the volatility's default is 12).
        const QStringList ownRow = c.rowStep == 10 ? QStringList{"--stocks", "60"} : QStringList{};
        const QJsonObject map = Json(QStringList{"stress", "--map", "--json"} + c.plan + ownRow);
        ExpectGrid(map, c.rowStep);
        const QJsonArray success = map.value("success").toArray();
        const QJsonArray spending = map.value("spending_p10_lowest").toArray();
        for (const auto& [row, column] : c.cells) {
            SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(row).arg(column).toStdString());
            const QJsonObject run =
                Json(QStringList{"stress", "--json", "-W", Withdrawal(centsOfA, 200 + 25 * column),
                                 c.rowOption, QString::number(c.rowStep * row)} +
                     c.plan);
            EXPECT_EQ(success[row].toArray()[column].toDouble(-1), run.value("success").toDouble());
            EXPECT_EQ(spending[row].toArray()[column].toDouble(-1),
                      run.value("spending_p10_lowest").toDouble());
        }
    }
}

TEST_F(StressMapTest, APlansMapIsTheMapOfItsInputs) {
    QFile plan("plan.qplan");
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.write(R"({"format": "quimbly-plan", "version": 1, "A": 800000, "W": 40000, "N": 30,
        "source": "history", "stocks": 60, "rule": "percent", "floor": 25000})");
    plan.close();
    const QStringList options{"--history", "-A",      "800000",  "-N",   "30",
                              "--rule",    "percent", "--floor", "25000"};
    const Outcome fromPlan = Quimbly({"stress", "--plan", "plan.qplan", "--map", "--json"});
    EXPECT_EQ(fromPlan.status, 0);
    // The plan's own W and stock share are the map's plan_rate and plan_row.
    EXPECT_EQ(
        fromPlan.out,
        Quimbly(QStringList{"stress", "--map", "--json", "-W", "40000", "--stocks", "60"} + options)
            .out);
    // A saved plan beside the map keeps the plan's own W and stock share.
    const Outcome saved =
        Quimbly({"stress", "--plan", "plan.qplan", "--map", "--json", "--save-plan", "copy.qplan"});
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(saved.out, fromPlan.out);
    EXPECT_EQ(
        Quimbly({"stress", "--plan", "copy.qplan", "--json"}).out,
        Quimbly(QStringList{"stress", "--json", "-W", "40000", "--stocks", "60"} + options).out);
}

// The plan's own W / A and stock share (or volatility) are a column and a row of the map,
// in order, when they lie between the grid's steps; "plan_rate" and "plan_row" name them.
TEST_F(StressMapTest, ThePlansRateAndRowAreInTheMapInOrder) {
    const struct {
        const char* what;
        QStringList options;
        double planRate, planRow;
        int columns, rows; // the plan's rate and row found in them, or not
        bool rateIn, rowIn;
    } cases[] = {
        {"W 41,000 on 1,000,000 with stocks 75",
         {"--history", "-A", "1000000", "-W", "41000", "-N", "30", "--stocks", "75"},
         4.1,
         75,
         22,
         12,
         true,
         true},
        {"on the grid's steps",
         {"--history", "-A", "1000000", "-W", "45000", "-N", "30", "--stocks", "40"},
         4.5,
         40,
         21,
         11,
         true,
         true},
        {"a volatility between steps and a rate beyond the grid",
         {"-A", "1000000", "-W", "90000", "-R", "6", "-I", "3", "-N", "20", "--sigma", "13",
          "--paths", "1000"},
         9,
         13,
         21,
         12,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject map = Json(QStringList{"stress", "--map", "--json"} + c.options);
        const QStringList keys = map.keys();
        for (const char* key :
             {"rates", "rows", "success", "spending_p10_lowest", "plan_rate", "plan_row"})
            EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
        EXPECT_EQ(map.value("plan_rate").toDouble(), c.planRate);
        EXPECT_EQ(map.value("plan_row").toDouble(), c.planRow);
        QList<double> rates, rows;
        for (const QJsonValue v : map.value("rates").toArray())
            rates << v.toDouble();
        for (const QJsonValue v : map.value("rows").toArray())
            rows << v.toDouble();
        EXPECT_EQ(rates.size(), c.columns);
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_TRUE(std::is_sorted(rates.begin(), rates.end()));
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        EXPECT_EQ(rates.contains(c.planRate), c.rateIn);
        EXPECT_EQ(rows.contains(c.planRow), c.rowIn);
        ASSERT_EQ(map.value("spending_p10_lowest").toArray().size(), c.rows);
        EXPECT_EQ(map.value("spending_p10_lowest").toArray()[0].toArray().size(), c.columns);
    }
    // The table marks the plan's column and row and says so.
    const Outcome table = Quimbly({"stress", "--map", "--history", "-A", "1000000", "-W", "41000",
                                   "-N", "30", "--stocks", "75"});
    EXPECT_EQ(table.status, 0);
    const QStringList lines = Lines(table.out);
    ASSERT_EQ(lines.size(), 15); // the title, the rates, 12 rows and the note
    EXPECT_TRUE(lines[1].split(QLatin1Char(' '), Qt::SkipEmptyParts).contains("*4.10%"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("*75.00%"))) << lines[10].toStdString();
    EXPECT_EQ(lines[14], QStringLiteral("* the plan's own withdrawal rate and stock share"));
}

TEST_F(StressMapTest, TheTableShowsEachCellInWholePercentRoundedDown) {
    const QStringList plan{"stress", "--history", "-A", "1000000", "-N",
                           "35",     "--stocks",  "0",  "--map"};
    const QJsonObject map = Json(plan + QStringList{"--json"});
    const Outcome o = Quimbly(plan);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, QString());
    const QStringList lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 14); // the plan's row of stocks 0 % is marked, and told below
    EXPECT_EQ(lines[0], QStringLiteral("Percent of paths that last 35 years, by first-year "
                                       "withdrawal (percent of A) and stock share:"));
    const QStringList rates = lines[1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(rates.size(), 22);
    EXPECT_EQ(rates[0], QStringLiteral("Stocks"));
    EXPECT_EQ(rates[1], QStringLiteral("2.00%"));
    EXPECT_EQ(rates[2], QStringLiteral("2.25%"));
    EXPECT_EQ(rates[21], QStringLiteral("7.00%"));
    // Every column lines up under its rate.
    for (const QString& line : lines.mid(1, 12))
        EXPECT_EQ(line.size(), lines[1].size()) << line.toStdString();
    EXPECT_EQ(lines[13], QStringLiteral("* the plan's own stock share"));
    const QJsonArray success = map.value("success").toArray();
    bool someNotWhole = false;
    for (int row = 0; row < 11; ++row) {
        const QStringList cells = lines[2 + row].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(cells.size(), 22);
        EXPECT_EQ(cells[0], QStringLiteral("%1%2.00%").arg(row == 0 ? "*" : "").arg(10 * row));
        for (int column = 0; column < 21; ++column) {
            // The paths are the 118 windows of 35 years: count them back from the share.
            const double share = success[row].toArray()[column].toDouble();
            const auto lasting = static_cast<int>(std::lround(share * 118));
            EXPECT_EQ(cells[1 + column].toInt(), lasting * 100 / 118)
                << "row " << row << ", column " << column;
            someNotWhole = someNotWhole || (lasting * 100) % 118 != 0;
        }
    }
    EXPECT_TRUE(someNotWhole); // rounding down was put to the test
}

TEST_F(StressMapTest, WhatTheMapDoesNotGoWithIsAUsageError) {
    const QStringList plan{"stress", "--history", "-A", "1000000", "-N", "30", "--map"};
    const struct {
        QStringList options;
        QString message;
    } cases[] = {
        {{"--paths-csv", "paths.csv"}, "--map and --paths-csv exclude each other"},
        {{"--save-plan", "-"}, "--map and a file on standard output (-) exclude each other"},
        {{"--sigma", "10"}, "--sigma is not used with --history"},
    };
    for (const auto& c : cases)
        cli_test::ExpectUsageError(plan + c.options, c.message);
    // Without a plan, the rates and the years it needs: only W is the map's own.
    cli_test::ExpectUsageError({"stress", "--map", "-A", "1000", "-R", "5", "-N", "30"},
                               "-I is missing; give a number from -9.99 to 99.99 with at most 2 "
                               "decimals");
}

// The map's work is capped: its cells times the paths times N, said with the figures before
// any of it is done; the help states the cap.
TEST_F(StressMapTest, AMapBeyondItsWorksCapIsRefusedWithTheFigures) {
    cli_test::ExpectUsageError(
        {"stress", "--map", "-A", "1000000", "-R", "6", "-I", "3", "-N", "5", "--paths", "1000000"},
        "--map would work out 1,155,000,000 path-years (231 cells of 1,000,000 paths of 5 "
        "years); a map works out at most 1,000,000,000");
    // A long returns file: each of its windows of N years is a path; the plan's stock share of
    // 75 is a row of its own (12 rows of 21 rates).
    QFile returns("long.csv");
    ASSERT_TRUE(returns.open(QIODevice::WriteOnly));
    returns.write("year,return,inflation\n");
    for (int year = 1; year <= 150000; ++year)
        returns.write(QByteArray::number(year) + "," + QByteArray::number(year % 23 - 5) + ",2\n");
    returns.close();
    cli_test::ExpectUsageError(
        {"stress", "--map", "--returns", "long.csv", "-A", "1000000", "-N", "30"},
        "--map would work out 1,133,780,760 path-years (252 cells of "
        "149,971 paths of 30 years); a map works out at most "
        "1,000,000,000");
    const Outcome help = Quimbly({"stress", "--help"});
    EXPECT_TRUE(help.out.simplified().contains(
        QStringLiteral("Its 231 cells (a column and a row more for the plan's) times the paths "
                       "times N may come to at most 1,000,000,000 path-years")))
        << help.out.toStdString();
}

// A person at a terminal sees how far the map has come on standard error, one line rewritten
// in place and cleared at the end; a script (standard error no terminal) sees nothing there.
TEST_F(StressMapTest, TheMapsProgressShowsOnATerminalOnly) {
    const QStringList map{"stress", "--map", "--json", "-A", "1000000", "-R",  "6",
                          "-I",     "3",     "-N",     "30", "--paths", "1000"};
    const QJsonObject quiet = Json(map); // no terminal: nothing on standard error
    // Under a terminal of its own, as script(1) gives it.
    QProcess terminal;
    terminal.setProcessEnvironment(cli_test::PlainEnvironment());
    terminal.start(QStringLiteral("script"),
                   {QStringLiteral("-qec"),
                    QStringLiteral(QUIMBLY_EXECUTABLE) + QLatin1Char(' ') + map.join(' '),
                    QStringLiteral("/dev/null")});
    ASSERT_TRUE(terminal.waitForFinished(testing_support::PatientMs));
    EXPECT_EQ(terminal.exitCode(), 0);
    const QString seen = QString::fromUtf8(terminal.readAllStandardOutput());
    for (int done : {1, 100, 231})
        EXPECT_TRUE(seen.contains(
            QStringLiteral("\rquimbly: working out the map: %1 of 231 cells").arg(done)))
            << done;
    // Cleared, then the map as a script gets it.
    const QString end = QStringLiteral("\r%1\r").arg(QString(46, QLatin1Char(' ')));
    ASSERT_TRUE(seen.contains(end)) << seen.toStdString();
    const QString after = seen.mid(seen.lastIndexOf(end) + end.size()).trimmed();
    EXPECT_EQ(QJsonDocument::fromJson(after.toUtf8()).object(), quiet) << after.toStdString();
}

// Ctrl+C ends a long map at once, as the interrupt it is, with nothing on standard output.
TEST_F(StressMapTest, CtrlCEndsALongMapAtOnce) {
    QProcess process;
    process.setProcessEnvironment(cli_test::PlainEnvironment());
    // Some 900 million path-years: minutes of work.
    process.start(QStringLiteral(QUIMBLY_EXECUTABLE),
                  {"stress", "--map", "-A", "1000000", "-R", "6", "-I", "3", "-N", "40", "--paths",
                   "100000"});
    ASSERT_TRUE(process.waitForStarted());
    // Interrupted once the map is under way: a second of processor time is past the start.
    const auto cpuTicks = [&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0LL;
        // After the command's name in parentheses: fields 3 on; utime and stime are 14 and 15.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : 0LL;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return cpuTicks() >= ::sysconf(_SC_CLK_TCK); },
                                testing_support::PatientMs));
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000)) << "still running after Ctrl+C";
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(process.exitCode(), SIGINT);
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
}

} // namespace
