// The look-up that answers "nothing" instead of failing, for the maps whose
// values are pointers (or hold one): a registry's entries, a table's rows by
// name, a form's widgets by key; and for value maps whose readers take a
// missing entry for none: result records, command arguments.
#pragma once

#include <string_view>

#include "core/base/value.h"

namespace kelvara::core {

// The value map holds for key, or a null value (nullptr for pointers).
template <class Map, class Key>
typename Map::mapped_type value_or_null(const Map& map, const Key& key) {
    const auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

// The entry map holds for key, or nullptr.
template <class Map, class Key>
const typename Map::mapped_type* entry_or_null(const Map& map, const Key& key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The entry of key in m, or a None value when m has none.
inline const Value& entry_or_none(const Map& m, std::string_view key) {
    static const Value none;
    const Value* v = m.get(key);
    return v != nullptr ? *v : none;
}

}  // namespace kelvara::core
