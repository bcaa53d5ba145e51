#include "drawing/common/drawing_threads.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/base/address_space.h"

namespace kelvara::drawing::common {
namespace {

// How long the threads whose start the system accepted may take to run:
// only a stalled machine takes more than a moment.
constexpr int START_WAIT_MS = 10000;

std::mutex& guard() {
    static std::mutex m;
    return m;
}

// Threads the pool counts as its own that will never run a job: a start the
// system refused between our trial and the pool's own, or one that did not
// run in time. Each keeps its place in the pool for good.
int lost = 0;

// The jobs that hold the pool's threads while they are counted. They meet
// the caller through a lock of the program's own, which a ThreadSanitizer
// build sees, unlike the pool's hand-off inside Qt.
struct Roll {
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    bool open = true;
    unsigned round = 0;  // which call's jobs arrive: a late one of an earlier call counts for none
    int alive = 0;  // pool threads that have run a job of the roll and not ended
};

// Never destroyed: a pool thread ending as the process ends still counts
// itself out here.
Roll& roll() {
    static Roll* const r = new Roll;
    return *r;
}

// Counts its thread among the living from its first job until the thread
// ends, which the pool does only when it lets its threads go (waitForDone):
// a count of threads started once would then stand for threads no longer
// there.
struct Living {
    bool counted = false;
    Living() = default;
    Living(const Living&) = delete;
    Living& operator=(const Living&) = delete;
    ~Living() {
        if (!counted) return;
        Roll& r = roll();
        const std::lock_guard<std::mutex> lock(r.mutex);
        --r.alive;
    }
};
thread_local Living t_living;

void hold_a_thread(unsigned round) {
    Roll& r = roll();
    std::unique_lock<std::mutex> lock(r.mutex);
    if (!t_living.counted) {
        t_living.counted = true;
        ++r.alive;
    }
    if (round != r.round) return;
    ++r.arrived;
    r.changed.notify_all();
    r.changed.wait(lock, [&r, round] { return r.open || round != r.round; });
}

// Whether the system starts a thread now. Qt's pool would take a refusal
// without a word to its caller and count the thread as running, so the
// program asks first with a thread of its own, which tells its failure.
bool system_starts_a_thread() {
    try {
        std::thread([] {}).join();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

bool drawing_threads_ready() {
    const std::lock_guard<std::mutex> lock(guard());
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(DRAWING_THREADS + lost);
    Roll& r = roll();
    int living = 0;
    unsigned round = 0;
    {
        const std::lock_guard<std::mutex> held(r.mutex);
        r.arrived = 0;
        r.open = false;
        round = ++r.round;
        living = r.alive;
    }
    // Each job holds its thread until all have arrived, so that every one
    // runs on a thread of its own: the pool reuses the living threads and
    // starts the others, each only once the system has shown it would.
    int started = 0;
    for (; started < DRAWING_THREADS; ++started) {
        if (started >= living && !system_starts_a_thread()) break;
        pool->start([round] { hold_a_thread(round); });
    }
    std::unique_lock<std::mutex> held(r.mutex);
    const bool arrived = r.changed.wait_for(held, std::chrono::milliseconds(START_WAIT_MS),
                                            [&] { return r.arrived >= started; });
    // A job that did not arrive waits on a thread that never started or
    // behind a stalled one: either way the pool may take another in its
    // place.
    if (!arrived) lost += started - r.arrived;
    r.open = true;
    r.changed.notify_all();
    return arrived && started == DRAWING_THREADS;
}

void paint_on_drawing_thread(const std::function<void()>& paint) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        paint();
        return;
    }
    // The pool's threads are started and counted once (they are never let
    // go after): a job handed to a thread the system refused would never
    // run, and the wait for it never end.
    static std::atomic<bool> ready{false};
    if (!ready.load() && drawing_threads_ready()) ready.store(true);
    // The job meets the caller through a lock of the program's own (as the
    // pool's hand-off inside Qt is not seen by a ThreadSanitizer build),
    // held by the caller from before the job is made until it waits. The
    // lock is one the job reaches without reading anything the caller made:
    // even its own captures are read only once it holds the lock.
    static std::mutex hand_off;
    std::condition_variable ended;
    bool done = false;
    std::unique_lock<std::mutex> lock(hand_off);
    const bool handed = ready.load() && pool->tryStart([&] {
        std::unique_lock<std::mutex> met(hand_off);
        met.unlock();
        paint();
        met.lock();
        done = true;
        ended.notify_one();
    });
    if (!handed) {
        lock.unlock();
        paint();
        return;
    }
    ended.wait(lock, [&] { return done; });
}

bool drawing_threads_want_memory() {
    // A stack and the page that guards it.
    return core::address_space_refuses(core::thread_stack_size() + 4096);
}

}  // namespace kelvara::drawing::common
