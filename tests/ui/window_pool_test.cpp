// The window's own jobs and the threads Qt's raster engine draws on: a job
// of the window runs while a fill's shares take every drawing thread, and
// waiting for the window's jobs lets none of those threads go.
#include <sys/types.h>
#include <unistd.h>

#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

#include "drawing/common/drawing_threads.h"
#include "support/event_waits.h"
#include "ui/threads/thread_handoff.h"

namespace kelvara::ui::threads {
namespace {

using drawing::common::DRAWING_THREADS;

// Jobs on the drawing threads that each hold their thread, as the shares
// of a large fill do, until let go; the kernel's ids of the threads taken.
class HeldDrawingThreads {
public:
    HeldDrawingThreads() {
        for (int i = 0; i < DRAWING_THREADS; ++i) QThreadPool::globalInstance()->start([this] { hold(); });
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return static_cast<int>(taken_.size()) == DRAWING_THREADS; });
    }
    ~HeldDrawingThreads() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return left_ == DRAWING_THREADS; });
    }
    HeldDrawingThreads(const HeldDrawingThreads&) = delete;
    HeldDrawingThreads& operator=(const HeldDrawingThreads&) = delete;

    std::set<pid_t> taken() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return taken_;
    }

private:
    void hold() {
        std::unique_lock<std::mutex> lock(mutex_);
        taken_.insert(::gettid());
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        ++left_;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<pid_t> taken_;
    bool open_ = false;
    int left_ = 0;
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
    // The same threads, kept: none was let go and started anew.
    HeldDrawingThreads again;
    EXPECT_EQ(again.taken(), drawing) << "waiting for the window's jobs let the drawing threads go";
}

}  // namespace
}  // namespace kelvara::ui::threads
