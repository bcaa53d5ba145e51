// The one thread that carries out the background runs. It is started by the
// first run and kept for the life of the process, so that a run finds a
// thread that is already there, with its allocator caches and its core
// still warm, instead of paying for a new thread (and cold caches) each
// time: the special analyses' chain runs one job per analysis.
//
// It takes one job at a time; the caller starts a job and waits for it
// before it starts the next (the background worker admits one run at a
// time).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kelvara::ui::runs::detail {

class WorkerThread {
public:
    static WorkerThread& instance();

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread();

    // Hands job (which must not throw) to the thread and returns at once;
    // starts the thread on the first call, and throws what starting it
    // threw. The previous job must have been waited for.
    void start(std::function<void()> job);
    // Waits until the job started last has returned and its captures are
    // gone; returns at once when none is running.
    void wait();

private:
    WorkerThread() = default;
    void serve();

    std::mutex mu_;
    std::condition_variable cv_;
    std::function<void()> job_;
    bool has_job_ = false;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace kelvara::ui::runs::detail
