#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The large blocks of memory a run works in (a slot per path, the bands' rows and counts),
// kept for the next run when it ends. A planner reruns the model on every change of its
// inputs, most often with as many paths as before: taking back the blocks of the last run
// spares the system the work of handing out fresh pages (and the counts' blocks, zero again
// when a run ends well, the clearing).

#include <cstddef>
#include <memory>

namespace stress {

// A block of at least `bytes` (64-byte aligned unless zeroed); `zeroed`: every byte 0.
void* TakeBlock(std::size_t bytes, bool zeroed);
// Gives a block taken back: `zeroed` when every byte is 0 again.
void GiveBlock(void* block, std::size_t bytes, bool zeroed) noexcept;

// A block of `count` values of T (trivial ones), given back when destroyed.
template <typename T> class RunArray {
public:
    RunArray() = default;
    RunArray(std::size_t count, bool zeroed)
        : data_(static_cast<T*>(TakeBlock(count * sizeof(T), zeroed)),
                Give{count * sizeof(T), zeroed}) {}
    T* get() const { return data_.get(); }
    T& operator[](std::size_t i) const { return data_.get()[i]; }
    // Whether the block is all zeros when given back (for blocks taken zeroed).
    void SetZeroed(bool zeroed) { data_.get_deleter().zeroed = zeroed; }

private:
    struct Give {
        std::size_t bytes = 0;
        bool zeroed = false;
        void operator()(T* p) const noexcept { GiveBlock(p, bytes, zeroed); }
    };
    std::unique_ptr<T[], Give> data_;
};

} // namespace stress
