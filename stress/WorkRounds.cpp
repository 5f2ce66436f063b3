// SPDX-License-Identifier: GPL-3.0-or-later
#include "stress/WorkRounds.h"

namespace stress {

namespace {

// A few microseconds: enough for a round that is about to open, far less than a round's work
// (a millisecond or more for 100,000 paths), so that a waiting thread gives its processor back
// almost at once.
constexpr int SpinLimit = 64;

inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

WorkRounds::WorkRounds(std::uint32_t rounds, std::uint32_t chunks, int threads)
    : rounds_(rounds), chunks_(chunks), threads_(threads),
      shares_(new Share[static_cast<std::size_t>(threads)]) {
    const auto n = static_cast<std::uint64_t>(threads);
    for (std::uint64_t t = 0; t < n; ++t) {
        shares_[t].first = static_cast<std::uint32_t>(chunks * t / n);
        shares_[t].count = static_cast<std::uint32_t>(chunks * (t + 1) / n) - shares_[t].first;
    }
}

bool WorkRounds::Next(int thread, std::uint32_t& round, std::uint32_t& chunk) noexcept {
    for (int k = 0; k < threads_; ++k) {
        Share& share = shares_[static_cast<std::size_t>((thread + k) % threads_)];
        // A share with nothing left is only read, so that its line stays in every cache.
        if (static_cast<std::uint32_t>(share.next.load(std::memory_order_relaxed)) >= share.count)
            continue;
        const std::uint64_t ticket = share.next.fetch_add(1, std::memory_order_acq_rel);
        if (static_cast<std::uint32_t>(ticket) < share.count) {
            round = static_cast<std::uint32_t>(ticket >> 32);
            chunk = share.first + static_cast<std::uint32_t>(ticket);
            return true;
        }
    }
    return false;
}

void WorkRounds::Fail(std::exception_ptr error) noexcept {
    {
        const std::lock_guard lock(errorMutex_);
        if (!error_)
            error_ = std::move(error);
    }
    Stop();
}

void WorkRounds::RethrowFailure() const {
    if (error_)
        std::rethrow_exception(error_);
}

void WorkRounds::Open(std::uint32_t round) noexcept {
    // No chunk of the new round is taken before its tickets are out, so its count starts clean.
    done_.store(0, std::memory_order_relaxed);
    for (int t = 0; t < threads_; ++t)
        shares_[static_cast<std::size_t>(t)].next.store(std::uint64_t(round) << 32,
                                                        std::memory_order_release);
    turn_.fetch_add(1, std::memory_order_release);
    turn_.notify_all();
}

void WorkRounds::Stop() noexcept {
    stopped_.store(true, std::memory_order_release);
    turn_.fetch_add(1, std::memory_order_release);
    turn_.notify_all();
}

void WorkRounds::Wait(std::uint32_t seen) const noexcept {
    for (int spin = 0; spin < SpinLimit; ++spin) {
        if (turn_.load(std::memory_order_acquire) != seen)
            return;
        SpinPause();
    }
    while (turn_.load(std::memory_order_acquire) == seen)
        turn_.wait(seen, std::memory_order_acquire);
}

} // namespace stress
