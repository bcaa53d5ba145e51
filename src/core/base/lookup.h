// The look-up that answers "nothing" instead of failing, for the maps whose
// values are pointers (or hold one): a registry's entries, a table's rows by
// name, a form's widgets by key.
#pragma once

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

}  // namespace kelvara::core
