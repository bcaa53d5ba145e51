#include "ui/threads/thread_heap.h"

// Any C library header tells which library it is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kelvara::ui::threads {

void settle_freed_memory() {
#if defined(__GLIBC__)
    // Every arena's free pages, this thread's among them, go back; what is
    // freed later there then has no pages left to give.
    ::malloc_trim(0);
#endif
}

}  // namespace kelvara::ui::threads
