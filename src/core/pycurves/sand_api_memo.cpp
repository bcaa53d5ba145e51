/*
 * Shares api_C results between threads through one map behind a mutex. The lock is released while
 * a missing angle is computed, so two threads may compute the same one; the later finds the key
 * present and leaves the entry alone.
 */
#include "core/pycurves/sand_api.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "core/base/cache_registry.h"

namespace kelvara::core::pycurves {

namespace {
struct ApiMemo {
    std::mutex mu;
    // By bit pattern, so that 0.0 and -0.0 are kept apart.
    std::unordered_map<std::uint64_t, ApiC> contents;
};
ApiMemo& api_c_memo_store() {
    static ApiMemo m;
    static const auto registration = register_cache([] {
        std::lock_guard lock(m.mu);
        m.contents.clear();
    });
    (void)registration;
    return m;
}
constexpr std::size_t API_C_MAX = 256;
}  // namespace

ApiC api_c_memo(double phi) {
    if (std::isnan(phi)) return api_C(phi);
    const auto key = std::bit_cast<std::uint64_t>(phi);
    ApiMemo& m = api_c_memo_store();
    {
        std::lock_guard lock(m.mu);
        if (auto it = m.contents.find(key); it != m.contents.end()) return it->second;
    }
    const ApiC c = api_C(phi);
    std::lock_guard lock(m.mu);
    if (m.contents.count(key)) return c;
    // The size is tested before the insert, so the map can reach 257 entries; the next new angle
    // empties it and is then the only one.
    if (m.contents.size() > API_C_MAX) m.contents.clear();
    m.contents.emplace(key, c);
    return c;
}

std::size_t api_c_memo_size() {
    ApiMemo& m = api_c_memo_store();
    std::lock_guard lock(m.mu);
    return m.contents.size();
}

}  // namespace kelvara::core::pycurves
