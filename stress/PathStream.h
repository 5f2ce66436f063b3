#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The random numbers of the stress test, fixed by the program itself so that a seed gives the
// same figures on every machine, in every run and for any number of threads.
//
// Path j (counted from 0) of seed K has a SplitMix64 stream of its own, started from
//     s_j = mix64(mix64(K) + j)
// whose k-th number (k = 1, 2, ...) is
//     x_jk = mix64(s_j + k * 0x9E3779B97F4A7C15)      (arithmetic modulo 2^64)
// mix64 being SplitMix64's finaliser:
//     z ^= z >> 30; z *= 0xBF58476D1CE4E5B9; z ^= z >> 27; z *= 0x94D049BB133111EB; z ^= z >> 31.
// The number of year k of path j depends on K, j and k alone, never on which thread draws it
// or in what order.
//
// A number becomes a uniform u = (floor(x / 2^12) + 1/2) / 2^52, strictly between 0 and 1
// (with 53 bits the largest would round up to 1),
// and u a standard normal Z = Phi^-1(u) by Wichura's algorithm AS 241 (PPND16, accurate to
// about 1e-16), evaluated in double precision exactly as written in PathStream.cpp, with the
// program's own natural logarithm in the tails.
//
// The lognormal growth factor exp(mu + s * Z) uses the program's own exp (Exp below), made of
// additions, multiplications and bit operations only, so it rounds the same everywhere and
// the compiler can work on several paths at once.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace stress {

inline constexpr std::uint64_t Golden = 0x9E3779B97F4A7C15ull;

constexpr std::uint64_t Mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The start of path `path`'s stream for `seed`.
constexpr std::uint64_t PathStart(std::uint64_t seed, std::uint64_t path) {
    return Mix64(Mix64(seed) + path);
}

// The k-th number of the stream that starts at `start`, k from 1.
constexpr std::uint64_t StreamNumber(std::uint64_t start, std::uint64_t k) {
    return Mix64(start + k * Golden);
}

// A 64-bit number as a uniform strictly between 0 and 1.
constexpr double Uniform(std::uint64_t x) {
    return (static_cast<double>(x >> 12) + 0.5) * 0x1.0p-52;
}

// a where `pick`, else b: with bit operations, so the compiler keeps it without a branch.
inline double Pick(bool pick, double a, double b) {
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(pick);
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) |
                                 (std::bit_cast<std::uint64_t>(b) & ~mask));
}

// The standard normal quantile Phi^-1(u) for u strictly between 0 and 1.
double NormalQuantile(double u);

// e^x for |x| <= 700, within two units in the last place (the growth factors' exponents stay
// far inside: |mu + s * Z| < 60 for rates and volatilities the fields allow): x = k ln 2
// + r with |r| <= ln 2 / 2, e^r by its Taylor polynomial of degree 13, times 2^k.
double Exp(double x);

// The starts of the streams of the paths `firstPath` to `firstPath + count - 1` for `seed`
// (PathStart), into `starts`.
void PathStarts(std::uint64_t seed, std::uint64_t firstPath, std::size_t count,
                std::uint64_t* starts);

// exp(mu + s * Z) for years k to k + years - 1 of the paths whose streams start at `starts[0]`
// to `starts[count - 1]`: year k + y of path i into `factors[y * FactorBlock + i]`. count at
// most FactorBlock, years from 1 to FactorYears.
inline constexpr std::size_t FactorBlock = 256;
inline constexpr int FactorYears = 8;
void GrowthFactors(const std::uint64_t* starts, std::uint64_t k, int years, double mu, double s,
                   std::size_t count, double* factors);

// The standard normal number of year k (from 1) of path `path` for `seed`.
inline double PathNormal(std::uint64_t seed, std::uint64_t path, std::uint64_t k) {
    return NormalQuantile(Uniform(StreamNumber(PathStart(seed, path), k)));
}

} // namespace stress
