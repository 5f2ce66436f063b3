#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A run's work as rounds (a year each, then the last pass) of numbered chunks that the run's
// threads take one at a time. Each thread has a share of the chunks, the same every round, so
// that its paths stay in its own processor's cache; once its share is done it takes what is
// left of the others'. The thread that finishes a round's last chunk closes the round (the
// year's bands, the next year's set-up, the progress report) and goes straight on to the next
// round; a thread that finds no chunk left waits, spinning a moment, then sleeping.
//
// So no thread ever waits for a given other one: on a machine whose processors are busy with
// other work, a thread that is not running at the moment leaves its share to those that are,
// and two threads are never much slower than one. (A thread that stops in the middle of a
// chunk still holds that chunk up; a chunk is a few microseconds of work.)
//
// A failure on any thread (an exception from a chunk, from closing a round or from the
// progress report) ends the run for good: the first exception is kept, every thread stops
// after the chunk in its hands, and the caller rethrows it once all are joined.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

namespace stress {

class WorkRounds {
public:
    // Rounds 1 to `rounds`, each of chunks 0 to `chunks` - 1, shared among threads 0 to
    // `threads` - 1 (at least one of each, and no more threads than chunks).
    WorkRounds(std::uint32_t rounds, std::uint32_t chunks, int threads);

    // Works on the calling thread, number `thread`, until the run ends: `work(round, chunk)`
    // for each chunk it takes, and `close(round)` when it finishes a round's last chunk.
    // `close` returns whether the run goes on (false: cancelled). Never throws: a failure is
    // kept for RethrowFailure.
    template <typename Work, typename Close>
    void Take(int thread, Work&& work, Close&& close) noexcept {
        for (;;) {
            const std::uint32_t seen = turn_.load(std::memory_order_acquire);
            if (stopped_.load(std::memory_order_acquire))
                return;
            std::uint32_t round = 0;
            std::uint32_t chunk = 0;
            if (!Next(thread, round, chunk)) {
                Wait(seen); // until the next round opens or the run ends
                continue;
            }
            try {
                work(round, chunk);
                if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks_ &&
                    !stopped_.load(std::memory_order_acquire)) {
                    if (!close(round) || round == rounds_) {
                        finished_ = round == rounds_;
                        Stop();
                        return;
                    }
                    Open(round + 1);
                }
            } catch (...) {
                Fail(std::current_exception());
                return;
            }
        }
    }

    // A failure of the calling thread: kept if it is the first, and every thread stops.
    void Fail(std::exception_ptr error) noexcept;

    // After every thread has stopped: rethrows the first failure, if there was one.
    void RethrowFailure() const;

    // After every thread has stopped: whether the last round was closed.
    bool Finished() const { return finished_; }

private:
    // A share's round (high half) and the next of its chunks to take (low half): a ticket
    // taken just as a round opens belongs to the new round, and says so.
    struct alignas(64) Share {
        std::atomic<std::uint64_t> next{std::uint64_t(1) << 32};
        std::uint32_t first = 0; // its chunks
        std::uint32_t count = 0;
    };

    // A chunk for `thread`: of its own share first, then of the others'.
    bool Next(int thread, std::uint32_t& round, std::uint32_t& chunk) noexcept;
    void Open(std::uint32_t round) noexcept;
    void Stop() noexcept;
    void Wait(std::uint32_t seen) const noexcept;

    const std::uint32_t rounds_;
    const std::uint32_t chunks_;
    const int threads_;
    std::unique_ptr<Share[]> shares_;
    alignas(64) std::atomic<std::uint32_t> done_{0}; // chunks of the round finished
    alignas(64) std::atomic<std::uint32_t> turn_{0}; // moves on when a round opens or it stops
    std::atomic<bool> stopped_{false};
    bool finished_ = false; // written by the thread that closes the last round
    std::mutex errorMutex_;
    std::exception_ptr error_;
};

} // namespace stress
