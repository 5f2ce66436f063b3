#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's report on paper: the plan, the answer, the balance and spending charts, the map
// of what survives and, for a history or a returns file, the table of retirements and the
// worst one's year-by-year schedule. Composed from plain figures through the report writer,
// the one page pipeline the drawdown report uses, so the preview, the printer and the PDF show
// the same pages.

#include "platform/reporting/ReportFile.h"
#include "platform/reporting/ReportWriter.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace planreport {

// Texts are UTF-8, written as the report prints them (regional formats already applied).
struct LabelledValue {
    std::string label;
    std::string value;
};

struct IncomeLine {
    std::string name;
    std::string amount; // "$18,000.00"
    std::string years;  // "8 to 30", "5"
    std::string growth; // "rises with prices", "fixed"
};

struct Figure {
    std::string text;    // the figure as the window shows it
    std::string meaning; // one sentence
};

// One year of a chart's figures: the median and the 10th–90th and 25th–75th bands.
struct ChartYear {
    double p10 = 0, p25 = 0, p50 = 0, p75 = 0, p90 = 0;
};

struct MapFigures {
    std::vector<double> rates;                // the columns, percent of A
    std::vector<double> rows;                 // stock shares or volatilities, percent
    bool volatilityRows = false;              // rows are volatilities
    std::vector<std::vector<double>> success; // [row][column], 0 to 1
    std::optional<std::pair<std::size_t, std::size_t>> planCell; // row, column
};

struct RetirementRow {
    int start = 0;
    int yearsLasted = 0;
    double lowest = 0; // first-year money
    double ending = 0;
    std::optional<double> largestWithdrawal;
};

struct ScheduleYear {
    int year = 0; // of the plan, from 1
    double spending = 0;
    double income = 0;
    double startBalance = 0;
    double endBalance = 0;
};

struct PlanReportContent {
    std::string planName; // empty: "Untitled plan"
    std::string date;     // as the regional settings write it
    std::string version;  // the program's
    std::vector<LabelledValue> inputs;
    std::vector<IncomeLine> income;
    std::string attribution; // the built-in history's source; empty for the others
    std::vector<Figure> figures;
    bool firstYearMoney = false;     // the charts' money: first-year, else as paid
    std::vector<ChartYear> balances; // end of year 0 (A) to N
    std::vector<ChartYear> spending; // years 1 to N
    std::optional<MapFigures> map;
    std::vector<RetirementRow> retirements; // a history or a file only
    int worstStart = 0;
    std::vector<ScheduleYear> worstSchedule; // empty: no schedule
};

// The footer's words: "Page 2 of 7".
std::string PageOfPages(int page, int pages);

// The report's pages, on the writer's paper in `orientation`. The writer's print event and
// orientation are afterwards what they were.
reporting::ReportDocument
ComposePlanReport(reporting::ReportWriter& writer, const PlanReportContent& content,
                  reporting::PageOrientation orientation = reporting::PageOrientation::Portrait);

// The report's name as a document: the preview's caption and the PDF's title.
inline constexpr char PlanReportTitle[] = "Quimbly Plan Report";

} // namespace planreport
