// The threads Qt's raster engine draws on. A large fill, image conversion
// or scaling is split among the threads of Qt's global pool while the
// drawing thread waits for every share; a pool thread that the system
// refuses to start (at a thread or process limit) never runs its share, and
// that wait never ends. So the pool is made the program's own before
// anything is drawn: a fixed number of threads, all started at once and
// never let go, so that a drawing later needs no thread that is not there.
// Only the pool's waitForDone lets them go, which the program calls
// nowhere (the next check would start them again): the window's own jobs,
// and the wait for them, have a pool of their own
// (ui/threads/thread_handoff.h).
#pragma once

#include <functional>

namespace kelvara::drawing::common {

// The number of threads the pool keeps.
inline constexpr int DRAWING_THREADS = 4;

// Whether every thread of the pool runs: starts those not running yet (also
// after the pool let its threads go) and waits until they do. False when
// the system would start no more (the process at its thread limit):
// nothing may be drawn then, as the drawing would wait for them for ever;
// a later call tries again.
bool drawing_threads_ready();

// Whether threads are short for want of memory: the address-space limit
// would map no stack for another thread now. A drawing refused so is told
// as wanting memory, not threads.
bool drawing_threads_want_memory();

// Runs paint on one of the pool's threads and waits for it to end; on the
// calling thread when that is one of them, when none is free or when the
// pool's threads cannot all run. A fill drawn on one of them is done whole:
// the split among the others is for a large fill, and a drawing of hundreds
// of thin smoothed strokes (a result chart of many load cases) would pay a
// hand-off to each thread for every few hundred spans of every stroke, which
// costs several times the fill itself. The shares of a split are disjoint
// spans, so the pixels are the same either way. paint owns what it draws
// on while it runs: the caller waits and touches nothing.
void paint_on_drawing_thread(const std::function<void()>& paint);

// What a drawing refused for want of threads says.
inline constexpr const char* NO_THREADS_TO_DRAW =
    "The figures were not drawn: the system would start no thread to draw them "
    "(Resource temporarily unavailable; the process is at its limit of threads).";

}  // namespace kelvara::drawing::common
