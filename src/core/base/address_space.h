// The room a process's address-space limit (ulimit -v, RLIMIT_AS) still
// leaves. Under such a limit a request the system refuses is refused
// wherever it falls, also inside libraries that cannot take a refusal
// (the font and text code of Qt and fontconfig, which then crash or hang);
// work that needs much room asks first, and is refused before it starts.
#pragma once

#include <cstddef>
#include <optional>
#include <system_error>

namespace kelvara::core {

// Bytes the limit leaves beyond what the process holds now; none when the
// process has no such limit (or what it holds cannot be read).
std::optional<std::size_t> address_space_left();

// Throws std::bad_alloc, "Not enough memory" at every door, when the limit
// leaves less than `bytes`; nothing without a limit.
void need_address_space(std::size_t bytes);

// Whether the limit refuses a mapping of `bytes` now (a thread's stack,
// say); false without a limit.
bool address_space_refuses(std::size_t bytes);

// The stack a new thread is given by default.
std::size_t thread_stack_size();

// Under an address-space limit, keeps the C library's heap to few arenas:
// each thread that allocates would otherwise reserve an arena of its own,
// 64 MB of address space that the limit counts as used (hundreds of
// megabytes on a machine of many cores), and threads, pictures and the
// toolkit's own requests would then be refused long before the memory is
// in use. Called once at the start, before any thread; nothing without a
// limit.
void keep_heap_within_address_space();

// Whether a thread the system refused to start (std::system_error) was
// refused for want of room for its stack under an address-space limit,
// rather than at the process's limit of threads.
bool thread_refused_for_memory(const std::system_error& refused);

inline constexpr std::size_t MIB = std::size_t{1} << 20;

}  // namespace kelvara::core
