/*
 * Holds the copy-on-write steps of SharedMap: a write goes straight into the State when held_alone
 * finds a single holder, and otherwise into a new State, leaving the other handles as they were. A
 * deferred map is built under its own lock on the first full read.
 */
#include "core/base/shared_map.h"

#include <atomic>
#include <mutex>

#include "core/base/sole_holder.h"

namespace kelvara::core {

SharedMap::SharedMap(Map m) {
    if (!m.empty()) {
        p_ = std::make_shared<State>();
        p_->map = std::move(m);
    }
}

void SharedMap::drop_deferral() noexcept {
    p_->lazy->own_view.clear();
    p_->lazy->shared_view.reset();
    p_->lazy = nullptr;
}

void SharedMap::State::build_once() {
    const std::lock_guard lock(lazy->building);
    // Another read may have built it while this one waited.
    if (lazy->ready.load(std::memory_order_relaxed)) return;
    map = lazy->build(*this);
    // Set after map is filled: whole() reads the flag with acquire and then map without the lock.
    lazy->ready.store(true, std::memory_order_release);
}

SharedMap& SharedMap::operator=(Map m) {
    if (m.empty()) {
        p_.reset();
    } else if (p_ && core::held_alone(p_)) {
        p_->map = std::move(m);
        if (p_->lazy) drop_deferral();
    } else {
        p_ = std::make_shared<State>();
        p_->map = std::move(m);
    }
    return *this;
}

const Map& SharedMap::empty_map() noexcept {
    static const Map empty;
    return empty;
}

Map& SharedMap::edit() {
    if (!p_) {
        p_ = std::make_shared<State>();
    } else if (!core::held_alone(p_)) {
        auto own = std::make_shared<State>();
        own->map = p_->whole();
        p_ = std::move(own);
    } else {
        if (p_->lazy) {
            // Built before the deferral goes: without lazy, whole() would return the still empty
            // map.
            p_->whole();
            drop_deferral();
        }
    }
    return p_->map;
}

Value& SharedMap::at(std::string_view key) {
    if (!contains(key)) (void)map().at(key);  // the KeyError, without copying the map
    return edit().at(key);
}

}  // namespace kelvara::core
