#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The solvers of questions 0, 1 and 2, and the growth factors they work with.
//
// N comes from simulating the drawdown year by year (at most 999 passes). W and A come from
// the closed form of L = 0 (see DrawdownCase.h):
//
//     W = A * r^(n-1) / S    and    A = W * S / r^(n-1),   S = sum(k = 1 .. n) i^(k-1) * r^(n-k)
//
// All arithmetic follows Extended.h; an arithmetic error (an EMathError) abandons a solver at
// once and leaves the record holding what had been stored up to that moment.

#include "calc/DrawdownCase.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class TFloatStatusScope;

// A growth factor from a rate in percent: percent / 100 + 1, stored.
double GrowthFactor(double percent);
// The same within a scope of engine arithmetic already open, for many factors at once.
double GrowthFactor(const TFloatStatusScope& fp, double percent);

// ReturnFactor from R, and InflationFactor from I.
void SetReturnFactor(TDrawdownCase& c);
void SetInflationFactor(TDrawdownCase& c);

// Question 0: the number of the year whose withdrawal takes the balance to zero or below,
// written to N as the years go by. When N passes 999 `onYearCap` is called once (the program
// tells the user the amount essentially lasts forever) and the answer is 1000.
void SolveYears(TDrawdownCase& c, const std::function<void()>& onYearCap);

// S = sum(k = 1 .. n) i^(k-1) * r^(n-k); 0 when n is below 1.
double DrawdownSum(double r, double i, std::int32_t n);

// Question 1: W from A, r, i and N (rounded to whole years).
void SolveWithdrawal(TDrawdownCase& c);

// Question 1 in its two steps, for a caller that asks it of many starting amounts with the
// same r, i and n (the stress test's spending rule that solves it again every year): what
// depends on r, i and n alone, then W for one A. SolveWithdrawal is the two in a row, so the
// answers are the same doubles, and the same errors in the same order.
struct WithdrawalTerms {
    long double growth = 1; // r^(n-1), kept in extended precision
    double sum = 0;         // S
};
WithdrawalTerms SolveWithdrawalTerms(double r, double i, std::int32_t n);
double WithdrawalFor(const WithdrawalTerms& terms, double A);
// WithdrawalFor of each of `count` starting amounts A[j], into W[j]: the same steps, checked
// as they go, under one look at the floating-point status for them all.
void WithdrawalsFor(const WithdrawalTerms& terms, const double* A, double* W, std::size_t count);

// Question 2: A from W, r, i and N (rounded to whole years).
void SolveStartingAmount(TDrawdownCase& c);
