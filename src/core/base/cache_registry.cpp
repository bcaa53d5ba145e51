#include "core/base/cache_registry.h"

#include <map>
#include <mutex>
#include <vector>

namespace kelvara::core {

namespace {

struct Registry {
    std::mutex mu;
    std::uint64_t next_id = 1;
    std::map<std::uint64_t, std::function<void()>> clears;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

std::uint64_t register_cache(std::function<void()> clear) {
    Registry& r = registry();
    const std::lock_guard lock(r.mu);
    const std::uint64_t id = r.next_id++;
    r.clears.emplace(id, std::move(clear));
    return id;
}

void unregister_cache(std::uint64_t id) {
    Registry& r = registry();
    const std::lock_guard lock(r.mu);
    r.clears.erase(id);
}

void clear_caches() {
    // Copied out so that a store's own lock is never taken under the
    // registry's, and a store may register another while being cleared.
    std::vector<std::function<void()>> clears;
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mu);
        for (const auto& [id, clear] : r.clears) clears.push_back(clear);
    }
    for (const auto& clear : clears) clear();
}

}  // namespace kelvara::core
