// What a thread that made a large reply leaves of it in the C library's
// heap: the reply's memory, once freed, stays with the thread's arena,
// spread in free blocks among what is still in use there, what the window's
// thread is handed among it. It goes back to the system only at a later
// free that joins it up, which may be the window's thread letting go of the
// little it was handed: that thread would then wait for as long as the
// reply was large. A thread that made one gives its free memory back
// itself, before it hands anything over.
#pragma once

namespace kelvara::ui::threads {

// Gives the free memory of the heap back to the system, now, on the
// calling thread.
void settle_freed_memory();

}  // namespace kelvara::ui::threads
