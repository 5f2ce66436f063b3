// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/PathStream.h"

#include "stress/FlagBits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <type_traits>

namespace stress {

namespace {

// A quotient not yet divided, so that the block can divide once whichever branch it keeps.
struct Ratio {
    double num;
    double den;
};

// Horner's rule for `Side` polynomials at once: each starts at the first coefficient (of the
// highest power) and becomes p * r + c for each of the next, each step for all of them before
// the next, so that no long chain waits on the one before it. With Side = 1 it is the
// polynomial as written.
template <std::size_t Side, std::size_t Terms>
[[gnu::always_inline]] inline void Horner(const double (&c)[Terms], const double* r, double* p) {
    for (std::size_t j = 0; j < Side; ++j)
        p[j] = c[0];
#pragma GCC unroll 16
    for (std::size_t step = 1; step < Terms; ++step)
        for (std::size_t j = 0; j < Side; ++j)
            p[j] = p[j] * r[j] + c[step];
}

// `count` values in sides of `Side`, the rest one by one: `each(side, i)` with side an
// std::integral_constant of the values it takes from i on.
template <std::size_t Side, typename Each>
[[gnu::always_inline]] inline void InSides(std::size_t count, Each each) {
    std::size_t i = 0;
    for (; i + Side <= count; i += Side)
        each(std::integral_constant<std::size_t, Side>{}, i);
    for (; i < count; ++i)
        each(std::integral_constant<std::size_t, 1>{}, i);
}

// The central branch, for |q| <= 0.425 (q = u - 1/2): q * num / den, num and den of degree 7
// in r = 0.180625 - q^2.
constexpr double CentralNum[] = {2.5090809287301226727e+3, 3.3430575583588128105e+4,
                                 6.7265770927008700853e+4, 4.5921953931549871457e+4,
                                 1.3731693765509461125e+4, 1.9715909503065514427e+3,
                                 1.3314166789178437745e+2, 3.3871328727963666080e+0};
constexpr double CentralDen[] = {5.2264952788528545610e+3, 2.8729085735721942674e+4,
                                 3.9307895800092710610e+4, 2.1213794301586595867e+4,
                                 5.3941960214247511077e+3, 6.8718700749205790830e+2,
                                 4.2313330701600911252e+1, 1.0};

template <std::size_t Side>
[[gnu::always_inline]] inline void CentralRatios(const double* q, double* num, double* den) {
    double r[Side];
    for (std::size_t j = 0; j < Side; ++j)
        r[j] = 0.180625 - q[j] * q[j];
    Horner<Side>(CentralNum, r, num);
    Horner<Side>(CentralDen, r, den);
    for (std::size_t j = 0; j < Side; ++j)
        num[j] = q[j] * num[j];
}

inline double CentralQuantile(double q) {
    Ratio c;
    CentralRatios<1>(&q, &c.num, &c.den);
    return c.num / c.den;
}

// ln x for a positive x below 1, made of additions, multiplications, one division and bit
// operations, so that it rounds the same everywhere (the C library's log may take another
// route on another processor) and the compiler can work on several at once. x = 2^e * m with
// m from sqrt(1/2) to sqrt(2); ln m = 2 atanh(f / (2 + f)), f = m - 1 (exact), by its series
// to the 21st power, whose remainder is below 1e-18 there: 2t + 2t * z * p with t = f / (2 + f),
// z = t^2 and p = 1/3 + z/5 + ... + z^9/21, the small part added last.
constexpr double LogSeries[] = {1.0 / 21, 1.0 / 19, 1.0 / 17, 1.0 / 15, 1.0 / 13,
                                1.0 / 11, 1.0 / 9,  1.0 / 7,  1.0 / 5,  1.0 / 3};

template <std::size_t Side>
[[gnu::always_inline]] inline void LogsOf(const double* in, double* out) {
    constexpr double Ln2Hi = 6.93147180369123816490e-01; // e * Ln2Hi is exact
    constexpr double Ln2Lo = 1.90821492927058770002e-10;
    double e[Side], t[Side], z[Side], p[Side];
    for (std::size_t j = 0; j < Side; ++j) {
        // A subnormal x is first made normal.
        const bool subnormal = in[j] < 0x1p-1022;
        const double x = Pick(subnormal, in[j] * 0x1p54, in[j]);
        const double shift = Pick(subnormal, 54.0, 0.0);
        const auto bits = std::bit_cast<std::uint64_t>(x);
        // The exponent field as a double, exactly: 2^52 plus it, less 2^52 and the bias.
        const double exponent =
            std::bit_cast<double>((bits >> 52) | 0x4330000000000000ull) - (0x1p52 + 1023.0);
        double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
        const bool above = m > 1.41421356237309504880;
        m = Pick(above, m * 0.5, m);
        e[j] = Pick(above, exponent + 1.0, exponent) - shift;
        const double f = m - 1.0;
        t[j] = f / (2.0 + f);
        z[j] = t[j] * t[j];
    }
    Horner<Side>(LogSeries, z, p);
    for (std::size_t j = 0; j < Side; ++j) {
        const double lnM = 2.0 * t[j] + 2.0 * t[j] * (z[j] * p[j]);
        out[j] = e[j] * Ln2Hi + (lnM + e[j] * Ln2Lo);
    }
}

inline double LogOf(double x) {
    double log;
    LogsOf<1>(&x, &log);
    return log;
}

// The tails' first branch (r <= 5), for r = sqrt(-ln x), x the smaller of u and 1 - u: num and
// den of degree 7 in r - 1.6.
constexpr double NearTailNum[] = {7.74545014278341407640e-4, 2.27238449892691845833e-2,
                                  2.41780725177450611770e-1, 1.27045825245236838258e+0,
                                  3.64784832476320460504e+0, 5.76949722146069140550e+0,
                                  4.63033784615654529590e+0, 1.42343711074968357734e+0};
constexpr double NearTailDen[] = {1.05075007164441684324e-9, 5.47593808499534494600e-4,
                                  1.51986665636164571966e-2, 1.48103976427480074590e-1,
                                  6.89767334985100004550e-1, 1.67638483018380384940e+0,
                                  2.05319162663775882187e+0, 1.0};

template <std::size_t Side>
[[gnu::always_inline]] inline void NearTailRatios(const double* r, double* num, double* den) {
    double shifted[Side];
    for (std::size_t j = 0; j < Side; ++j)
        shifted[j] = r[j] - 1.6;
    Horner<Side>(NearTailNum, shifted, num);
    Horner<Side>(NearTailDen, shifted, den);
}

inline double NearTail(double r) {
    Ratio t;
    NearTailRatios<1>(&r, &t.num, &t.den);
    return t.num / t.den;
}

// The far tails (r > 5: x below about 1.4e-11).
inline double FarTail(double r) {
    {
        r -= 5.0;
        const double num = (((((((2.01033439929228813265e-7 * r + 2.71155556874348757815e-5) * r +
                                 1.24266094738807843860e-3) *
                                    r +
                                2.65321895265761230930e-2) *
                                   r +
                               2.96560571828504891230e-1) *
                                  r +
                              1.78482653991729133580e+0) *
                                 r +
                             5.46378491116411436990e+0) *
                                r +
                            6.65790464350110377720e+0);
        const double den = (((((((2.04426310338993978564e-15 * r + 1.42151175831644588870e-7) * r +
                                 1.84631831751005468180e-5) *
                                    r +
                                7.86869131145613259100e-4) *
                                   r +
                               1.48753612908506148525e-2) *
                                  r +
                              1.36929880922735805310e-1) *
                                 r +
                             5.99832206555887937690e-1) *
                                r +
                            1.0);
        return num / den;
    }
}

// The tails, for |q| > 0.425.
double TailQuantile(double u, double q) {
    const double r = std::sqrt(-LogOf(q < 0 ? u : 1.0 - u));
    const double value = r <= 5.0 ? NearTail(r) : FarTail(r);
    return q < 0 ? -value : value;
}

} // namespace

double NormalQuantile(double u) {
    const double q = u - 0.5;
    return std::fabs(q) <= 0.425 ? CentralQuantile(q) : TailQuantile(u, q);
}

namespace {

constexpr double InvLn2 = 1.44269504088896338700e+00;
constexpr double Ln2Hi = 6.93147180369123816490e-01; // k * Ln2Hi is exact
constexpr double Ln2Lo = 1.90821492927058770002e-10;
constexpr double Shifter = 0x1.8p52; // adding it rounds to a whole number, in the low bits
// 1/13!, 1/12!, ..., 1/2!, 1, 1: Taylor's polynomial of degree 13 by Horner's rule.
constexpr double Taylor[] = {1.0 / 6227020800.0,
                             1.0 / 479001600.0,
                             1.0 / 39916800.0,
                             1.0 / 3628800.0,
                             1.0 / 362880.0,
                             1.0 / 40320.0,
                             1.0 / 5040.0,
                             1.0 / 720.0,
                             1.0 / 120.0,
                             1.0 / 24.0,
                             1.0 / 6.0,
                             0.5,
                             1.0,
                             1.0};

inline double ExpOf(double x) {
    const double t = x * InvLn2 + Shifter;
    const double kd = t - Shifter;
    const double r = (x - kd * Ln2Hi) - kd * Ln2Lo;
    double p = Taylor[0];
    for (std::size_t j = 1; j < std::size(Taylor); ++j)
        p = p * r + Taylor[j];
    // The low bits of t hold k; k + 1023 is the exponent of 2^k.
    const std::uint64_t scale = (std::bit_cast<std::uint64_t>(t) + 1023u) << 52;
    return p * std::bit_cast<double>(scale);
}

// e^x of `count` values, the same operations as ExpOf, several at a time: 32 side by side,
// each step of the polynomial for all of them before the next, so that no long chain waits on
// the one before it.
[[gnu::always_inline]] inline void ExpOfEach(double mu, double s, const double* z, double* out,
                                             std::size_t count) {
    constexpr std::size_t Side = 32;
    std::size_t i = 0;
    for (; i + Side <= count; i += Side) {
        double t[Side], r[Side], p[Side];
        for (std::size_t j = 0; j < Side; ++j) {
            const double x = mu + s * z[i + j];
            t[j] = x * InvLn2 + Shifter;
            const double kd = t[j] - Shifter;
            r[j] = (x - kd * Ln2Hi) - kd * Ln2Lo;
            p[j] = Taylor[0];
        }
#pragma GCC unroll 13
        for (std::size_t step = 1; step < std::size(Taylor); ++step)
            for (std::size_t j = 0; j < Side; ++j)
                p[j] = p[j] * r[j] + Taylor[step];
        for (std::size_t j = 0; j < Side; ++j) {
            const std::uint64_t scale = (std::bit_cast<std::uint64_t>(t[j]) + 1023u) << 52;
            out[i + j] = p[j] * std::bit_cast<double>(scale);
        }
    }
    for (; i < count; ++i)
        out[i] = ExpOf(mu + s * z[i]);
}

} // namespace

// Cloned for the wider vector units: every operation is an IEEE addition, multiplication,
// division or square root of doubles (never fused), or an integer or bit operation, so each
// clone gives the very same bits as the plain one, only several paths at a time.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
GrowthFactors(const std::uint64_t* starts, std::uint64_t k, int years, double mu, double s,
              std::size_t count, double* factors) {
    // Passes over the block's years, each several numbers at a time: the uniforms; the central
    // branch of the quantile for all of them; the tails (about 15 %) picked out by their bits,
    // worked out together and put back; the exponentials. The years side by side give each
    // pass enough numbers to keep the vector units busy. Only the far tails (r > 5, a number
    // in about 36 billion) are worked out again one by one.
    constexpr std::size_t Most = FactorYears * FactorBlock;
    // Values side by side in each pass: four vectors' worth of the widest vector units.
    constexpr std::size_t Side = 32;
    const std::size_t n = static_cast<std::size_t>(years) * count;
    double u[Most];
    for (std::size_t y = 0; y < static_cast<std::size_t>(years); ++y) {
        const std::uint64_t step = (k + y) * Golden;
        double* const row = u + y * count;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t x = Mix64(starts[i] + step);
            // Uniform(x): x / 2^12 is below 2^52, so 2^52 plus it is a double with it as
            // fraction.
            const double whole = std::bit_cast<double>((x >> 12) | 0x4330000000000000ull) - 0x1p52;
            row[i] = (whole + 0.5) * 0x1.0p-52;
        }
    }
    double z[Most];
    InSides<Side>(n, [&](auto side, std::size_t i) {
        constexpr std::size_t S = decltype(side)::value;
        double q[S], num[S], den[S];
        for (std::size_t j = 0; j < S; ++j)
            q[j] = u[i + j] - 0.5;
        CentralRatios<S>(q, num, den);
        for (std::size_t j = 0; j < S; ++j)
            z[i + j] = num[j] / den[j];
    });
    std::uint8_t tail[Most];
    for (std::size_t i = 0; i < n; ++i)
        tail[i] = std::fabs(u[i] - 0.5) > 0.425 ? 1 : 0;
    std::fill(tail + n, tail + (n + 63) / 64 * 64, std::uint8_t(0));
    std::uint64_t words[Most / 64];
    FlagWords(tail, n, words);
    std::uint16_t at[Most];
    double x[Most];
    std::size_t tails = 0;
    ForEachFlagged(words, n, [&](std::size_t i) {
        at[tails] = static_cast<std::uint16_t>(i);
        x[tails++] = u[i] - 0.5;
    });
    std::uint64_t far = 0;
    double v[Most];
    InSides<Side>(tails, [&](auto side, std::size_t i) {
        constexpr std::size_t S = decltype(side)::value;
        double smaller[S], r[S], num[S], den[S];
        for (std::size_t j = 0; j < S; ++j)
            smaller[j] = 0.5 - std::fabs(x[i + j]);
        LogsOf<S>(smaller, r);
        for (std::size_t j = 0; j < S; ++j) {
            r[j] = std::sqrt(-r[j]);
            far += static_cast<std::uint64_t>(r[j] > 5.0);
        }
        NearTailRatios<S>(r, num, den);
        for (std::size_t j = 0; j < S; ++j)
            v[i + j] = Pick(x[i + j] < 0, -num[j], num[j]) / den[j];
    });
    for (std::size_t j = 0; j < tails; ++j)
        z[at[j]] = v[j];
    if (far != 0)
        for (std::size_t j = 0; j < tails; ++j)
            z[at[j]] = NormalQuantile(u[at[j]]);
    for (std::size_t y = 0; y < static_cast<std::size_t>(years); ++y)
        ExpOfEach(mu, s, z + y * count, factors + y * FactorBlock, count);
}

double Exp(double x) {
    return ExpOf(x);
}

void PathStarts(std::uint64_t seed, std::uint64_t firstPath, std::size_t count,
                std::uint64_t* starts) {
    const std::uint64_t seedStart = Mix64(seed);
    for (std::size_t i = 0; i < count; ++i)
        starts[i] = Mix64(seedStart + firstPath + i);
}

} // namespace stress
