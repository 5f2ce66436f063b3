// SPDX-License-Identifier: GPL-3.0-or-later
// A run that wants less (the figures without the chart, the bands without first-year money, the
// share that lasts alone) gives what it wants exactly as the full run gives it, for every
// source, spending rule and income, and leaves the rest empty.

#include "stress/StressModel.h"
#include "stress/UsHistory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace stress;

namespace {

// 80 years of stocks from -35 % to 45 %, bonds from -10 % to 20 % and inflation from -2 % to
// 12 %, in hundredths, scattered by Knuth's multiplier.
ReturnsTable StocksAndBonds() {
    ReturnsTable table;
    table.stocksAndBonds = true;
    for (std::uint32_t y = 0; y < 80; ++y) {
        const std::uint32_t h = (y + 1) * 2654435761u;
        table.years.push_back({1900 + int(y), double(int(h >> 8) % 8001 - 3500) / 100,
                               double(int(h >> 21) % 1401 - 200) / 100,
                               double(int(h >> 3) % 3001 - 1000) / 100});
    }
    return table;
}

// The full run's result as a run with `wants` gives it: what is not wanted left empty.
Result Reduced(Result full, const Wants& wants) {
    if (!wants.figures) {
        full.safeWithdrawal.reset();
        full.neededAmount.reset();
        if (!wants.spendingFigures)
            full.spendingP10Lowest = full.spendingMedianLowest = full.spendingMedianAverage = 0;
        full.windows.clear();
        full.worstStart = full.worstYears = 0;
    }
    if (!wants.bands)
        full.balances.clear();
    if (!wants.bands || !wants.realBands)
        full.realBalances.clear();
    if (!wants.spendingBands)
        full.spending.clear();
    if (!wants.lines) {
        full.lines.clear();
        full.realLines.clear();
    }
    return full;
}

std::string Named(const Wants& w) {
    return std::string(w.figures ? "figures " : "") + (w.bands ? "bands " : "") +
           (w.realBands ? "first-year " : "") + (w.spendingBands ? "spending " : "") +
           (w.lines ? "lines " : "") + (w.spendingFigures ? "spending figures" : "");
}

TEST(Wants, ReducedRunsGiveTheFullRunsFigures) {
    Source lognormal;
    lognormal.sigma = 12;
    lognormal.paths = 2500; // counted in buckets, in several chunks
    lognormal.seed = 11;
    lognormal.feePercent = 0.5;
    Source history;
    history.history = UsHistory(); // every value kept
    history.stockShare = 60;
    history.feePercent = 0.25;
    Source mixed;
    mixed.history = StocksAndBonds();
    mixed.stockShare = 40;
    const struct {
        const char* name;
        Source source;
        int N;
    } sources[] = {
        {"lognormal", lognormal, 30}, {"history", history, 30}, {"stocks and bonds", mixed, 20}};
    const std::vector<IncomeItem> income = {{"Pension", 15000, 8, 20, true},
                                            {"Roof", -30000, 5, 5, false}};
    const Wants wants[] = {
        Wants::FiguresOnly(),
        Wants::FiguresAndBands(),
        Wants::LastingOnly(),
        Wants::LastingAndSpending(),
        {false, true, false, false, false, true}, // the bands and the spending figures
        {true, true, false, true, true},          // bands without first-year money
        {false, true, true, false, false},        // the chart's bands alone
        {false, false, false, true, false},       // the spending view alone
        {false, false, false, false, true},       // a history's lines alone
    };
    for (const auto& s : sources)
        for (const SpendingRule rule : {SpendingRule::Same, SpendingRule::Percent,
                                        SpendingRule::Guardrails, SpendingRule::Resolve})
            for (const bool withIncome : {false, true}) {
                Plan plan{1000000, 42000, 5, 2.5, s.N};
                plan.rule = rule;
                if (rule != SpendingRule::Same) {
                    plan.floor = 30000;
                    plan.ceiling = rule == SpendingRule::Guardrails ? 60000 : 0;
                }
                if (withIncome)
                    plan.income = income;
                SCOPED_TRACE(testing::Message() << s.name << ", rule " << int(rule)
                                                << (withIncome ? ", with income" : ""));
                RunControl one;
                one.threads = 1;
                const std::optional<Result> full = stress::Run(plan, s.source, 90, one);
                ASSERT_TRUE(full.has_value());
                // The case is a real one: some paths run out, some last.
                EXPECT_GT(full->lasting, 0);
                EXPECT_FALSE(full->balances.empty());
                for (const Wants& w : wants) {
                    SCOPED_TRACE(Named(w));
                    RunControl reduced;
                    reduced.threads = 2;
                    reduced.wants = w;
                    const std::optional<Result> result = stress::Run(plan, s.source, 90, reduced);
                    ASSERT_TRUE(result.has_value());
                    EXPECT_EQ(*result, Reduced(*full, w));
                }
            }
}

} // namespace
