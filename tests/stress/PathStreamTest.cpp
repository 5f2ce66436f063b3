// SPDX-License-Identifier: GPL-3.0-or-later
// The paths' random numbers: pinned values of the fixed generator, the normal quantile, the
// program's own exp, the block of growth factors and their distribution.

#include "stress/PathStream.h"
#include "stress/StressModel.h"

#include "calc/Solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace stress;

namespace {

// The first normal numbers of seed 1, as the generator gave them when it was fixed: a change
// to the streams, the uniforms or the quantile changes every figure of every run, and shows
// here first. Path 13's second year is in the quantile's tail branch.
TEST(PathStream, FirstNormalsOfSeedOneArePinned) {
    const struct {
        std::uint64_t path;
        double z[5];
    } pinned[] = {
        {0,
         {-0x1.4fea2cdf25afbp-1, -0x1.59e4e64b259adp+0, -0x1.1a979b2570a6fp-1, 0x1.55d9c3bfe37fp-3,
          0x1.ffee8c8fe993fp-2}},
        {7777,
         {-0x1.94abc127414f6p-1, 0x1.92fafd40454a4p-3, 0x1.27335eb97732p-1, -0x1.8d9f26e03b745p-3,
          0x1.e4f627fe943p-5}},
    };
    for (const auto& p : pinned)
        for (std::uint64_t k = 1; k <= 5; ++k)
            EXPECT_EQ(PathNormal(1, p.path, k), p.z[k - 1]) << "path " << p.path << ", year " << k;
    EXPECT_EQ(PathNormal(1, 13, 2), 0x1.039ccba794423p+1);
}

// Phi^-1 inverts the normal distribution function to about the last digit.
TEST(PathStream, NormalQuantileInvertsTheNormalDistribution) {
    for (double u : {1e-300, 1e-20, 1e-6, 0.001, 0.02, 0.075, 0.3, 0.5, 0.6, 0.925, 0.975, 0.999}) {
        const double z = NormalQuantile(u);
        const double phi = 0.5 * std::erfc(-z / std::sqrt(2.0));
        EXPECT_NEAR(phi / u, 1.0, 1e-12) << u;
    }
    EXPECT_EQ(NormalQuantile(0.5), 0.0);
    EXPECT_EQ(NormalQuantile(0.25), -NormalQuantile(0.75));
}

TEST(PathStream, NumbersDependOnSeedPathAndYearOnly) {
    EXPECT_EQ(PathNormal(1, 0, 1), PathNormal(1, 0, 1));
    EXPECT_NE(PathNormal(1, 0, 1), PathNormal(1, 0, 2));
    EXPECT_NE(PathNormal(1, 0, 1), PathNormal(1, 1, 1));
    EXPECT_NE(PathNormal(1, 0, 1), PathNormal(2, 0, 1));
    // SplitMix64's first output for state 0 advanced once, a published value.
    EXPECT_EQ(StreamNumber(0, 1), 0xE220A8397B1DCDAFull);
    EXPECT_GT(Uniform(0), 0.0);
    EXPECT_LT(Uniform(~0ull), 1.0);
}

// The program's own exp agrees with the library's to two units in the last place.
TEST(PathStream, ExpIsAccurate) {
    for (double x = -30; x <= 30; x += 0.001953125 * 3.1) {
        const double mine = Exp(x);
        const double theirs = std::exp(x);
        EXPECT_LE(std::fabs(mine - theirs), 2 * (std::nextafter(theirs, INFINITY) - theirs)) << x;
    }
    EXPECT_EQ(Exp(0), 1.0);
}

// A block of factors, of one year or several and of a whole block of paths or part of one, is
// the factors of its paths one by one, year by year.
TEST(PathStream, BlockOfFactorsIsEachPathsFactor) {
    const Lognormal model(1.06, 15);
    const struct {
        std::size_t count;
        int years;
    } cases[] = {{FactorBlock, 1}, {FactorBlock, FactorYears}, {37, 3}, {160, FactorYears}, {1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " paths, " << c.years << " years");
        std::uint64_t starts[FactorBlock];
        PathStarts(42, 1000, c.count, starts);
        std::vector<double> block(FactorYears * FactorBlock);
        GrowthFactors(starts, 7, c.years, model.mu, model.s, c.count, block.data());
        for (int y = 0; y < c.years; ++y)
            for (std::size_t i = 0; i < c.count; ++i)
                ASSERT_EQ(block[std::size_t(y) * FactorBlock + i],
                          model.Factor(PathNormal(42, 1000 + i, 7 + std::uint64_t(y))))
                    << "path " << i << ", year " << y;
    }
}

// Over a million draws the growth factor's sample mean and standard deviation are within three
// standard errors of 1 + R/100 and sigma/100.
TEST(PathStream, LognormalFactorsHaveTheGivenMeanAndDeviation) {
    const struct { double R, sigma; } cases[] = {{5, 12}, {0, 30}, {-20, 20}, {8, 2}};
    constexpr int n = 1000000;
    for (const auto& k : cases) {
        const double r = GrowthFactor(k.R);
        const Lognormal model(r, k.sigma);
        std::vector<double> g(n);
        double sum = 0;
        for (int j = 0; j < n; ++j)
            sum += g[std::size_t(j)] = model.Factor(PathNormal(9, std::uint64_t(j), 1 + j % 7));
        const double mean = sum / n;
        double m2 = 0, m4 = 0;
        for (double x : g) {
            const double d = (x - mean) * (x - mean);
            m2 += d;
            m4 += d * d;
        }
        m2 /= n;
        m4 /= n;
        const double sd = std::sqrt(m2);
        const double sdError = std::sqrt((m4 - m2 * m2) / (4 * m2 * n));
        EXPECT_NEAR(mean, r, 3 * sd / std::sqrt(double(n))) << k.R << " " << k.sigma;
        EXPECT_NEAR(sd, k.sigma / 100, 3 * sdError) << k.R << " " << k.sigma;
    }
}

} // namespace
