// The window's own jobs and the threads Qt's raster engine draws on: a job
// of the window runs while a fill's shares take every drawing thread, and
// waiting for the window's jobs lets none of those threads go.
#include <sys/types.h>
#include <unistd.h>

#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "drawing/common/drawing_threads.h"
#include "support/event_waits.h"
#include "ui/threads/thread_handoff.h"

namespace kelvara::ui::threads {
namespace {

using drawing::common::DRAWING_THREADS;

// What the jobs holding the drawing threads share. Made before the first
// job as a static, whose guarded making a ThreadSanitizer build sees order
// the jobs' use after it; Qt's own hand-off to its pool it does not see.
struct Holding {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<pid_t> taken;
    bool open = false;
    int left = 0;
};

Holding& holding() {
    static Holding h;
    return h;
}

void hold() {
    Holding& h = holding();
    std::unique_lock<std::mutex> lock(h.mutex);
    h.taken.insert(::gettid());
    h.changed.notify_all();
    h.changed.wait(lock, [&h] { return h.open; });
    ++h.left;
    h.changed.notify_all();
}

// Jobs on the drawing threads that each hold their thread, as the shares
// of a large fill do, until let go; the kernel's ids of the threads taken.
class HeldDrawingThreads {
public:
    HeldDrawingThreads() {
        Holding& h = holding();
        {
            const std::lock_guard<std::mutex> lock(h.mutex);
            h.taken.clear();
            h.open = false;
            h.left = 0;
        }
        for (int i = 0; i < DRAWING_THREADS; ++i) QThreadPool::globalInstance()->start(&hold);
        std::unique_lock<std::mutex> lock(h.mutex);
        h.changed.wait(lock, [&h] { return static_cast<int>(h.taken.size()) == DRAWING_THREADS; });
    }
    ~HeldDrawingThreads() {
        Holding& h = holding();
        std::unique_lock<std::mutex> lock(h.mutex);
        h.open = true;
        h.changed.notify_all();
        h.changed.wait(lock, [&h] { return h.left == DRAWING_THREADS; });
    }
    HeldDrawingThreads(const HeldDrawingThreads&) = delete;
    HeldDrawingThreads& operator=(const HeldDrawingThreads&) = delete;

    std::set<pid_t> taken() const {
        Holding& h = holding();
        const std::lock_guard<std::mutex> lock(h.mutex);
        return h.taken;
    }
};

TEST(WindowPool, TheWindowsJobsRunBesideTheDrawingThreads) {
    ASSERT_TRUE(drawing::common::drawing_threads_ready());
    std::set<pid_t> drawing;
    {
        HeldDrawingThreads held;
        drawing = held.taken();
        std::atomic<bool> ran{false};
        start_pooled([&ran] { ran = true; });
        EXPECT_TRUE(kelvara::testing::wait_until([&ran] { return ran.load(); }))
            << "the window's job waited for the drawing threads";
    }
    wait_for_pooled();
    // Each drawing thread still runs: a pool lets its threads go by ending
    // them, and an ended thread leaves the process's list of tasks.
    for (const pid_t tid : drawing)
        EXPECT_TRUE(std::filesystem::exists("/proc/self/task/" + std::to_string(tid)))
            << "waiting for the window's jobs let drawing thread " << tid << " go";
}

}  // namespace
}  // namespace kelvara::ui::threads
