#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One year of a block of paths, several paths at a time: lognormal paths that share their
// withdrawal, or paths that each take their own (their spending rule's, less their income).
//
// Each path's year is the drawdown schedule's: a = b - w, then b' = a * g, each worked out in
// extended precision (64-bit significand) and stored as a double, and banded to zero. Two
// roundings, then: to 64 bits and to 53. They are done here in double precision, as the
// correctly rounded result s plus its exact error e (TwoSum for the difference, Dekker's
// product for the product). Rounding to 64 bits first gives another double than s only when
// it lands on the midpoint between s and its neighbour; it moves a value by at most 2^-12 ulp
// of s, so that needs |e| within 2^-12 ulp of half an ulp. The test leaves twice that margin:
// a result with |e| within 2^-11 ulp of half an ulp (but not exactly half an ulp: the exact
// value is then the midpoint itself, which has 54 bits, so rounding to 64 bits leaves it as it
// is and the tie goes to the same even neighbour), one that is a power of two (where the ulp
// changes), one outside 2^-900 .. 2^900 (where Dekker's parts may overflow or lose bits), and
// one that is not finite, is "unsure" and worked out again in extended precision. So the block
// gives the very same bits as the one-at-a-time rule, on every processor. (A withdrawal of a
// few ulps' grain taken from a balance of a coarser grain ends on an exact midpoint in about
// one year in twenty; those need no second look.)

#include "stress/BandCounter.h"

#include <cstddef>
#include <cstdint>

namespace stress {

// What the block's year shares.
struct BlockYear {
    int k = 1;             // the year, from 1
    double withdrawal = 0; // W * c_k
    double nextIndex = 1;  // c_{k+1}
    bool compound = false; // k < N: P and Q take the year's growth
};

// The block's paths: their slots from the path table and the year's growth factors.
struct BlockPaths {
    std::size_t count = 0; // at most FactorBlock
    const double* growthFactor = nullptr;
    double* balance = nullptr;     // b_{k-1} in, b_k out
    std::int32_t* years = nullptr; // years lasted so far
    double* product = nullptr;     // P, times 2^shift
    double* owed = nullptr;        // Q, times 2^shift
    std::int32_t* shift = nullptr; // 0 until Q leaves its range
    // Out: each path's balance after the year as the bands count it (ShownBalance).
    double* shown = nullptr;
};

// Works out year y of the block. Returns the paths whose balance is beyond the doubles
// (+infinity) after it.
std::size_t StepBlock(const BlockYear& y, const BlockPaths& paths);

// Year k of the block with a withdrawal of its own for each path, withdrawals[i]; P and Q are
// left as they are (the caller takes its paths' own growth and index into them). Returns the
// same as StepBlock.
std::size_t StepBlockEach(std::int32_t k, const double* withdrawals, const BlockPaths& paths);

// P and Q take a year's growth g, and Q the next year's index c: P' = P g, Q' = Q g + c.
// Only their quotient is used, so both may be kept times a power of two, 2^shift (the index is
// multiplied by it as it is added); whenever Q would leave 2^-960 .. 2^960 the shift takes
// Q's exponent, so neither overflows nor vanishes over any number of years. Multiplying by a
// power of two changes no bit of a product or a sum in range, so a path whose Q stays in range
// keeps shift 0 and the figures of the plain sums.
inline constexpr double OwedLow = 0x1p-960;
inline constexpr double OwedHigh = 0x1p960;
void CompoundShifted(double& product, double& owed, std::int32_t& shift, double g, double c);
inline void Compound(double& product, double& owed, std::int32_t& shift, double g, double c) {
    const double p = product * g;
    const double q = owed * g + c;
    if (shift == 0 && q >= OwedLow && q <= OwedHigh) {
        product = p;
        owed = q;
    } else {
        CompoundShifted(product, owed, shift, g, c);
    }
}

// The same steps one at a time in extended precision, as the schedule works them.
double AfterWithdrawal(double balance, double withdrawal);
double AfterGrowth(double balance, double factor);

} // namespace stress
