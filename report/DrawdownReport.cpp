// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/DrawdownReport.h"

#include "platform/regional/NumberFormats.h"

#include <QString>

#include <utility>

namespace report {

namespace {

using reporting::TabAlign;

// The schedule table is 7 inches wide and centred on the paper.
constexpr double TableWidth = 7.0;

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString Money(double value) {
    return Text(regional::FormatCurrency(value));
}

// One line of the parameter block: "A =", the value, an empty cell, and the caption from its
// third character on (the legend texts begin "= ").
void ParameterLine(ReportWriter& report, const TDrawdownCase& drawdownCase, TQuantity quantity,
                   const std::string& caption) {
    // The first cell holds the quantity's letter followed by " =".
    report.PrintTab(QString::fromLatin1(QuantityInfo(quantity).Letter) + QStringLiteral(" ="));
    report.PrintTab(ParameterValue(drawdownCase, quantity));
    report.PrintTab(QString());
    // mid(2) drops the caption's first two characters, the "= " that the legend texts begin with.
    report.PrintTab(Text(caption).mid(2));
    report.NewLine();
}

// The empty strings still take their tab stop, so the other cells stay in their columns.
void HeadingLine(ReportWriter& report, const char* stop1, const char* stop2, const char* stop3,
                 const char* stop4) {
    for (const char* cell : {stop1, stop2, stop3, stop4})
        report.PrintTab(QString::fromLatin1(cell));
    report.NewLine();
}

} // namespace

QString ParameterValue(const TDrawdownCase& drawdownCase, TQuantity quantity) {
    const double value = QuantityValue(drawdownCase, quantity);
    switch (quantity) {
    case TQuantity::A:
    case TQuantity::W:
        return Money(value);
    case TQuantity::R:
    case TQuantity::I:
        return Text(regional::FormatPercent(value));
    case TQuantity::N:
        return Text(regional::FormatGroupedWhole(value));
    }
    return {};
}

void ReportFilerPrint(ReportWriter& sender, ReportShell& shell) {
    shell.Execute(sender);
}

void ReportShellReportBefore(ReportWriter& report, ReportShell&, const TDrawdownCase& drawdownCase,
                             TScheduleRowState& rows) {
    report.SetTopMargin(0.5);
    report.SetBottomMargin(0.5);
    // The left margin is half the space left beside the table. On an 8.5-inch page that is (8.5 -
    // 7) / 2 = 0.75 inch.
    report.SetLeftMargin((report.PageWidth() - TableWidth) / 2.0);
    const double left = report.MarginLeft();

    // Font slot 1 (Arial) serves the page header. Slot 2 (Courier New, fixed width) serves the
    // schedule rows and is restored at the end of each header.
    report.SelectFont(QStringLiteral("Arial"), 12);
    report.SaveFont(1);
    report.SelectFont(QStringLiteral("Courier New"), 12);
    report.SaveFont(2);

    // Parameter block: label, value, a spacer, caption.
    report.ClearTabs();
    // The first stop is anchored at the left margin and the later ones pass no position.
    report.SetTab(left, TabAlign::Right, 0.5);
    report.SetTab(std::nullopt, TabAlign::Right, 1.25);
    report.SetTab(std::nullopt, TabAlign::Right, 0.2);
    report.SetTab(std::nullopt, TabAlign::Left, 5.0);
    report.SaveTabs(1);

    // Schedule: year, withdrawal, balance after it, balance at the end of the year.
    report.ClearTabs();
    // The third figures of the schedule's stops add up to 7.0, the table's width.
    report.SetTab(left, TabAlign::Right, 0.5);
    report.SetTab(std::nullopt, TabAlign::Right, 2.0);
    report.SetTab(std::nullopt, TabAlign::Right, 2.25);
    report.SetTab(std::nullopt, TabAlign::Right, 2.25);
    report.SaveTabs(2);

    // The row state is reset here, before the shell raises any header or row event.
    StartScheduleRows(drawdownCase, rows);
}

void ReportShellPageHeader(ReportWriter& report, ReportShell&, const TDrawdownCase& drawdownCase,
                           TScheduleRowState&) {
    // The rows leave font 2 and tab set 2 in force, so every page header restores set 1 and font 1
    // first.
    report.RestoreTabs(1);
    report.RestoreFont(1);
    report.SetBold(true);
    // The parameter block is printed at 4 lines per inch and the schedule at 6.
    report.SetLinesPerInch(4);

    // An out-of-range question skips the parameter block but still prints the headings.
    if (static_cast<std::size_t>(drawdownCase.Question) < QuestionTable.size()) {
        const TQuestionInfo& question = QuestionInfo(drawdownCase.Question);
        // Given is indexed from 0 and GivenCaptions from 1, so line n pairs Given[n-1] with
        // GivenCaptions[n].
        for (int line = 1; line <= 4; ++line)
            ParameterLine(report, drawdownCase, question.Given[std::size_t(line - 1)],
                          drawdownCase.GivenCaptions[line]);
        report.NewLine();
        ParameterLine(report, drawdownCase, question.Solved, drawdownCase.SolvedCaption);
    }

    report.SetLinesPerInch(6);
    report.RestoreTabs(2);
    for (int i = 0; i < 3; ++i)
        report.NewLine();
    // Read down the columns, these three lines form the titles of the four columns.
    HeadingLine(report, "", "Beginning of Year", "Balance at", "");
    HeadingLine(report, "", "Inflation Adjusted", "Start of Year", "Balance at");
    HeadingLine(report, "Year", "Withdrawal", "After Withdrawal", "End of Year");
    report.NewLine();
    report.RestoreFont(2);
}

void ReportShellRowPrint(ReportWriter& report, ReportShell&, bool&,
                         const TDrawdownCase& drawdownCase, TScheduleRowState& rows) {
    // The cells are printed from inside ScheduleRowStep's callback with the row it passes. The
    // NewLine then ends the row.
    ScheduleRowStep(drawdownCase, rows, [&report](const TScheduleRowState& row) {
        report.PrintTab(QString::number(row.RowYear));
        report.PrintTab(Money(row.YearWithdrawal));
        report.PrintTab(Money(row.BalanceAfterWithdrawal));
        report.PrintTab(Money(row.RunningBalance));
    });
    report.NewLine();
}

void ReportShellRowAfter(ReportWriter&, ReportShell&, bool& valid, const TDrawdownCase&,
                         TScheduleRowState& rows) {
    // A false `valid` means no further row follows.
    valid = NextScheduleYear(rows);
}

void DrawdownReportEvents::ReportFilerPrint(ReportWriter& sender) {
    // Unlike the four shell events, this print event runs the shell stored at construction.
    report::ReportFilerPrint(sender, shell_);
}

void DrawdownReportEvents::ReportShellReportBefore(ReportWriter& report, ReportShell& shell) {
    report::ReportShellReportBefore(report, shell, case_, rows_);
}

void DrawdownReportEvents::ReportShellPageHeader(ReportWriter& report, ReportShell& shell) {
    report::ReportShellPageHeader(report, shell, case_, rows_);
}

void DrawdownReportEvents::ReportShellRowPrint(ReportWriter& report, ReportShell& shell,
                                               bool& valid) {
    report::ReportShellRowPrint(report, shell, valid, case_, rows_);
}

void DrawdownReportEvents::ReportShellRowAfter(ReportWriter& report, ReportShell& shell,
                                               bool& valid) {
    report::ReportShellRowAfter(report, shell, valid, case_, rows_);
}

void ConnectReportEvents(ReportWriter& writer, ReportShell& shell, DrawdownReportEvents& events) {
    // Every lambda captures `events` by reference, so it must outlive the writer's Execute.
    writer.OnPrint = [&events](ReportWriter& sender) { events.ReportFilerPrint(sender); };
    shell.OnReportBefore = [&events](ReportWriter& r, ReportShell& s) {
        events.ReportShellReportBefore(r, s);
    };
    shell.OnPageHeader = [&events](ReportWriter& r, ReportShell& s) {
        events.ReportShellPageHeader(r, s);
    };
    shell.OnRowPrint = [&events](ReportWriter& r, ReportShell& s, bool& valid) {
        events.ReportShellRowPrint(r, s, valid);
    };
    shell.OnRowAfter = [&events](ReportWriter& r, ReportShell& s, bool& valid) {
        events.ReportShellRowAfter(r, s, valid);
    };
}

void WriteDrawdownReport(ReportWriter& writer, ReportShell& shell,
                         const TDrawdownCase& drawdownCase, TScheduleRowState& rows) {
    // writer and shell are declared first, so they are bound before the default initializers below
    // move the handlers out of them. The destructor moves the earlier handlers back, and it runs
    // even when Execute throws.
    struct Restore {
        ReportWriter& writer;
        ReportShell& shell;
        decltype(writer.OnPrint) print = std::move(writer.OnPrint);
        ReportShell::ReportEvent before = std::move(shell.OnReportBefore);
        ReportShell::ReportEvent header = std::move(shell.OnPageHeader);
        ReportShell::ReportValidEvent rowPrint = std::move(shell.OnRowPrint);
        ReportShell::ReportValidEvent rowAfter = std::move(shell.OnRowAfter);
        ~Restore() {
            writer.OnPrint = std::move(print);
            shell.OnReportBefore = std::move(before);
            shell.OnPageHeader = std::move(header);
            shell.OnRowPrint = std::move(rowPrint);
            shell.OnRowAfter = std::move(rowAfter);
        }
    } restore{writer, shell};

    DrawdownReportEvents events(shell, drawdownCase, rows);
    ConnectReportEvents(writer, shell, events);
    // Execute raises OnPrint, which runs the shell, which raises the four shell events on
    // `events`.
    writer.Execute();
}

} // namespace report
