// SharedMap: a Map held by a copy-on-write handle. Copies of the handle
// share one map, so a record that carries one (a p-y curve's info) copies in
// constant time; the first change through a handle whose map is shared gives
// that handle a map of its own, and the other copies keep what they had.
//
// Reading works as on a Map, and a handle converts to `const Map&`. Every
// non-const member that can change the map (set, erase, operator[], edit and
// the non-const get and at) first makes the map the handle's own. A
// reference obtained that way stays the handle's only until the handle is
// next copied: change the map before copying the handle, not after.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"

namespace kelvara::core {

class SharedMap {
public:
    using Entry = Map::Entry;
    using const_iterator = Map::const_iterator;

    // An empty map; nothing is allocated until the first entry.
    SharedMap() noexcept = default;
    SharedMap(Map m);
    SharedMap(std::initializer_list<Entry> init) : SharedMap(Map(init)) {}
    SharedMap& operator=(Map m);

    // --- Reading: never copies. ---
    const Map& map() const noexcept { return p_ ? *p_ : empty_map(); }
    operator const Map&() const noexcept { return map(); }

    std::size_t size() const noexcept { return p_ ? p_->size() : 0; }
    bool empty() const noexcept { return !p_ || p_->empty(); }
    bool contains(std::string_view key) const { return p_ && p_->contains(key); }
    const Value* get(std::string_view key) const { return p_ ? p_->get(key) : nullptr; }
    // Throws KeyError when absent.
    const Value& at(std::string_view key) const { return map().at(key); }
    const_iterator find(std::string_view key) const { return map().find(key); }
    const_iterator begin() const noexcept { return map().begin(); }
    const_iterator end() const noexcept { return map().end(); }
    std::vector<std::string> keys() const { return map().keys(); }
    const std::vector<Entry>& entries() const noexcept { return map().entries(); }

    // Whether both handles hold the very same map object (not merely equal
    // contents); two empty handles without a map share nothing.
    bool shares_with(const SharedMap& o) const noexcept { return p_ && p_ == o.p_; }

    // Equality of contents, exactly as Map's (a NaN entry is unequal to
    // itself, so a handle holding one is unequal even to its own copy).
    bool operator==(const SharedMap& o) const { return map() == o.map(); }
    bool operator==(const Map& o) const { return map() == o; }

    // --- Changing: the map becomes this handle's own first. ---
    Map& edit();
    Value& set(std::string key, Value v) { return edit().set(std::move(key), std::move(v)); }
    Value& operator[](std::string_view key) { return edit()[key]; }
    // Nothing is copied when the key is absent.
    Value* get(std::string_view key) { return contains(key) ? edit().get(key) : nullptr; }
    Value& at(std::string_view key);
    bool erase(std::string_view key) { return contains(key) && edit().erase(key); }
    void clear() noexcept { p_.reset(); }

private:
    static const Map& empty_map() noexcept;
    std::shared_ptr<Map> p_;
};

}  // namespace kelvara::core
