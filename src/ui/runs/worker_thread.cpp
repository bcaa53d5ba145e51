#include "ui/runs/worker_thread.h"

#include <utility>

#include <pthread.h>

namespace kelvara::ui::runs::detail {

WorkerThread& WorkerThread::instance() {
    static WorkerThread worker;
    return worker;
}

WorkerThread::~WorkerThread() {
    bool running = false;
    {
        const std::lock_guard lock(mu_);
        stop_ = true;
        running = busy_;
    }
    cv_.notify_all();
    // A process that exits in the middle of a run does not wait for it.
    if (thread_.joinable()) {
        if (running)
            thread_.detach();
        else
            thread_.join();
    }
}

void WorkerThread::start(std::function<void()> job) {
    const std::lock_guard lock(mu_);
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { serve(); });
        // The kernel keeps at most 15 characters of a thread's name.
        pthread_setname_np(thread_.native_handle(), "kelvara-analysi");
    }
    job_ = std::move(job);
    has_job_ = true;
    busy_ = true;
    cv_.notify_all();
}

void WorkerThread::wait() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return !busy_; });
}

void WorkerThread::serve() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mu_);
            cv_.wait(lock, [this] { return has_job_ || stop_; });
            if (!has_job_) return;
            job = std::move(job_);
            job_ = nullptr;
            has_job_ = false;
        }
        job();
        // The job's captures refer to the caller's frame: they go before the
        // caller learns that the job is over.
        job = nullptr;
        {
            const std::lock_guard lock(mu_);
            busy_ = false;
        }
        cv_.notify_all();
    }
}

}  // namespace kelvara::ui::runs::detail
