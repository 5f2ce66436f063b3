#include "report/Calculation.h"

#include "calc/Extended.h"
#include "calc/RateSolver.h"
#include "calc/Solvers.h"

#include <cstdint>

namespace report {

namespace {

// Question 3: the rate of return for N rounded to whole years. False when none is found;
// then the record keeps its earlier rate and factor.
bool SolveReturnRate(TDrawdownCase& c) {
    const std::int32_t n = WholeYears(c.N);
    const double r = SolveRate(c, n);
    // Never a report that claims a rate that was not found.
    if (!(r > RateSolverFailed))
        return false;
    c.ReturnFactor = r;
    TFloatStatusScope fp;
    c.R = fp.Store((Extended(r) - 1) * 100);
    return true;
}

} // namespace

std::optional<reporting::ReportDocument>
Calculate(TDrawdownCase& c, const std::array<double, 4>& givens, const CalculationHooks& hooks,
          reporting::ReportWriter& writer, ReportOutput output) {
    const TQuestionInfo& question = QuestionInfo(c.Question);

    for (std::size_t k = 0; k < 4; ++k)
        QuantityField(c, question.Given[k]) = givens[k];

    if (c.Question != qAWIN)
        SetReturnFactor(c);
    SetInflationFactor(c);

    switch (c.Question) {
    case qAWRI:
        SolveYears(c, [&hooks] { hooks.YearCap(QString::fromLatin1(YearCapMessage)); });
        break;
    case qARIN:
        SolveWithdrawal(c);
        break;
    case qWRIN:
        SolveStartingAmount(c);
        break;
    case qAWIN:
        if (!SolveReturnRate(c)) {
            hooks.NoRate(QString::fromLatin1(NoRateMessage));
            return std::nullopt;
        }
        break;
    }

    for (int k = 1; k <= 4; ++k)
        c.GivenCaptions[k] = hooks.Caption(question.Given[std::size_t(k - 1)]).toStdString();
    c.SolvedCaption = hooks.Caption(question.Solved).toStdString();

    if (output == ReportOutput::Memory)
        return writer.ExecuteToDocument();
    reporting::ReportDocument document = writer.ExecuteToDocument();
    reporting::WriteReportFile(writer.FileName, document);
    return document;
}

} // namespace report
