#include "drawing/common/drawing_threads.h"

#include <QMessageLogContext>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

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

int running = 0;  // threads known to run, kept for good
int refused = 0;  // threads the pool counts as busy that never started

// Qt tells a refused start only in a message on the starting thread.
thread_local bool t_watching = false;
thread_local bool t_refused = false;
std::atomic<QtMessageHandler> previous{nullptr};

void watch(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool refusal = type == QtWarningMsg || type == QtCriticalMsg;
    if (t_watching && refusal && message.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
        t_refused = true;
        return;  // told in the caller's own words
    }
    if (const QtMessageHandler next = previous.load()) next(type, context, message);
}

// The jobs that hold the pool's threads while they are started. They carry
// nothing and meet the caller through a lock of the program's own, which a
// ThreadSanitizer build sees, unlike the pool's hand-off inside Qt.
struct Roll {
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    bool open = true;
};

Roll& roll() {
    static Roll r;
    return r;
}

void hold_a_thread() {
    Roll& r = roll();
    std::unique_lock<std::mutex> lock(r.mutex);
    ++r.arrived;
    r.changed.notify_all();
    r.changed.wait(lock, [&r] { return r.open; });
}

}  // namespace

bool drawing_threads_ready() {
    const std::lock_guard<std::mutex> lock(guard());
    if (running >= DRAWING_THREADS) return true;
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    // A thread that never started holds its place in the pool for good.
    pool->setMaxThreadCount(DRAWING_THREADS + refused);
    const int wanted = DRAWING_THREADS - running;
    Roll& r = roll();
    {
        const std::lock_guard<std::mutex> held(r.mutex);
        r.arrived = 0;
        r.open = false;
    }
    // Each job holds its thread until all have arrived, so that every one
    // runs on a thread of its own.
    int started = 0;
    previous.store(qInstallMessageHandler(&watch));
    for (; started < wanted; ++started) {
        t_refused = false;
        t_watching = true;
        pool->start(&hold_a_thread);
        t_watching = false;
        if (t_refused) {
            ++refused;
            break;
        }
    }
    qInstallMessageHandler(previous.load());
    std::unique_lock<std::mutex> held(r.mutex);
    const bool arrived = r.changed.wait_for(held, std::chrono::milliseconds(START_WAIT_MS),
                                            [&] { return r.arrived >= started; });
    // A job still queued behind another's (a stalled machine) is counted
    // when a later call finds its thread.
    running += arrived ? started : r.arrived;
    r.open = true;
    r.changed.notify_all();
    return arrived && running >= DRAWING_THREADS;
}

bool drawing_threads_want_memory() {
    // A stack and the page that guards it.
    return core::address_space_refuses(core::thread_stack_size() + 4096);
}

}  // namespace kelvara::drawing::common
