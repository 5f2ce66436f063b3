#include "tests/preview/PreviewReports.h"

#include "calc/Solvers.h"
#include "report/DrawdownReport.h"

namespace preview_test {

namespace {

void SetCaptions(TDrawdownCase& c) {
    const TQuestionInfo& question = QuestionInfo(c.Question);
    for (int k = 1; k <= 4; ++k)
        c.GivenCaptions[k] =
            QuantityInfo(question.Given[static_cast<std::size_t>(k - 1)]).LegendText;
    c.SolvedCaption = QuantityInfo(question.Solved).LegendText;
}

} // namespace

TDrawdownCase ThousandYearCase() {
    TDrawdownCase c;
    c.Question = qAWRI;
    c.A = 1000000;
    c.W = 10000;
    c.R = 6;
    c.I = 3;
    SetReturnFactor(c);
    SetInflationFactor(c);
    SolveYears(c, {});
    SetCaptions(c);
    return c;
}

TDrawdownCase YearsCase(int years) {
    TDrawdownCase c;
    c.Question = qARIN;
    c.A = 1000000;
    c.R = 6;
    c.I = 3;
    c.N = years;
    SetReturnFactor(c);
    SetInflationFactor(c);
    SolveWithdrawal(c);
    SetCaptions(c);
    return c;
}

void WriteReport(const QString& fileName, const TDrawdownCase& drawdownCase) {
    reporting::ReportWriter writer;
    reporting::ReportShell shell;
    TScheduleRowState rows;
    writer.FileName = fileName;
    report::WriteDrawdownReport(writer, shell, drawdownCase, rows);
}

} // namespace preview_test
