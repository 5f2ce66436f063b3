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
    std::vector<std::int32_t> years;
    std::vector<std::uint32_t> bucket;

    explicit Block(std::size_t n)
        : balance(n), factor(n), product(n, 1.0), owed(n, 1.0), years(n, 0), bucket(n) {}

    stress::BlockPaths Paths() {
        return {balance.size(), factor.data(), balance.data(), years.data(),
                product.data(), owed.data(),   bucket.data()};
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
        EXPECT_EQ(block.bucket[i], stress::BucketOf(b));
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

} // namespace
