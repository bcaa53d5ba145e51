// Work handed to another thread through Qt: a call queued to an object's
// thread, a job for the window's thread pool, and the wait for that pool's
// jobs. Every such hand-off goes through these, so that a ThreadSanitizer
// build sees it.
//
// Qt orders a hand-off: its event queues and its pool are guarded by its
// own locks, so what the handing thread did before handing happens before
// the work runs, and a job happens before the wait that sees it end. Qt
// from the system is not built with ThreadSanitizer, and those locks
// (futexes inside Qt) are invisible to it: every value the work reads would
// be reported as a race with its writing on the handing thread. Under
// ThreadSanitizer these calls therefore tell it that ordering themselves,
// release before handing and acquire as the work starts, on the queue the
// work goes through as Qt orders it: the receiving thread's event queue
// (its QThread), or the pool. So two threads that both hand work to a third
// are not ordered with each other, as Qt does not order them either. The
// copy of the callable into Qt's own object is made unseen: it is written
// as Qt's hand-off writes, after the release, and read only by the work.
// Nothing the work itself does is hidden. Elsewhere these are the plain Qt
// calls. tools/check_thread_handoffs.py keeps every such hand-off here.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define KELVARA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KELVARA_THREAD_SANITIZER 1
#endif
#endif

#ifdef KELVARA_THREAD_SANITIZER
// ThreadSanitizer's dynamic annotations, which its runtime exports to the
// program's libraries.
extern "C" {
void AnnotateHappensBefore(const char* file, int line, const volatile void* addr);
void AnnotateHappensAfter(const char* file, int line, const volatile void* addr);
void AnnotateIgnoreReadsBegin(const char* file, int line);
void AnnotateIgnoreReadsEnd(const char* file, int line);
void AnnotateIgnoreWritesBegin(const char* file, int line);
void AnnotateIgnoreWritesEnd(const char* file, int line);
}
#endif

namespace kelvara::ui::threads {

namespace detail {

#ifdef KELVARA_THREAD_SANITIZER
// The ends of the pool's jobs, which its wait sees all of.
inline char pooled_token;
inline void handing(const void* queue) { AnnotateHappensBefore(__FILE__, __LINE__, queue); }
inline void taking(const void* queue) { AnnotateHappensAfter(__FILE__, __LINE__, queue); }
inline void pooled_ended() { AnnotateHappensBefore(__FILE__, __LINE__, &pooled_token); }
inline void pool_waited() { AnnotateHappensAfter(__FILE__, __LINE__, &pooled_token); }
struct Unseen {
    Unseen() {
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    }
    ~Unseen() {
        AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    }
    Unseen(const Unseen&) = delete;
    Unseen& operator=(const Unseen&) = delete;
};
#else
inline void handing(const void*) {}
inline void taking(const void*) {}
inline void pooled_ended() {}
inline void pool_waited() {}
struct Unseen {};
#endif

}  // namespace detail

// Calls fn on receiver's thread, from its event loop, from any thread; Qt
// drops the call when receiver is destroyed first.
template <class F>
void queue_call(QObject* receiver, F fn) {
    // The receiving thread's queue; a call to an object of the calling
    // thread goes through that thread's own.
    const void* queue = receiver->thread();
    detail::handing(queue);
    [[maybe_unused]] const detail::Unseen unseen;
    QMetaObject::invokeMethod(
        receiver,
        [fn = std::move(fn), queue]() mutable {
            detail::taking(queue);
            fn();
        },
        Qt::QueuedConnection);
}

// The pool of the window's own jobs. Not Qt's global pool: the raster
// engine splits large fills among that pool's threads, which the drawing
// threads (drawing/common/drawing_threads.h) hold at a fixed number, so a
// fill would wait behind the window's picture renders taking those
// threads, or for ever behind a render that itself waits for a fill; and
// waiting for the window's jobs would let the drawing threads go. Waited
// for as the application ends, before Qt waits for its own pool.
QThreadPool* window_pool();

// Runs job on a thread of the window's pool. The job, and what it holds,
// is done with before wait_for_pooled sees it end.
template <class F>
void start_pooled(F job) {
    QThreadPool* pool = window_pool();
    detail::handing(pool);
    [[maybe_unused]] const detail::Unseen unseen;
    pool->start([job = std::move(job), pool]() mutable {
        detail::taking(pool);
        {
            F own = std::move(job);
            own();
        }
        detail::pooled_ended();
    });
}

// Waits until every job of the window's pool has ended: what they did
// happens before what follows.
inline void wait_for_pooled() {
    window_pool()->waitForDone();
    detail::pool_waited();
}

}  // namespace kelvara::ui::threads
