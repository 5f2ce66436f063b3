#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The threads of a run meet at the end of every year; the last to arrive closes the year (the
// bands, the next year's set-up, the progress report) while the others wait, then all go on.
//
// A waiting thread spins only a moment, then sleeps until it is woken: on a machine whose
// processors are busy with other work, a spinning thread would hold a processor that the thread
// it waits for needs, and two threads would be slower than one.
//
// A failure on any thread (an exception from its year, from closing a year or from the
// progress report) ends the meeting for good: the first exception is kept, every thread that
// waits or arrives later is let go and stops, and the caller rethrows it once all are joined.
// No thread is left waiting for one that has failed.

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>

namespace stress {

class YearMeeting {
public:
    explicit YearMeeting(int threads) : threads_(threads) {}

    // Waits until every thread has arrived; the last to arrive runs `close` first, alone.
    // Returns false when the run failed before this meeting closed (on this thread or another);
    // the thread then stops.
    template <typename Close> bool ArriveAndWait(Close&& close) {
        std::uint32_t generation = 0;
        {
            std::unique_lock lock(mutex_);
            if (Failed())
                return false;
            generation = generation_.load(std::memory_order_relaxed);
            if (++arrived_ == threads_) {
                arrived_ = 0;
                lock.unlock();
                // Every other thread waits here, so nothing else can fail meanwhile.
                try {
                    close();
                } catch (...) {
                    Fail(std::current_exception());
                    return false;
                }
                Release();
                return true;
            }
        }
        Wait(generation);
        // A failure after this meeting closed is met at the next one.
        return failedAt_.load(std::memory_order_acquire) != generation;
    }

    // The calling thread's failure: kept if it is the first, and every thread let go.
    void Fail(std::exception_ptr error) noexcept;

    // Whether the run has failed.
    bool Failed() const { return failedAt_.load(std::memory_order_acquire) >= 0; }

    // Rethrows the first failure, if there was one; after every thread has stopped.
    void RethrowFailure() const;

private:
    void Release() noexcept;
    void Wait(std::uint32_t generation) const noexcept;

    const int threads_;
    std::mutex mutex_;
    int arrived_ = 0;
    std::atomic<std::uint32_t> generation_{0};
    std::atomic<std::int64_t> failedAt_{-1}; // the meeting that failed
    std::exception_ptr error_;
};

} // namespace stress
