#include "core/base/shared_map.h"

#include <atomic>

namespace kelvara::core {

SharedMap::SharedMap(Map m) {
    if (!m.empty()) p_ = std::make_shared<Map>(std::move(m));
}

SharedMap& SharedMap::operator=(Map m) {
    if (m.empty())
        p_.reset();
    else if (p_ && p_.use_count() == 1)
        *p_ = std::move(m);
    else
        p_ = std::make_shared<Map>(std::move(m));
    return *this;
}

const Map& SharedMap::empty_map() noexcept {
    static const Map empty;
    return empty;
}

Map& SharedMap::edit() {
    if (!p_) {
        p_ = std::make_shared<Map>();
    } else if (p_.use_count() != 1) {
        p_ = std::make_shared<Map>(*p_);
    } else {
        // The last other handle may have let go on another thread just now:
        // its reads of the map happen before the writes that follow.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *p_;
}

Value& SharedMap::at(std::string_view key) {
    if (!contains(key)) (void)map().at(key);  // the KeyError, without copying the map
    return edit().at(key);
}

}  // namespace kelvara::core
