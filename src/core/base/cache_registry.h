// Every process-wide cache and memo of the engine enters this registry when
// it is first built, so that tests can start from empty stores with one call.
// Clearing changes no result: a cache hit never does.
#pragma once

#include <cstdint>
#include <functional>

namespace kelvara::core {

// Adds a function that empties one store; the returned id removes it again.
std::uint64_t register_cache(std::function<void()> clear);
void unregister_cache(std::uint64_t id);

// Empties every registered store.
void clear_caches();

}  // namespace kelvara::core
