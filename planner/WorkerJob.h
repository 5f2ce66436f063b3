#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A run of the model on a worker thread for a window: its generation (the window keeps the
// newest and lets older ones go), its cancel flag, and the thread. Its progress and its outcome
// (what the work gives, or the message of what it throws) reach the window's thread through
// queued calls, so the window's own state is only ever touched there.

#include "stress/StressModel.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace planner {

struct WorkerJob {
    quint64 generation = 0;
    std::atomic<bool> cancel{false};
    std::jthread thread;
};

// Starts `work` with the job's cancel flag and a progress report that calls `progress` on
// `owner`'s thread; then `finish` runs there with the outcome. The job must live (in the
// owner's list) until `finish` has run or the owner waits for its thread.
template <typename T>
std::unique_ptr<WorkerJob>
StartWorker(QObject* owner, quint64 generation,
            std::function<std::optional<T>(const stress::RunControl&)> work,
            std::function<void(int, int)> progress,
            std::function<void(std::optional<T>, QString)> finish) {
    auto job = std::make_unique<WorkerJob>();
    job->generation = generation;
    WorkerJob* j = job.get();
    j->thread = std::jthread([owner, j, work = std::move(work), progress = std::move(progress),
                              finish = std::move(finish)] {
        stress::RunControl control;
        control.cancel = &j->cancel;
        control.progress = [owner, progress](int done, int total) {
            QMetaObject::invokeMethod(
                owner, [progress, done, total] { progress(done, total); }, Qt::QueuedConnection);
        };
        std::optional<T> result;
        QString error;
        try {
            result = work(control);
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
        }
        QMetaObject::invokeMethod(
            owner, [finish, result = std::move(result), error] { finish(result, error); },
            Qt::QueuedConnection);
    });
    return job;
}

} // namespace planner
