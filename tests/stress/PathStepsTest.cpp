// SPDX-License-Identifier: GPL-3.0-or-later
// A block of paths' year, worked out several at a time in double precision, against the same
// steps one at a time in extended precision: the same bits, also where rounding twice (to 64
// bits, then to 53) gives another double than rounding once.

#include "stress/PathSteps.h"
#include "stress/PathStream.h"

#include "calc/Extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using stress::FactorBlock;

struct Block {
    std::vector<double> balance, factor, product, owed;
    std::vector<std::int32_t> years, shift;
    std::vector<double> shown;

    explicit Block(std::size_t n)
        : balance(n), factor(n), product(n, 1.0), owed(n, 1.0), years(n, 0), shift(n, 0), shown(n) {
    }

    stress::BlockPaths Paths() {
        return {balance.size(), factor.data(), balance.data(), years.data(),
                product.data(), owed.data(),   shift.data(),   shown.data()};
    }
};

// Runs year 1 of the block and checks every path against the one-at-a-time steps.
void ExpectSameAsOneAtATime(Block block, double withdrawal) {
    const std::vector<double> start = block.balance;
    stress::StepBlock({1, withdrawal, 1.03, true}, block.Paths());
    for (std::size_t i = 0; i < start.size(); ++i) {
        const double a = stress::AfterWithdrawal(start[i], withdrawal);
        const double b = stress::AfterGrowth(a, block.factor[i]);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(block.balance[i]), std::bit_cast<std::uint64_t>(b))
            << std::hexfloat << start[i] << " - " << withdrawal << ", * " << block.factor[i];
        EXPECT_EQ(block.years[i], a >= 0 ? 1 : 0);
        // Shown in the bands as 0 once the path has run out.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(block.shown[i]),
                  std::bit_cast<std::uint64_t>(b > 0 ? b : 0.0));
    }
}

// 2^20 + 2^-32 less (2^-33 - 2^-85): just above the midpoint below 2^20 + 2^-32, so rounding
// once gives 2^20 + 2^-32 and rounding to 64 bits first lands on the midpoint, which then goes
// to the even 2^20.
TEST(PathSteps, DifferenceOnTheMidpointRoundsTwiceAsInExtendedPrecision) {
    const double b = 0x1p20 + 0x1p-32;
    const double w = 0x1p-33 - 0x1p-85;
    ASSERT_NE(b - w, static_cast<double>(Extended(b) - w)); // the case is a real one
    Block block(3);
    block.balance = {b, -b, 1000000};
    block.factor = {1, 1, 1.0000000000000002};
    ExpectSameAsOneAtATime(block, w);
}

// A million random steps over amounts from cents to billions, either sign, and returns from
// -50 % to +50 %: among them hundreds whose extended rounding differs from a single one.
TEST(PathSteps, RandomStepsAreTheExtendedPrecisionOnes) {
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> exponent(-2, 10);
    std::uniform_real_distribution<double> growth(0.5, 1.5);
    int twice = 0;
    for (int round = 0; round < 4000; ++round) {
        Block block(FactorBlock);
        const double w = std::pow(10.0, exponent(random));
        for (std::size_t i = 0; i < FactorBlock; ++i) {
            const double sign = (random() & 1) != 0 ? -1.0 : 1.0;
            block.balance[i] = sign * std::pow(10.0, exponent(random));
            block.factor[i] = growth(random);
            const double a = static_cast<double>(Extended(block.balance[i]) - w);
            if (a != block.balance[i] - w ||
                static_cast<double>(Extended(a) * block.factor[i]) != a * block.factor[i])
                ++twice;
        }
        ExpectSameAsOneAtATime(block, w);
        if (testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_GT(twice, 100);
}

// Zero, amounts banded to zero, infinities and NaN go the one-at-a-time way too.
TEST(PathSteps, EdgeAmountsAreTheExtendedPrecisionOnes) {
    Block block(9);
    block.balance = {0, 0.0015, 100.0005, 1e300, -1e300, INFINITY, 1e-310, 5e-324, NAN};
    block.factor = {1.1, 1, 0.99999, 1e10, 1e10, 1, 1, 2, 1};
    ExpectSameAsOneAtATime(block, 100);
}

// P and Q over 700 years of factors far from 1, one at a time and a block at a time: their
// quotient, the only use of them, is that of the same sums in extended precision (whose range
// holds them), though P and Q themselves pass the largest double or the smallest.
TEST(PathSteps, PAndQKeepTheirQuotientBeyondTheDoubles) {
    const struct {
        std::vector<double> factors;
        double inflation;
    } cases[] = {{{3, 1e6, 1.5, 1.0000001}, 1.03}, {{1e-5, 0.25, 0.5}, 1e-6}};
    for (const auto& c : cases) {
        const std::size_t n = c.factors.size();
        Block block(n);
        block.factor = c.factors;
        std::vector<double> product(n, 1.0), owed(n, 1.0);
        std::vector<std::int32_t> shift(n, 0);
        std::vector<long double> P(n, 1.0L), Q(n, 1.0L);
        double index = 1;
        for (int k = 1; k < 700; ++k) {
            index = static_cast<double>(Extended(index) * c.inflation);
            stress::StepBlock({k, 0, index, true}, block.Paths());
            for (std::size_t i = 0; i < n; ++i) {
                stress::Compound(product[i], owed[i], shift[i], c.factors[i], index);
                P[i] *= c.factors[i];
                Q[i] = Q[i] * c.factors[i] + index;
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            const long double exact = P[i] / Q[i];
            EXPECT_NEAR(block.product[i] / block.owed[i] / exact, 1.0, 1e-12) << c.factors[i];
            EXPECT_EQ(product[i], block.product[i]) << c.factors[i];
            EXPECT_EQ(owed[i], block.owed[i]) << c.factors[i];
        }
        // The case is a real one: the plain sums leave the doubles.
        EXPECT_TRUE(Q[0] > 0x1p1024L || P[0] < 0x1p-1074L);
    }
}
} // namespace
