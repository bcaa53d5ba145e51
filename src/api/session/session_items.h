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
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/session/session_types.h"
#include "core/base/value.h"
#include "core/project/records.h"
#include "core/project/reflect.h"

namespace kelvara::api {

// The list of one collection inside a project: the record that holds it and
// its field. It stands for the project's own list, not a copy. `Owner` is
// ConstRecordRef for reading (ItemList) and RecordRef for a change
// (ItemListToChange), so that a reader cannot write through it.
template <class Owner>
struct BasicItemList {
    Owner owner;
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

using ItemList = BasicItemList<core::project::ConstRecordRef>;
using ItemListToChange = BasicItemList<core::project::RecordRef>;

// The list behind a canonical collection key: for reading, or inside a
// change of the project.
ItemList collection_items(const core::Project& project, std::string_view key);
ItemListToChange collection_items_to_change(core::Project& project, std::string_view key);

// The row of the item at `position` (from 0) of a collection as its list
// shows it, the other items left unread.
core::Map listed_row(const core::Project& project, std::string_view collection, std::size_t position);

// The rows of a collection's first `count` items (all of them by default)
// as its list shows them.
core::List listed_rows(const core::Project& project, std::string_view collection,
                       std::size_t count = static_cast<std::size_t>(-1));
// How many items a collection holds.
std::size_t listed_count(const core::Project& project, std::string_view collection);

// A record of the collection's item type with all its defaults, stored form.
core::Map default_item(std::string_view key);

// A new item of the collection (canonical key), not yet in the project:
// sections, soils and layers get their names from `count` (the items held
// before the change) and their type, model and parameters from the pairs;
// then the remaining pairs are applied.
core::Map new_item(const core::Project& project, std::string_view key, const FieldPairs& values,
                   std::size_t count);

// Applies the pairs to a detached item of the collection: a section's type
// or a soil's model first, which resets the parameters to its defaults,
// then the others in order. The first pair that fails stops it, leaving the
// earlier ones applied. Returns the parameters the type or model change set
// back to the new defaults that the pairs did not give again, in the new
// parameters' order (empty without such a change).
std::vector<std::string> apply_fields(const core::Project& project, std::string_view key, core::Map& item,
                                      const FieldPairs& values);

// The registry's spelling of a section type or soil model key typed in any
// letter case, with blanks around it; none when no key matches.
std::optional<std::string> section_type_spelled(std::string_view typed);
std::optional<std::string> soil_model_spelled(std::string_view typed);

// A layer's soil given by number (from 1) or by name: its 0-based position
// in the project's soils, or none for an empty reference.
std::optional<std::int64_t> soil_index(const core::Project& project, const core::Value& v);


// The shorter words an item edit of the collection `key` takes, each with a
// field it sets (gamma sets two, and comes twice): type, model, gamma,
// soil, top_y_vs_l, run. A pair naming a word and another naming a field
// it sets, in one edit, are refused as one name given twice.
std::vector<std::pair<std::string_view, std::string_view>> shorthands(std::string_view key);

// What an item in its stored form holds for a name a pair gave it (a
// field, a parameter, or the field a shortcut word sets: type, model,
// gamma, soil, run, ...), as get reads it; none for a name it lacks.
std::optional<core::Value> stored_for(std::string_view key, const core::Map& item, std::string_view name);

// A layer's stored soil reference (0-based) named for a reply: "soil 2:
// Sand", "no soil", or empty for a reference that names no soil.
std::string soil_named(const core::Project& project, const core::Value& soil_idx);

// Refuses a layer of `candidate` whose soil reference names no soil of it,
// unless `current` already held that reference there.
void check_soil_references(const core::Project& current, const core::Project& candidate);

}  // namespace kelvara::api
