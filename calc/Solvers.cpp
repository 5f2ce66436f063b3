// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Solvers.h"

#include "calc/Extended.h"

// Works percent / 100 + 1 out in extended precision and rounds once, on the store: 5 gives the
// double nearest 1.05.
double GrowthFactor(const TFloatStatusScope& fp, double percent) {
    return fp.Store(Extended(percent) / 100 + 1);
}

double GrowthFactor(double percent) {
    const TFloatStatusScope fp;
    return GrowthFactor(fp, percent);
}

void SetReturnFactor(TDrawdownCase& c) {
    c.ReturnFactor = GrowthFactor(c.R);
}

void SetInflationFactor(TDrawdownCase& c) {
    c.InflationFactor = GrowthFactor(c.I);
}

void SolveYears(TDrawdownCase& c, const std::function<void()>& onYearCap) {
    const TFloatStatusScope fp;
    const double r = c.ReturnFactor;
    const double i = c.InflationFactor;
    double w = c.W;
    // N starts at 1 and b is the balance after year 1's withdrawal. Each pass grows what is left
    // by r, raises the withdrawal by i and takes it. With A = 100, W = 60 and r = i = 1, b is 40,
    // then 40 - 60 = -20 with N = 2.
    c.N = 1;
    double b = fp.Store(Extended(c.A) - w);
    while (b > 0) {
        const double t = fp.Store(Extended(b) * r);
        w = fp.Store(Extended(w) * i);
        b = fp.Store(Extended(t) - w);
        c.N = fp.Store(Extended(c.N) + 1);
        // The test comes after the count, so the loop stops with N = 1000 once the callback has
        // run.
        if (c.N > 999) {
            if (onYearCap)
                onYearCap();
            break;
        }
    }
}

double DrawdownSum(double r, double i, std::int32_t n) {
    const TFloatStatusScope fp;
    double S = 0;
    // ln i and ln r are taken afresh in every pass, and every power goes through exp, even
    // where its exponent is 0: the figures printed depend on it.
    for (std::int64_t k = 1; k <= n; ++k) {
        const Extended u = fp.Power(i, Extended(k - 1));
        const Extended v = fp.Power(r, Extended(n - k));
        // Terms are added from k = 1 up, each running sum rounded to double; n below 1 skips the
        // loop and leaves 0.
        S = fp.Store(v * u + S);
    }
    return S;
}

namespace {

// r^(n-1), kept in extended precision.
Extended LastYearGrowth(const TFloatStatusScope& fp, double r, std::int32_t n) {
    return fp.Power(r, Extended(n) - 1);
}

} // namespace

WithdrawalTerms SolveWithdrawalTerms(double r, double i, std::int32_t n) {
    const TFloatStatusScope fp;
    WithdrawalTerms terms;
    terms.sum = DrawdownSum(r, i, n);
    terms.growth = LastYearGrowth(fp, r, n);
    return terms;
}

namespace {

// W = r^(n-1) * A / S: the product stays extended and only the quotient is stored. An S of 0 makes
// the division fault, which Store raises.
double Withdrawal(const TFloatStatusScope& fp, const WithdrawalTerms& terms, double A) {
    const Extended product = fp.Checked(terms.growth * A);
    return fp.Store(product / terms.sum);
}

} // namespace

double WithdrawalFor(const WithdrawalTerms& terms, double A) {
    const TFloatStatusScope fp;
    return Withdrawal(fp, terms, A);
}

// An error at j leaves W[0] to W[j-1] written and the rest untouched.
void WithdrawalsFor(const WithdrawalTerms& terms, const double* A, double* W, std::size_t count) {
    const TFloatStatusScope fp;
    for (std::size_t j = 0; j < count; ++j)
        W[j] = Withdrawal(fp, terms, A[j]);
}

void SolveWithdrawal(TDrawdownCase& c) {
    const std::int32_t n = WholeYears(c.N);
    c.W = WithdrawalFor(SolveWithdrawalTerms(c.ReturnFactor, c.InflationFactor, n), c.A);
}

void SolveStartingAmount(TDrawdownCase& c) {
    const TFloatStatusScope fp;
    const std::int32_t n = WholeYears(c.N);
    // A = W * S / r^(n-1), the inverse of Withdrawal's formula; WholeYears rejects a NaN or
    // out-of-range N before anything is stored.
    const double S = DrawdownSum(c.ReturnFactor, c.InflationFactor, n);
    const Extended P = LastYearGrowth(fp, c.ReturnFactor, n);
    const Extended product = fp.Checked(Extended(c.W) * S);
    c.A = fp.Store(product / P);
}
