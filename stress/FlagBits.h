#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Flags of a block of values, as bits: the few values flagged (a tail of the normal numbers, a
// balance in a band's bucket) are then picked out by their bits alone, without a branch per
// value.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace stress {

// Bit j of word w is flags[64 w + j] (each 0 or 1); `flags` holds `count` rounded up to 64,
// the rest 0. Eight flags at a time: the multiplication puts byte b's bit at bit 56 + b, and no
// two of its partial products meet.
inline void FlagWords(const std::uint8_t* flags, std::size_t count, std::uint64_t* words) {
    for (std::size_t w = 0; w < (count + 63) / 64; ++w) {
        std::uint64_t bits = 0;
        for (std::size_t b = 0; b < 8; ++b) {
            std::uint64_t eight;
            std::memcpy(&eight, flags + 64 * w + 8 * b, 8);
            bits |= ((eight * 0x0102040810204080ull) >> 56) << (8 * b);
        }
        words[w] = bits;
    }
}

// Calls `each(i)` for every flagged value, rising.
template <typename Each>
inline void ForEachFlagged(const std::uint64_t* words, std::size_t count, Each each) {
    for (std::size_t w = 0; w < (count + 63) / 64; ++w)
        for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
            each(64 * w + static_cast<std::size_t>(__builtin_ctzll(bits)));
}

} // namespace stress
