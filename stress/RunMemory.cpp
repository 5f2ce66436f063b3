// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/RunMemory.h"

#include <cstdlib>
#include <iterator>
#include <mutex>
#include <new>
#include <vector>

namespace stress {

namespace {

// Smaller blocks come and go through the allocator, which keeps them itself.
constexpr std::size_t KeptFrom = std::size_t(64) << 10;
// At most this much is kept, the blocks given back last.
constexpr std::size_t KeptBytes = std::size_t(512) << 20;

struct Block {
    void* data;
    std::size_t bytes;
    bool zeroed;
};

struct Kept {
    std::mutex mutex;
    std::vector<Block> blocks; // the oldest first
    std::size_t bytes = 0;
};

// Never destroyed: a run that ends while the program ends still gives its blocks back to it.
Kept& TheKept() {
    static Kept* const kept = new Kept;
    return *kept;
}

std::size_t Rounded(std::size_t bytes) {
    return (bytes + 63) / 64 * 64;
}

} // namespace

void* TakeBlock(std::size_t bytes, bool zeroed) {
    bytes = Rounded(bytes == 0 ? 1 : bytes);
    if (bytes >= KeptFrom) {
        Kept& kept = TheKept();
        const std::lock_guard lock(kept.mutex);
        // The same size as one given back (a run like the last one), zeroed if asked so.
        for (auto b = kept.blocks.rbegin(); b != kept.blocks.rend(); ++b)
            if (b->bytes == bytes && (b->zeroed || !zeroed)) {
                void* const data = b->data;
                kept.bytes -= bytes;
                kept.blocks.erase(std::next(b).base());
                return data;
            }
    }
    // Zeros from the system: only the pages used are ever touched.
    void* const data = zeroed ? std::calloc(bytes, 1) : std::aligned_alloc(64, bytes);
    if (data == nullptr)
        throw std::bad_alloc();
    return data;
}

void GiveBlock(void* block, std::size_t bytes, bool zeroed) noexcept {
    if (block == nullptr)
        return;
    bytes = Rounded(bytes == 0 ? 1 : bytes);
    if (bytes < KeptFrom || bytes > KeptBytes) {
        std::free(block);
        return;
    }
    Kept& kept = TheKept();
    {
        const std::lock_guard lock(kept.mutex);
        try {
            kept.blocks.push_back({block, bytes, zeroed});
        } catch (...) {
            std::free(block);
            return;
        }
        kept.bytes += bytes;
        std::size_t oldest = 0;
        while (kept.bytes > KeptBytes) {
            kept.bytes -= kept.blocks[oldest].bytes;
            std::free(kept.blocks[oldest++].data);
        }
        kept.blocks.erase(kept.blocks.begin(), kept.blocks.begin() + static_cast<long>(oldest));
    }
}

} // namespace stress
