// The items of the project's collections: where a collection's list lies in
// a project, how a new item of it is made, and how name=value pairs change
// one item. Items being built or changed are held in their stored form (the
// map of their public fields), detached from the project: the collection
// operations publish them through the whole-project check, which judges
// every value as opening a project file would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "api/session_types.h"
#include "core/base/value.h"
#include "core/project/records.h"
#include "core/project/reflect.h"

namespace kelvara::api {

// The list of one collection inside a project: the record that holds it and
// its field. It stands for the project's own list, not a copy.
struct ItemList {
    core::project::RecordRef owner;
    const core::project::FieldInfo* field;

    std::size_t size() const { return field->count(owner); }
    // An item for reading: a list the project's copies share stays shared
    // (and judged as it was), where a reference for writing would make it
    // this copy's own.
    core::project::ConstRecordRef item(std::size_t i) const {
        return field->at(core::project::ConstRecordRef(owner), i);
    }
    // The items in their stored form, in order.
    core::List stored() const { return field->get(owner).as_list(); }
};

// The list behind a canonical collection key.
ItemList collection_items(core::Project& project, std::string_view key);

// A record of the collection's item type with all its defaults, stored form.
core::Map default_item(std::string_view key);

// A new item of the collection (canonical key), not yet in the project:
// sections, soils and layers get their names from `count` (the items held
// before the change) and their type, model and parameters from the pairs;
// then the remaining pairs are applied.
core::Map new_item(const core::Project& project, std::string_view key, const FieldPairs& values,
                   std::size_t count);

// Applies the pairs in order to a detached item of the collection; the
// first pair that fails stops it, leaving the earlier ones applied.
void apply_fields(const core::Project& project, std::string_view key, core::Map& item, const FieldPairs& values);

// A layer's soil given by number (from 1) or by name: its 0-based position
// in the project's soils, or none for an empty reference.
std::optional<std::int64_t> soil_index(const core::Project& project, const core::Value& v);

// A pile-head load type given by number or by word: 1 to 5.
std::int64_t load_type_of(const core::Value& v);

}  // namespace kelvara::api
