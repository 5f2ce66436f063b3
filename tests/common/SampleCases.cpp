// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/SampleCases.h"

#include "calc/Solvers.h"
#include "report/QuantityCaptions.h"

namespace samples {

TDrawdownCase Given(double A, double W, double R, double I, double N) {
    TDrawdownCase c;
    c.A = A;
    c.W = W;
    c.R = R;
    c.I = I;
    c.N = N;
    SetReturnFactor(c);
    SetInflationFactor(c);
    return c;
}

void SetCaptions(TDrawdownCase& c) {
    const TQuestionInfo& question = QuestionInfo(c.Question);
    // GivenCaptions is filled from index 1 to 4 while the question's Given list is read from 0 to
    // 3; slot 0 of GivenCaptions is not written here.
    for (int k = 1; k <= 4; ++k)
        c.GivenCaptions[k] =
            report::QuantityCaption(question.Given[static_cast<std::size_t>(k - 1)]);
    c.SolvedCaption = report::QuantityCaption(question.Solved);
}

TDrawdownCase MakeCase(TQuestion question, double A, double W, double R, double I, double N) {
    TDrawdownCase c = Given(A, W, R, I, N);
    c.Question = question;
    SetCaptions(c);
    return c;
}

TDrawdownCase WorkedExample() {
    return MakeCase(qAWRI, 100000, 10000, 5, 3, 11);
}

TDrawdownCase ThousandYearCase() {
    return MakeCase(qAWRI, 1000000, 10000, 10, 0, 1000);
}

} // namespace samples
