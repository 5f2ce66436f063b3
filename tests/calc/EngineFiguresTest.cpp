// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's figures pinned to the bit: each question worked out for a few cases, the whole
// record compared with ==. The expected values come from engine_reference.py beside this file,
// which replays the steps in 64-bit-significand arithmetic with mpmath, rounding to double
// where the engine stores, and checks each answer against an independent route (closed forms
// at 200 bits, an exact rational year-by-year simulation, a 200-bit root); rerun it to change
// a row.

#include "calc/RateSolver.h"
#include "calc/Solvers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct PinnedCase {
    const char* label;
    int question;
    double A, W, R, I, N; // as typed; the sought quantity's field is 0
    struct {
        double A, W, ReturnFactor, InflationFactor, N, R;
    } expected;
};

// The record as the Calculate command leaves it: the factors its question needs, then its
// solver.
TDrawdownCase Calculated(const PinnedCase& k) {
    TDrawdownCase c;
    c.Question = static_cast<TQuestion>(k.question);
    c.A = k.A;
    c.W = k.W;
    c.R = k.R;
    c.I = k.I;
    c.N = k.N;
    if (c.Question != qAWIN)
        SetReturnFactor(c);
    SetInflationFactor(c);
    switch (c.Question) {
    case qAWRI:
        SolveYears(c, [] {});
        break;
    case qARIN:
        SolveWithdrawal(c);
        break;
    case qWRIN:
        SolveStartingAmount(c);
        break;
    case qAWIN:
        EXPECT_TRUE(SolveReturnFactor(c)) << k.label;
        break;
    }
    return c;
}

// clang-format off
const PinnedCase pinnedCases[] = {
    {"years, worked case", 0, 1000000, 50000, 6, 3, 0,
     {0x1.e848000000000p+19, 0x1.86a0000000000p+15, 0x1.0f5c28f5c28f6p+0, 0x1.07ae147ae147bp+0, 0x1.e000000000000p+4, 0x1.8000000000000p+2}},
    {"years, negative rate", 0, 400000, 45000, -20, -10, 0,
     {0x1.86a0000000000p+18, 0x1.5f90000000000p+15, 0x1.999999999999ap-1, 0x1.ccccccccccccdp-1, 0x1.c000000000000p+2, -0x1.4000000000000p+4}},
    {"years, cap", 0, 1000, 1, 0, 0, 0,
     {0x1.f400000000000p+9, 0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x1.f400000000000p+9, 0x0.0p+0}},
    {"withdrawal, worked case", 1, 1000000, 0, 6, 3, 30,
     {0x1.e848000000000p+19, 0x1.7ef20871dc7f5p+15, 0x1.0f5c28f5c28f6p+0, 0x1.07ae147ae147bp+0, 0x1.e000000000000p+4, 0x1.8000000000000p+2}},
    {"withdrawal, long horizon", 1, 2500000, 0, 4.25, 2.75, 45,
     {0x1.312d000000000p+21, 0x1.2549cb0abc7e3p+16, 0x1.0ae147ae147aep+0, 0x1.070a3d70a3d71p+0, 0x1.6800000000000p+5, 0x1.1000000000000p+2}},
    {"withdrawal, negative rate", 1, 750000, 0, -3.5, 1.5, 20,
     {0x1.6e36000000000p+19, 0x1.5baab738e588ep+14, 0x1.ee147ae147ae1p-1, 0x1.03d70a3d70a3dp+0, 0x1.4000000000000p+4, -0x1.c000000000000p+1}},
    {"withdrawal, cent set by the extended format", 1, 1000005090.33, 0, 8.5, 5.75, 37,
     {0x1.dcd6ef12a3d71p+29, 0x1.3b5823c1eb853p+25, 0x1.15c28f5c28f5cp+0, 0x1.0eb851eb851ecp+0, 0x1.2800000000000p+5, 0x1.1000000000000p+3}},
    {"starting amount, worked case", 2, 0, 50000, 6, 3, 30,
     {0x1.f212bd8e8a17ep+19, 0x1.86a0000000000p+15, 0x1.0f5c28f5c28f6p+0, 0x1.07ae147ae147bp+0, 0x1.e000000000000p+4, 0x1.8000000000000p+2}},
    {"starting amount, long horizon", 2, 0, 36500, 5.5, 2.5, 40,
     {0x1.ad1347a163da8p+19, 0x1.1d28000000000p+15, 0x1.0e147ae147ae1p+0, 0x1.0666666666666p+0, 0x1.4000000000000p+5, 0x1.6000000000000p+2}},
    // Newton, last step 1.2e-06
    {"rate, worked case", 3, 1000000, 50000, 0, 3, 30,
     {0x1.e848000000000p+19, 0x1.86a0000000000p+15, 0x1.0fcc3bf3c92aap+0, 0x1.07ae147ae147bp+0, 0x1.e000000000000p+4, 0x1.8af1dacea529ap+2}},
    // Newton, last step 1.6e-05
    {"rate, negative", 3, 100000, 5000, 0, 0, 10,
     {0x1.86a0000000000p+16, 0x1.3880000000000p+12, 0x1.be6a730c05e46p-1, 0x1.0000000000000p+0, 0x1.4000000000000p+3, -0x1.99e6b0f4db2cap+3}},
    // Newton, last step 7.3e-07
    {"rate, twenty years", 3, 1500000, 90000, 0, 2.5, 20,
     {0x1.6e36000000000p+20, 0x1.5f90000000000p+16, 0x1.0bab5edb07f05p+0, 0x1.0666666666666p+0, 0x1.4000000000000p+4, 0x1.23bc4363c677dp+2}},
    // guard on step 1 from 0.6931, bracketed
    {"rate, guard trips late", 3, 400000, 36000, 0, 6, 200,
     {0x1.86a0000000000p+18, 0x1.1940000000000p+15, 0x1.2a32a3270409dp+0, 0x1.0f5c28f5c28f6p+0, 0x1.9000000000000p+7, 0x1.07bc7bb3d93d5p+4}},
    // guard on step 1 from 0.0953, bracketed
    {"rate, guard trips at once", 3, 1000000, 45000, 0, 3, 960,
     {0x1.e848000000000p+19, 0x1.5f90000000000p+15, 0x1.141ace688b648p+0, 0x1.07ae147ae147bp+0, 0x1.e000000000000p+9, 0x1.f69e28359cd08p+2}},
};
// clang-format on

// Both sides in hex as well, the form the table is written in.
std::string Bits(double expected, double actual) {
    std::ostringstream out;
    out << std::hexfloat << "expected " << expected << ", got " << actual;
    return out.str();
}

TEST(EngineFigures, EveryFieldOfTheRecordToTheBit) {
    for (const auto& k : pinnedCases) {
        const TDrawdownCase c = Calculated(k);
        const auto& e = k.expected;
        EXPECT_EQ(c.A, e.A) << k.label << ": A " << Bits(e.A, c.A);
        EXPECT_EQ(c.W, e.W) << k.label << ": W " << Bits(e.W, c.W);
        EXPECT_EQ(c.ReturnFactor, e.ReturnFactor)
            << k.label << ": r " << Bits(e.ReturnFactor, c.ReturnFactor);
        EXPECT_EQ(c.InflationFactor, e.InflationFactor)
            << k.label << ": i " << Bits(e.InflationFactor, c.InflationFactor);
        EXPECT_EQ(c.N, e.N) << k.label << ": N " << Bits(e.N, c.N);
        EXPECT_EQ(c.R, e.R) << k.label << ": R " << Bits(e.R, c.R);
        EXPECT_EQ(c.I, k.I) << k.label;
    }
}

} // namespace
