// Whether a shared part is held by one holder alone, so that it may be
// written in place, known after every other holder's last use of it: the
// copy-on-write rule of the shared lists and maps.
#pragma once

#include <atomic>
#include <memory>

// Whether this build runs under ThreadSanitizer (GCC says so by a macro,
// clang by a feature).
#if defined(__SANITIZE_THREAD__)
#define KELVARA_SOLE_HOLDER_PROBE 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KELVARA_SOLE_HOLDER_PROBE 1
#endif
#endif

namespace kelvara::core {

// Another thread lets go of its share with a release decrement of the count
// (every standard library does so). The count read here, relaxed as
// use_count() reads it, orders nothing by itself; the acquire fence after it
// makes that thread's reads of the part, before it let go, happen before
// the writes that follow, as the standard promises for a fence after a
// relaxed read of a value a release wrote. ThreadSanitizer does not follow
// fences: under it a share is taken and dropped, whose increment (acquire
// and release in libstdc++) shows it the same order on the count.
template <class T>
bool held_alone(const std::shared_ptr<T>& part) noexcept {
    if (part.use_count() != 1) return false;
    std::atomic_thread_fence(std::memory_order_acquire);
#if defined(KELVARA_SOLE_HOLDER_PROBE)
    { const std::shared_ptr<T> probe = part; }
#endif
    return true;
}

}  // namespace kelvara::core
