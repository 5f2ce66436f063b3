// SPDX-License-Identifier: GPL-3.0-or-later
// `quimbly solve` and `quimbly --help | --version`, run as a separate process the way a
// script runs them: what they print, the files they write and their exit statuses, against
// the report and record that the Calculate steps give for the same givens.

#include "cli/Commands.h"
#include "platform/regional/RegionalSettings.h"
#include "platform/reporting/PrinterDevice.h"
#include "report/Calculation.h"
#include "report/DrawdownReport.h"
#include "report/QuantityCaptions.h"
#include "report/ReportExport.h"
#include "tests/cli/CliProcess.h"
#include "tests/common/PdfTools.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include <sys/stat.h>

namespace {

using cli_test::Lines;
using cli_test::Outcome;
using cli_test::Quimbly;
using testing_support::ScopedWorkDir;

// A reference run's results: record holds the quantities after solving, report holds the document
// for the chosen paper, and capped tells whether the year cap was reached.
struct Calculated {
    TDrawdownCase record;
    reporting::ReportDocument report;
    bool capped = false;
};

// The same givens through the Calculate steps in this process, under the regional settings
// and the paper the program gets in PlainEnvironment().
Calculated Reference(TQuestion question, const std::array<double, 4>& givens,
                     QSizeF paper = QSizeF(8.5, 11)) {
    // The regional settings are set to the United States and left that way; the paper override is
    // cleared once Calculate returns.
    regional::RegionalSettings::SetCurrent(regional::RegionalSettings::UnitedStates());
    reporting::PrinterDevice::Global().SetPaperSizeOverride(paper);
    Calculated result;
    result.record.Question = question;
    TScheduleRowState rows;
    reporting::ReportWriter writer;
    reporting::ReportShell shell;
    // The report events write into the record and the schedule rows while the writer builds the
    // report in the shell.
    report::DrawdownReportEvents events(shell, result.record, rows);
    report::ConnectReportEvents(writer, shell, events);
    report::CalculationHooks hooks;
    hooks.Caption = [](TQuantity q) { return QString::fromUtf8(report::QuantityCaption(q)); };
    // YearCap only marks the result. NoRate fails the test, since every reference case here has a
    // rate.
    hooks.YearCap = [&](const QString&) { result.capped = true; };
    hooks.NoRate = [](const QString&) { ADD_FAILURE() << "no rate"; };
    const auto document =
        report::Calculate(result.record, givens, hooks, writer, report::ReportOutput::Memory);
    reporting::PrinterDevice::Global().SetPaperSizeOverride(std::nullopt);
    if (document)
        result.report = *document;
    return result;
}

// The parameter block of the report's first page as "A = $1,000.00" lines, in its order.
QStringList ParameterLines(const reporting::ReportDocument& report) {
    QStringList lines;
    const auto& items = report.Pages.at(0).Items;
    // A label is a lone item from "A =" to "N =", and the item after it is its value, giving lines
    // such as "A = $1,000.00". The bound k + 1 < size keeps each pair inside the list and gives no
    // lines for an empty one.
    static const QRegularExpression label(QStringLiteral("^[AWRIN] =$"));
    for (std::size_t k = 0; k + 1 < items.size(); ++k)
        if (label.match(items[k].Text).hasMatch())
            lines << items[k].Text + QLatin1Char(' ') + items[k + 1].Text;
    return lines;
}

struct QuestionCase {
    const char* name;
    TQuestion question;
    QStringList options; // the givens, as typed
    std::array<double, 4> givens;
};

// Each case gives the four givens of its question, and the program solves for the fifth quantity.
// The name is both the command's question and the value of "question" in its JSON.
const QuestionCase Questions[] = {
    {"years",
     qAWRI,
     {"-A", "1000000", "-W", "50000", "-R", "6", "-I", "3"},
     {1000000, 50000, 6, 3}},
    {"withdrawal", qARIN, {"-A", "1000000", "-R", "6", "-I", "3", "-N", "30"}, {1000000, 6, 3, 30}},
    {"amount",
     qWRIN,
     {"-W", "50000", "-R", "6.5", "-I", "-1.25", "-N", "25"},
     {50000, 6.5, -1.25, 25}},
    {"rate",
     qAWIN,
     {"-A", "1000000", "-W", "50000", "-I", "3", "-N", "30"},
     {1000000, 50000, 3, 30}},
};

class SolveCommandTest : public ::testing::Test {
protected:
    ScopedWorkDir dir;
};

TEST_F(SolveCommandTest, PrintsTheParameterBlockAsTheReportPrintsIt) {
    for (const QuestionCase& c : Questions) {
        SCOPED_TRACE(c.name);
        const Outcome o = Quimbly(QStringList{"solve", c.name} + c.options);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, QString());
        const QStringList expected = ParameterLines(Reference(c.question, c.givens).report);
        // Five lines: the four givens and the answer.
        ASSERT_EQ(expected.size(), 5);
        EXPECT_EQ(Lines(o.out), expected);
    }
}

TEST_F(SolveCommandTest, JsonGivesTheRecordsNumbersExactly) {
    for (const QuestionCase& c : Questions) {
        SCOPED_TRACE(c.name);
        const Outcome o = Quimbly(QStringList{"solve", c.name, "--json"} + c.options);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, QString());
        // The JSON takes one line, ended by a line end.
        ASSERT_EQ(Lines(o.out).size(), 1);
        EXPECT_TRUE(o.out.startsWith(QStringLiteral("{\"question\":\"%1\",\"A\":").arg(c.name)));
        EXPECT_TRUE(o.out.endsWith(QStringLiteral(",\"capped\":false}\n")));
        QJsonParseError error;
        const QJsonObject json = QJsonDocument::fromJson(o.out.toUtf8(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << o.out.toStdString();
        const TDrawdownCase record = Reference(c.question, c.givens).record;
        EXPECT_EQ(json.value("question").toString(), QString::fromLatin1(c.name));
        // Each quantity in the table is compared as an exact double, so the JSON must carry the
        // record's numbers with no rounding.
        for (const TQuantityInfo& q : QuantityTable)
            EXPECT_EQ(json.value(QString::fromLatin1(q.Letter)).toDouble(),
                      QuantityValue(record, q.Quantity))
                << q.Letter;
        // toBool(true) returns true when "capped" is absent, so a missing key fails just as a true
        // one does.
        EXPECT_EQ(json.value("capped").toBool(true), false);
    }
}

TEST_F(SolveCommandTest, YearCapTellsOnStandardErrorAndGoesOnWithAThousandYears) {
    // W = 0 means nothing is withdrawn, so the amount never runs out and the years stop at the cap
    // of 1,000.
    const QStringList givens{"-A", "1000", "-W", "0", "-R", "6", "-I", "3"};
    const Outcome text = Quimbly(QStringList{"solve", "years"} + givens);
    // Reaching the cap is not a failure: the status is 0, with the notice on standard error.
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, QStringLiteral("quimbly: Amount essentially lasts forever.\n"));
    EXPECT_EQ(Lines(text.out), ParameterLines(Reference(qAWRI, {1000, 0, 6, 3}).report));
    EXPECT_TRUE(Lines(text.out).contains(QStringLiteral("N = 1,000")));

    const Outcome json = Quimbly(QStringList{"solve", "years", "--json"} + givens);
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.err, QStringLiteral("quimbly: Amount essentially lasts forever.\n"));
    const QJsonObject record = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(record.value("N").toDouble(), 1000);
    // The default of false makes a missing "capped" fail.
    EXPECT_EQ(record.value("capped").toBool(false), true);
}

TEST_F(SolveCommandTest, FailedCalculationGivesTheProgramsMessageAndStatusOne) {
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        // The year-end balance passes the largest double about 990 years in.
        {{"solve", "years", "-A", "9999999999.99", "-W", "1", "-R", "99.99", "-I", "0"},
         "Floating point overflow.\n"},
        {{"solve", "withdrawal", "-A", "200000", "-R", "5", "-I", "2", "-N", "0"},
         "Floating point division by zero.\n"},
        // Nothing is ever withdrawn: no rate of return brings the balance to zero.
        {{"solve", "rate", "-A", "1000", "-W", "0", "-I", "3", "-N", "10"},
         "No rate of return could be found for these values.\n"},
    };
    // Each failed calculation gives status 1, the program's message after "quimbly: ", and no
    // output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome o = Quimbly(c.arguments);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, QStringLiteral("quimbly: ") + QString::fromLatin1(c.message));
        EXPECT_EQ(o.out, QString());
    }
}

TEST_F(SolveCommandTest, EachKindOfBadArgumentIsAUsageErrorSayingWhatIsWanted) {
    const QStringList years{"solve", "years", "-A", "1000", "-W", "100", "-R", "5"};
    // The wanted form for -R and -I, which every message about -I repeats.
    const QString rate = QStringLiteral("a number from -9.99 to 99.99 with at most 2 decimals");
    // Errors found by Qt's parser itself keep its wording ("Unknown option ...", "Missing value
    // after ..."). The rest name the option, the value as typed, and what is wanted. "./out.x" and
    // "out.x" count as one file, as do "-" and "/dev/stdout".
    const struct {
        QStringList arguments;
        QString message; // after "quimbly: "
    } cases[] = {
        {{"frobnicate"}, "\"frobnicate\" is not a command"},
        {{"--frobnicate"}, "Unknown option 'frobnicate'."},
        {{"solve"}, "the question is missing; give years, withdrawal, amount or rate"},
        {{"solve", "decades"},
         "\"decades\" is not a question; give years, withdrawal, amount or rate"},
        {years + QStringList{"-I", "3", "extra"}, "unexpected argument \"extra\""},
        {years, "-I is missing; give " + rate},
        {years + QStringList{"-I", "3", "-N", "30"},
         "-N is not a given of \"quimbly solve years\", which takes -A -W -R -I"},
        {years + QStringList{"-I", "three"}, "-I \"three\" is not a number; give " + rate},
        {years + QStringList{"-I", "3,5"}, "-I \"3,5\" is not a number; give " + rate},
        {years + QStringList{"-I", "inf"}, "-I \"inf\" is not a number; give " + rate},
        {years + QStringList{"-I", ""}, "-I \"\" is not a number; give " + rate},
        {years + QStringList{"-I", "100"}, "-I 100 is out of range; give " + rate},
        {years + QStringList{"-I", "-10"}, "-I -10 is out of range; give " + rate},
        {years + QStringList{"-I", "3.125"}, "-I 3.125 has more than 2 decimals; give " + rate},
        {{"solve", "amount", "-W", "1", "-R", "5", "-I", "3", "-N", "2.5"},
         "-N 2.5 is not a whole number; give a whole number from -99 to 999"},
        {{"solve", "rate", "-A", "10000000000", "-W", "1", "-I", "3", "-N", "5"},
         "-A 10000000000 is out of range; give a number from -999999999.99 to 9999999999.99 "
         "with at most 2 decimals"},
        {years + QStringList{"-I", "3", "-I", "4"}, "-I is given more than once"},
        {years + QStringList{"-I"}, "Missing value after '-I'."},
        {years + QStringList{"-I", "3", "--paper", "B5"},
         "--paper \"B5\" is not a paper; give Letter, Legal, A4 or A5"},
        {years + QStringList{"-I", "3", "--pdf", ""}, "--pdf needs a file name"},
        {years + QStringList{"-I", "3", "--csv", ""}, "--csv needs a file name"},
        {years + QStringList{"-I", "3", "--pdf", "out.x", "--csv", "./out.x"},
         "--pdf and --csv name the same file \"./out.x\""},
        {years + QStringList{"-I", "3", "--pdf", "-", "--csv", "/dev/stdout"},
         "--pdf and --csv name the same file \"/dev/stdout\""},
        {years + QStringList{"-I", "3", "--csv", "-", "--json"},
         "--json and a file on standard output (-) exclude each other"},
    };
    // Each case runs the program once and checks status 2, the message and an empty standard
    // output.
    for (const auto& c : cases)
        cli_test::ExpectUsageError(c.arguments, c.message);
}

TEST_F(SolveCommandTest, HelpAndVersionPrintAndSucceed) {
    const Outcome help = Quimbly({"--help"});
    EXPECT_EQ(help.status, 0);
    // The top-level help shows the solve command's usage line.
    EXPECT_TRUE(help.out.contains(
        QStringLiteral("quimbly solve years|withdrawal|amount|rate [-A X] [-W X] [-R X]")));
    EXPECT_EQ(help.err, QString());

    const Outcome solveHelp = Quimbly({"solve", "--help"});
    EXPECT_EQ(solveHelp.status, 0);
    EXPECT_TRUE(solveHelp.out.contains(QStringLiteral("--paper <NAME>")));

    // Qt's help option brings --help-all along; it must work as the help lists it.
    const Outcome helpAll = Quimbly({"solve", "--help-all"});
    EXPECT_EQ(helpAll.status, 0);
    // --help-all prints the same text as --help for solve.
    EXPECT_EQ(helpAll.out, solveHelp.out);

    const Outcome version = Quimbly({"--version"});
    EXPECT_EQ(version.status, 0);
    // --version prints one line that starts with the program's name.
    EXPECT_EQ(Lines(version.out).size(), 1);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("quimbly ")));
}

TEST_F(SolveCommandTest, UnwritableOutputFilesGiveFileAndReasonAndLeaveNothing) {
    // One target is an existing folder; the other is a file inside a folder that does not exist.
    QDir().mkdir(QStringLiteral("folder"));
    const QStringList givens{"solve", "years", "-A", "1000", "-W", "100", "-R", "5", "-I", "3"};
    for (const char* option : {"--pdf", "--csv"}) {
        for (const QString& target :
             {dir.file(QStringLiteral("missing/out.file")), dir.file(QStringLiteral("folder"))}) {
            SCOPED_TRACE(std::string(option) + " " + target.toStdString());
            const Outcome o = Quimbly(givens + QStringList{option, target});
            // Each attempt gives status 3, and the message names the target.
            EXPECT_EQ(o.status, 3);
            EXPECT_TRUE(o.err.contains(target)) << o.err.toStdString();
            EXPECT_EQ(o.out, QString());
        }
    }
    // Nothing was created: no "missing" folder, nothing inside "folder", and no other entry in the
    // work folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("missing")));
    EXPECT_TRUE(QDir(QStringLiteral("folder")).isEmpty());
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("folder")});
}

TEST_F(SolveCommandTest, ZeroYearsArePrintedAsAFigure) {
    // The report leaves a year count of zero blank; the command line says 0.
    const Outcome o = Quimbly({"solve", "amount", "-W", "1", "-R", "5", "-I", "3", "-N", "0"});
    EXPECT_EQ(o.status, 0);
    // The givens come in the order of the options, then the answer A.
    EXPECT_EQ(Lines(o.out),
              (QStringList{"W = $1.00", "R = 5.00%", "I = 3.00%", "N = 0", "A = $0.00"}));
}

TEST_F(SolveCommandTest, SeveralOutputsAreAllWrittenOrNone) {
    QDir().mkdir(QStringLiteral("somedir"));
    // ok.pdf already exists with other content, so any write to it would show.
    QFile earlier(QStringLiteral("ok.pdf"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    const Outcome o = Quimbly({"solve", "years", "-A", "1000", "-W", "100", "-R", "5", "-I", "3",
                               "--pdf", "ok.pdf", "--csv", "somedir"});
    // The CSV target is a directory, so the run ends with status 3 and the system's reason.
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.err, QStringLiteral("quimbly: Cannot write file \"somedir\": Is a directory\n"));
    // ok.pdf still holds its old text: the PDF was not written, even though its own target could
    // be.
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
    // No temporary or partial file is left beside the two entries.
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"ok.pdf", "somedir"}));
}

TEST_F(SolveCommandTest, DashWritesTheFileToStandardOutputAndNothingElse) {
    const QStringList givens{"solve", "withdrawal", "-A", "100000", "-R",
                             "5",     "-I",         "3",  "-N",     "11"};
    const Outcome o = Quimbly(givens + QStringList{"--csv", "-"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, QString());
    // "-" sends the schedule's CSV to standard output, byte for byte as report::ScheduleCsv gives
    // it, and nothing else goes there.
    EXPECT_EQ(o.out.toUtf8(), report::ScheduleCsv(Reference(qARIN, {100000, 5, 3, 11}).record));
    // No file at all is written in the work folder.
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

// Standard output by any of the system's names is standard output, as "-" is; any other
// stream or device of the system is refused before the work is done, and stays as it was.
TEST_F(SolveCommandTest, TheSystemsNamesOfStandardOutputAreStandardOutputAndNoOtherStream) {
    const QStringList givens{"solve", "withdrawal", "-A", "100000", "-R",
                             "5",     "-I",         "3",  "-N",     "11"};
    const QString csv =
        QString::fromUtf8(report::ScheduleCsv(Reference(qARIN, {100000, 5, 3, 11}).record));
    // Spellings with a doubled slash, a "." component, the fd folder, the process's fd folder and
    // a ".." component; each resolves to descriptor 1.
    for (const char* name : {"/dev/stdout", "/dev//stdout", "/dev/./stdout", "/dev/fd/1",
                             "/proc/self/fd/1", "/dev/fd/../fd/1"}) {
        SCOPED_TRACE(name);
        const Outcome o = Quimbly(givens + QStringList{"--csv", QString::fromLatin1(name)});
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.err, QString());
        EXPECT_EQ(o.out, csv);
    }
    // Two names of it are one file named twice.
    cli_test::ExpectUsageError(givens + QStringList{"--csv", "/proc/self/fd/1", "--pdf", "-"},
                               "--pdf and --csv name the same file \"/proc/self/fd/1\"");

    const QString link = QStringLiteral("it is a link to a stream or device of the system, not a "
                                        "regular file");
    // /dev/null gets its own reason because it is a device itself, while the other names are
    // links.
    const struct {
        const char* name;
        QString reason;
    } refused[] = {
        {"/dev/stderr", link}, {"/dev//stderr", link},
        {"/dev/fd/2", link},   {"/proc/self/fd/2", link},
        {"/dev/stdin", link},  {"/dev/null", QStringLiteral("it is a device, not a regular file")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        struct stat before {};
        // lstat does not follow links, so the mode and inode compared belong to the name itself.
        // The same values after the run show that it was neither replaced nor turned into a
        // regular file.
        ASSERT_EQ(::lstat(c.name, &before), 0);
        const Outcome o = Quimbly(givens + QStringList{"--csv", QString::fromLatin1(c.name)});
        EXPECT_EQ(o.status, 3);
        EXPECT_EQ(o.out, QString());
        EXPECT_EQ(o.err, QStringLiteral("quimbly: Cannot write file \"%1\": %2\n")
                             .arg(QString::fromLatin1(c.name), c.reason));
        struct stat after {};
        ASSERT_EQ(::lstat(c.name, &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

TEST_F(SolveCommandTest, AFailedWriteToStandardOutputIsStatusThree) {
    const QStringList plan{"solve", "years", "-A", "1000", "-W", "100", "-R", "5", "-I", "3"};
    for (const QStringList& extra :
         {QStringList{}, QStringList{"--json"}, QStringList{"--csv", "-"}}) {
        SCOPED_TRACE(extra.join(' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(cli_test::PlainEnvironment());
        // /dev/full refuses every write with "No space left on device", so the output step fails
        // whatever the format.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(QUIMBLY_EXECUTABLE), plan + extra);
        ASSERT_TRUE(process.waitForFinished(testing_support::PatientMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 3);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
                  QStringLiteral("quimbly: cannot write to standard output: No space left on "
                                 "device\n"));
    }
}

TEST_F(SolveCommandTest, CsvKeepsTheSignOfAmountsPastAQuadrillion) {
    // The withdrawals outgrow the balance, which ends far below zero in scientific form in
    // the report: the table writes the same value out in full, minus sign and all.
    const Outcome o = Quimbly({"solve", "years", "-A", "9999999999.99", "-W", "11000000", "-R",
                               "99.99", "-I", "99.99", "--csv", "-"});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    const QStringList rows = Lines(o.out);
    ASSERT_GE(rows.size(), 2);
    // The last row of the CSV has four fields; the three after the first must have no exponent.
    const QStringList last = rows.back().trimmed().split(QLatin1Char(','));
    ASSERT_EQ(last.size(), 4);
    for (int k = 1; k < 4; ++k)
        EXPECT_FALSE(last[k].contains(QLatin1Char('E'))) << last[k].toStdString();
    EXPECT_TRUE(last[3].startsWith(QLatin1Char('-'))) << rows.back().toStdString();
    // A minus sign and the 16 digits of a quadrillion already make 17 characters; the check asks
    // for more than 19.
    EXPECT_GT(last[3].size(), 19) << "a balance past a quadrillion";
}

TEST_F(SolveCommandTest, PdfHoldsTheReportsTextPageByPageWithFontsEmbedded) {
    const Outcome o = Quimbly(
        {"solve", "years", "-A", "1000", "-W", "0", "-R", "6", "-I", "3", "--pdf", "out.pdf"});
    EXPECT_EQ(o.status, 0);
    const Calculated reference = Reference(qAWRI, {1000, 0, 6, 3});
    ASSERT_EQ(reference.report.Pages.size(), 23u);
    // ExpectReportText compares the PDF's text with the reference report, page by page.
    pdf_tools::ExpectReportText(QStringLiteral("out.pdf"), reference.report);
    for (const pdf_tools::Font& font : pdf_tools::Fonts(QStringLiteral("out.pdf")))
        EXPECT_TRUE(font.Embedded) << font.Name.toStdString();
    EXPECT_EQ(pdf_tools::Info(QStringLiteral("out.pdf")).value(QStringLiteral("Title")),
              QStringLiteral("Quimbly Report"));
}

TEST_F(SolveCommandTest, PaperChoosesTheReportsPaper) {
    const struct {
        const char* name;
        QSizeF inches;
    } papers[] = {
        {"A4", QSizeF(210 / 25.4, 297 / 25.4)},
        {"a5", QSizeF(148 / 25.4, 210 / 25.4)},
        {"Legal", QSizeF(8.5, 14)},
        {"Letter", QSizeF(8.5, 11)},
    };
    // Reads "W x H pts" from the PDF's Page size entry. At 72 points to the inch, A4 is about
    // 595.3 by 841.9 points.
    static const QRegularExpression points(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts"));
    for (const auto& paper : papers) {
        // "a5" in lower case is accepted as A5.
        SCOPED_TRACE(paper.name);
        const Outcome o = Quimbly({"solve", "years", "-A", "100000", "-W", "10000", "-R", "6", "-I",
                                   "3", "--paper", paper.name, "--pdf", "paper.pdf"});
        EXPECT_EQ(o.status, 0);
        const auto info = pdf_tools::Info(QStringLiteral("paper.pdf"));
        const auto size = points.match(info.value(QStringLiteral("Page size")));
        ASSERT_TRUE(size.hasMatch()) << info.value(QStringLiteral("Page size")).toStdString();
        // The width and height must be within half a point.
        EXPECT_NEAR(size.captured(1).toDouble(), paper.inches.width() * 72, 0.5);
        EXPECT_NEAR(size.captured(2).toDouble(), paper.inches.height() * 72, 0.5);
        const reporting::ReportDocument reference =
            Reference(qAWRI, {100000, 10000, 6, 3}, paper.inches).report;
        // The page count must match a reference run on the same paper.
        EXPECT_EQ(info.value(QStringLiteral("Pages")).toInt(), int(reference.Pages.size()));
        // The 7-inch table reaches past the edges of narrower paper, where no text extraction
        // sees it.
        if (paper.inches.width() >= 7)
            pdf_tools::ExpectReportText(QStringLiteral("paper.pdf"), reference);
    }
}

TEST_F(SolveCommandTest, CsvIsTheSchedulesExport) {
    // --json together with --csv to a file is allowed; only a file on "-" excludes --json.
    const Outcome o = Quimbly({"solve", "withdrawal", "-A", "100000", "-R", "5", "-I", "3", "-N",
                               "11", "--csv", "out.csv", "--json"});
    EXPECT_EQ(o.status, 0);
    QFile written(QStringLiteral("out.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), report::ScheduleCsv(Reference(qARIN, {100000, 5, 3, 11}).record));
}

TEST_F(SolveCommandTest, NeedsNoDisplayAndLeavesTheReportFileAlone) {
    // The input dialog's report file, as a running program might have it.
    QFile report(QStringLiteral("Quimbly.TMP"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("the window's report");
    report.close();

    const Outcome o = Quimbly({"solve", "years", "-A", "1000", "-W", "100", "-R", "5", "-I", "3",
                               "--pdf", "out.pdf", "--csv", "out.csv"});
    // Runs with the display variables removed and writes both outputs.
    EXPECT_EQ(o.status, 0);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // The input dialog's report file keeps its content.
    EXPECT_EQ(report.readAll(), QByteArray("the window's report"));
    // Only the two new files join it.
    QStringList files = QDir().entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(files, (QStringList{"Quimbly.TMP", "out.csv", "out.pdf"}));
}

} // namespace
