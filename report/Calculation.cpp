// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Calculation.h"

#include "calc/RateSolver.h"
#include "calc/Solvers.h"

namespace report {

std::optional<reporting::ReportDocument>
Calculate(TDrawdownCase& c, const std::array<double, 4>& givens, const CalculationHooks& hooks,
          reporting::ReportWriter& writer, ReportOutput output) {
    const TQuestionInfo& question = QuestionInfo(c.Question);

    // givens[k] goes to the quantity named by the question's Given[k], in that order.
    for (std::size_t k = 0; k < 4; ++k)
        QuantityField(c, question.Given[k]) = givens[k];

    // Question qAWIN skips this because its solver finds the return factor itself.
    if (c.Question != qAWIN)
        SetReturnFactor(c);
    SetInflationFactor(c);

    switch (c.Question) {
    case qAWRI:
        // The cap only informs the user; the solve goes on and the report follows.
        SolveYears(c, [&hooks] { hooks.YearCap(QString::fromLatin1(YearCapMessage)); });
        break;
    case qARIN:
        SolveWithdrawal(c);
        break;
    case qWRIN:
        SolveStartingAmount(c);
        break;
    case qAWIN:
        // Never a report that claims a rate that was not found.
        if (!SolveReturnFactor(c)) {
            hooks.NoRate(QString::fromLatin1(NoRateMessage));
            return std::nullopt;
        }
        break;
    }

    // GivenCaptions is indexed from 1 while Given is indexed from 0, so caption k belongs to
    // Given[k-1].
    for (int k = 1; k <= 4; ++k)
        c.GivenCaptions[k] = hooks.Caption(question.Given[std::size_t(k - 1)]).toStdString();
    c.SolvedCaption = hooks.Caption(question.Solved).toStdString();

    // Memory hands the document back without touching the writer's file; File writes the same
    // document, then returns it.
    if (output == ReportOutput::Memory)
        return writer.ExecuteToDocument();
    reporting::ReportDocument document = writer.ExecuteToDocument();
    reporting::WriteReportFile(writer.FileName, document);
    return document;
}

} // namespace report
