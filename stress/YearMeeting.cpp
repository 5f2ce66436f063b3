// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/YearMeeting.h"

namespace stress {

namespace {

// A few microseconds: enough for a thread that arrives just behind, far less than a year's
// work (a millisecond or more for 100,000 paths), so that a waiting thread gives its processor
// back almost at once.
constexpr int SpinLimit = 64;

inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

void YearMeeting::Fail(std::exception_ptr error) noexcept {
    {
        const std::lock_guard lock(mutex_);
        if (Failed())
            return;
        error_ = std::move(error);
        failedAt_.store(generation_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        arrived_ = 0;
    }
    Release();
}

void YearMeeting::RethrowFailure() const {
    if (Failed())
        std::rethrow_exception(error_);
}

void YearMeeting::Release() noexcept {
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
}

void YearMeeting::Wait(std::uint32_t generation) const noexcept {
    for (int spin = 0; spin < SpinLimit; ++spin) {
        if (generation_.load(std::memory_order_acquire) != generation)
            return;
        SpinPause();
    }
    while (generation_.load(std::memory_order_acquire) == generation)
        generation_.wait(generation, std::memory_order_acquire);
}

} // namespace stress
