// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's report: its pages for a history plan with income (the figures of the model's own
// run, every retirement once, the table's headings on each of its pages, "Page k of n" and the
// plan's name on every page), a lognormal plan (no table), landscape paper, and the worst
// retirement's year-by-year schedule against a loop over the history's years.

#include "planreport/PlanReport.h"
#include "fields/StressFigures.h"
#include "plan/PlanInputs.h"
#include "plan/PlanRun.h"
#include "planreport/PlanContent.h"
#include "platform/reporting/ReportWriter.h"
#include "stress/StressModel.h"
#include "stress/SuccessMap.h"
#include "stress/UsHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using reporting::ReportDocument;

plan::PlanInputs HistoryPlan() {
    plan::PlanInputs in;
    in.A = 1000000;
    in.W = 40000;
    in.N = 30;
    in.source = plan::SourceKind::History;
    in.income = {{"Pension", 18000, 8, 30, true}, {"Roof", -30000, 5, 5, false}};
    return in;
}

plan::PlanInputs LognormalPlan() {
    plan::PlanInputs in;
    in.A = 1000000;
    in.W = 45000;
    in.R = 6;
    in.I = 3;
    in.N = 40;
    in.paths = 2000;
    return in;
}

struct Composed {
    plan::RunInputs run;
    stress::Result result;
    ReportDocument document;
};

Composed Compose(const plan::PlanInputs& in, bool withMap, const std::string& name,
                 reporting::PageOrientation orientation = reporting::PageOrientation::Portrait) {
    Composed c;
    c.run = plan::ToRun(in);
    c.result =
        stress::Run(c.run.plan, c.run.source, c.run.targetPercent, planreport::ReportRunControl())
            .value();
    std::optional<stress::SuccessMap> map;
    if (withMap)
        map = stress::MapSuccess(c.run.plan, c.run.source, c.run.targetPercent);
    const planreport::PlanReportContent content = planreport::PlanContent(
        {name, "15 December 2026", "9.8.7", false}, in, c.run, c.result, map);
    reporting::ReportWriter writer;
    c.document = planreport::ComposePlanReport(writer, content, orientation);
    return c;
}

// How often `text` is a whole text of the document, and of page `page` (from 0) alone.
int Count(const ReportDocument& document, const QString& text) {
    int n = 0;
    for (const reporting::ReportPage& page : document.Pages)
        for (const reporting::TextItem& item : page.Items)
            n += item.Text == text;
    return n;
}

bool OnPage(const reporting::ReportPage& page, const QString& text) {
    for (const reporting::TextItem& item : page.Items)
        if (item.Text == text)
            return true;
    return false;
}

bool Contains(const ReportDocument& document, const std::string& text) {
    return Count(document, QString::fromStdString(text)) > 0;
}

// Every page: the plan's name, "Page k of n" and the version, each once.
void ExpectFooters(const ReportDocument& document, const QString& name) {
    const int pages = static_cast<int>(document.Pages.size());
    for (int k = 1; k <= pages; ++k) {
        SCOPED_TRACE(k);
        const reporting::ReportPage& page = document.Pages[std::size_t(k - 1)];
        EXPECT_TRUE(OnPage(page, QStringLiteral("Page %1 of %2").arg(k).arg(pages)));
        EXPECT_TRUE(OnPage(page, name));
        EXPECT_TRUE(OnPage(page, QStringLiteral("Quimbly 9.8.7")));
    }
    EXPECT_EQ(Count(document, QStringLiteral("Page 1 of %1").arg(pages)), 1);
}

// The pages on which the table of retirements stands, each with its headings.
std::vector<std::size_t> TablePages(const ReportDocument& document) {
    std::vector<std::size_t> pages;
    for (std::size_t p = 0; p < document.Pages.size(); ++p)
        if (OnPage(document.Pages[p], QStringLiteral("Every retirement (first-year money)")))
            pages.push_back(p);
    return pages;
}

void ExpectEveryRetirementOnce(const ReportDocument& document, const stress::Result& result) {
    ASSERT_EQ(result.windows.size(), 123u);
    const std::vector<std::size_t> pages = TablePages(document);
    for (const stress::WindowFigures& window : result.windows) {
        SCOPED_TRACE(window.start);
        EXPECT_EQ(Count(document, QString::number(window.start)), 1);
        // ... on one of the table's pages.
        bool found = false;
        for (std::size_t p : pages)
            found = found || OnPage(document.Pages[p], QString::number(window.start));
        EXPECT_TRUE(found);
    }
}

TEST(PlanReport, HistoryPlanWithIncome) {
    const plan::PlanInputs in = HistoryPlan();
    const Composed c = Compose(in, true, "retire60.qplan");
    const ReportDocument& d = c.document;

    // The figures are those of the model's own run on the same plan.
    const plan::RunInputs run = plan::ToRun(in);
    const stress::Result model = stress::Run(run.plan, run.source, run.targetPercent).value();
    EXPECT_TRUE(Contains(d, fields::SuccessSentence(30, model.success)));
    EXPECT_TRUE(
        Contains(d, fields::YearsSentence(30, model.yearsP10, model.yearsP50, model.yearsP90)));
    EXPECT_TRUE(Contains(d, fields::SafeWithdrawalSentence(30, 90, model.safeWithdrawal)));
    EXPECT_TRUE(Contains(d, fields::NeededAmountSentence(30, 90, model.neededAmount)));
    EXPECT_TRUE(Contains(d, fields::WorstStartSentence(model.worstStart, model.worstYears)));
    // The worst start of this plan, as `quimbly stress` gives it.
    EXPECT_TRUE(Contains(d, "Worst start: 1966, lasting 30 years with this withdrawal"));
    EXPECT_TRUE(Contains(d, "123 retirements starting 1871 to 1993"));

    // The plan's page: its inputs, its items, the data's source.
    EXPECT_TRUE(OnPage(d.Pages[0], "$1,000,000.00"));
    EXPECT_TRUE(OnPage(d.Pages[0], "Pension"));
    EXPECT_TRUE(OnPage(d.Pages[0], "-$30,000.00"));
    EXPECT_TRUE(OnPage(d.Pages[0], "8 to 30"));
    EXPECT_TRUE(OnPage(d.Pages[0], "fixed"));
    bool shiller = false;
    for (const reporting::TextItem& item : d.Pages[0].Items)
        shiller = shiller || item.Text.contains("Shiller");
    EXPECT_TRUE(shiller);

    ExpectEveryRetirementOnce(d, c.result);
    // The table runs over pages, each with its headings.
    const std::vector<std::size_t> pages = TablePages(d);
    EXPECT_GE(pages.size(), 2u);
    for (std::size_t p : pages) {
        EXPECT_TRUE(OnPage(d.Pages[p], "Start"));
        EXPECT_TRUE(OnPage(d.Pages[p], "Largest withdrawal"));
    }
    // The pages in order: the plan, the answer, the charts, the map, the table, the worst one.
    EXPECT_TRUE(OnPage(d.Pages[1], "The answer"));
    EXPECT_TRUE(OnPage(d.Pages[2], "The balance at the end of each year (as paid)"));
    EXPECT_TRUE(OnPage(d.Pages[3], "The map: the percent of paths that last"));
    EXPECT_EQ(pages.front(), 4u);
    EXPECT_TRUE(
        OnPage(d.Pages.back(), "The worst retirement, from 1966, year by year (first-year money)"));
    ExpectFooters(d, "retire60.qplan");
}

TEST(PlanReport, LognormalPlanHasNoTable) {
    plan::PlanInputs in = LognormalPlan();
    in.people = {{65, 88.5, 10.0}};
    const Composed c = Compose(in, false, "");
    EXPECT_EQ(Count(c.document, "age 65, modal age at death 88.5, dispersion 10.0 years"), 1);
    EXPECT_EQ(c.document.Pages.size(), 3u); // the plan, the answer, the charts
    EXPECT_TRUE(TablePages(c.document).empty());
    EXPECT_EQ(Count(c.document, "Start"), 0);
    EXPECT_EQ(Count(c.document, "None."), 1); // no income
    ExpectFooters(c.document, "Untitled plan");
    // No attribution for a model.
    for (const reporting::ReportPage& page : c.document.Pages)
        for (const reporting::TextItem& item : page.Items)
            EXPECT_FALSE(item.Text.contains("Shiller"));
}

TEST(PlanReport, LandscapeKeepsEveryRow) {
    const Composed portrait = Compose(HistoryPlan(), false, "p");
    const Composed landscape =
        Compose(HistoryPlan(), false, "p", reporting::PageOrientation::Landscape);
    EXPECT_GT(landscape.document.PaperWidth, landscape.document.PaperHeight);
    EXPECT_GT(TablePages(landscape.document).size(), TablePages(portrait.document).size());
    ExpectEveryRetirementOnce(landscape.document, landscape.result);
    ExpectFooters(landscape.document, "p");
    // No text below the footer's line or past the paper's right edge.
    for (const reporting::ReportPage& page : landscape.document.Pages)
        for (const reporting::TextItem& item : page.Items) {
            EXPECT_LE(item.Y, landscape.document.PaperHeight - 0.5 + 1e-9);
            EXPECT_LT(item.X, landscape.document.PaperWidth);
        }
}

// The worst retirement year by year against a loop over the history's own years: the balance
// grows by the yearly mix of stocks and bonds, prices by inflation, each year takes W at that
// year's prices less what comes in.
TEST(PlanReport, WorstScheduleFollowsTheHistory) {
    plan::PlanInputs in = HistoryPlan();
    in.stockShare = 60;
    const plan::RunInputs run = plan::ToRun(in);
    const int start = 1929;
    const std::vector<planreport::ScheduleYear> years = planreport::WindowSchedule(run, start);
    ASSERT_EQ(years.size(), 30u);
    const stress::ReturnsTable& history = stress::UsHistory();
    std::size_t row = 0;
    while (history.years[row].year != start)
        ++row;
    double balance = in.A;
    double prices = 1;
    for (int k = 1; k <= 30; ++k) {
        SCOPED_TRACE(k);
        const stress::ReturnsYear& y = history.years[row + std::size_t(k - 1)];
        double income = 0;
        if (k >= 8)
            income += 18000 * prices;
        if (k == 5)
            income -= 30000;
        const planreport::ScheduleYear& s = years[std::size_t(k - 1)];
        EXPECT_EQ(s.year, k);
        EXPECT_NEAR(s.startBalance, balance / prices, 0.01);
        EXPECT_NEAR(s.spending, 40000, 0.01);
        EXPECT_NEAR(s.income, income / prices, 0.01);
        balance = (balance - 40000 * prices + income) *
                  (1 + (60 * y.returnPercent + 40 * y.bondsPercent) / 10000);
        prices *= 1 + y.inflationPercent / 100;
        EXPECT_NEAR(s.endBalance, balance / prices, 0.01);
    }
}

} // namespace

// The strategies a plan may use, said on its first page as the plan has them: the CAPE-based
// rule's a and b, a glide path's end share, the 95 % rule, a resampled history, and an amount
// given as paid in its first year.
TEST(PlanReport, TheStrategiesAreSaidAsThePlanHasThem) {
    const auto contentOf = [](const plan::PlanInputs& in) {
        const plan::RunInputs run = plan::ToRun(in);
        const stress::Result result =
            stress::Run(run.plan, run.source, run.targetPercent, planreport::ReportRunControl())
                .value();
        return planreport::PlanContent({"s", "15 December 2026", "9.8.7", false}, in, run, result,
                                       std::nullopt);
    };
    const auto valueOf = [](const planreport::PlanReportContent& content, const char* label) {
        for (const planreport::LabelledValue& input : content.inputs)
            if (input.label == label)
                return input.value;
        return std::string("(none)");
    };

    plan::PlanInputs cape = HistoryPlan();
    cape.rule = stress::SpendingRule::Cape;
    cape.capeA = 2;
    cape.capeB = 0.25;
    cape.stockShare = 60;
    cape.stockShareEnd = 40;
    cape.income = {{"Pension", 18000, 8, 30, true}};
    cape.income.front().amountAsPaid = true;
    const planreport::PlanReportContent c = contentOf(cape);
    EXPECT_EQ(valueOf(c, "Spending rule"),
              "CAPE-based: the balance times (2.00% + 0.25 / CAPE); no floor, no ceiling");
    EXPECT_EQ(valueOf(c, "Stock share in year N (a glide path)"), "40.00%");
    ASSERT_EQ(c.income.size(), 1u);
    EXPECT_EQ(c.income.front().growth, "as paid in year 8, rises with prices from then");

    plan::PlanInputs resampled = HistoryPlan();
    resampled.rule = stress::SpendingRule::NinetyFive;
    resampled.bootstrap = 5;
    resampled.paths = 1000;
    resampled.seed = 3;
    const planreport::PlanReportContent r = contentOf(resampled);
    EXPECT_EQ(valueOf(r, "Spending rule"), "The 95 % rule; no floor, no ceiling");
    EXPECT_EQ(valueOf(r, "Returns from"),
              "U.S. history 1871 to 2022, resampled in blocks of 5 years: 1,000 paths, seed 3");
    EXPECT_EQ(valueOf(r, "Stock share in year N (a glide path)"), "(none)");
}
