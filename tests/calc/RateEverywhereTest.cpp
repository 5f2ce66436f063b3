// Question 3 answers wherever a rate exists: every horizon the program accepts, checked against
// a root found another way (bisection on r itself, in extended precision, over the plain sum).

#include "calc/RateSolver.h"

#include "tests/common/SampleCases.h"

#include <gtest/gtest.h>

#include <cmath>

using samples::Given;

namespace {

// The true R for A, W, i and n: A/W = sum(j = 0 .. n-1) (i/r)^j, the sum falling as r grows.
long double TrueRate(long double A, long double W, long double i, int n) {
    const long double ratio = A / W;
    auto sumAt = [&](long double r) {
        const long double q = i / r;
        long double sum = 1;
        for (int j = 1; j < n; ++j)
            sum = sum * q + 1;
        return sum;
    };
    // At r = i / (A/W) the sum is above A/W (its first two terms already are); at r = 100 i it
    // is below 1 / 0.99, so below any ratio of the grid.
    long double low = i / ratio;
    long double high = 100 * i;
    for (int step = 0; step < 200 && low < high; ++step) {
        const long double mid = (low + high) / 2;
        if (mid <= low || mid >= high)
            break;
        (sumAt(mid) > ratio ? low : high) = mid;
    }
    return ((low + high) / 2 - 1) * 100;
}

// R as the report prints it, two decimals with halves away from zero, in hundredths.
long long Hundredths(long double R) {
    return std::llround(R * 100);
}

TEST(FindRate, EveryHorizonOfARealisticGridGetsTheTrueRateToTheHundredth) {
    const struct {
        double A, W;
    } amounts[] = {{1000000, 30000}, {2500000, 150000}, {400000, 36000}};
    const double inflations[] = {0, 3, 6};
    int compared = 0;
    for (const auto& k : amounts) {
        for (double I : inflations) {
            const TDrawdownCase c = Given(k.A, k.W, 0, I);
            for (std::int32_t n = 2; n <= 999; ++n) {
                const long double trueR = TrueRate(c.A, c.W, c.InflationFactor, n);
                const double r = FindRate(c, n);
                ASSERT_GT(r, RateSolverFailed)
                    << "A " << k.A << " W " << k.W << " I " << I << " n " << n;
                const double R = static_cast<double>((static_cast<long double>(r) - 1) * 100);
                // Too close to a rounding boundary to tell the printed hundredth.
                const long double fromBoundary =
                    std::fabs(trueR * 100 - std::floor(trueR * 100) - 0.5L) / 100;
                if (fromBoundary < 1e-9L)
                    continue;
                ++compared;
                EXPECT_EQ(Hundredths(R), Hundredths(trueR))
                    << "A " << k.A << " W " << k.W << " I " << I << " n " << n << " R " << R
                    << " true " << static_cast<double>(trueR);
            }
        }
    }
    EXPECT_GT(compared, 8900);
}

} // namespace
