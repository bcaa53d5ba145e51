// The room a process's address-space limit (ulimit -v, RLIMIT_AS) still
// leaves. Under such a limit a request the system refuses is refused
// wherever it falls, also inside libraries that cannot take a refusal
// (the font and text code of Qt and fontconfig, which then crash or hang);
// work that needs much room asks first, and is refused before it starts.
#pragma once

#include <cstddef>
#include <optional>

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

inline constexpr std::size_t MIB = std::size_t{1} << 20;

}  // namespace kelvara::core
