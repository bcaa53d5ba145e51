// Listing and editing the project's collections item by item. Items are
// numbered from 1 in every argument, result and message.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "api/session/derived_fields.h"
#include "api/session/level_writes.h"
#include "api/session/session.h"
#include "api/session/session_items.h"
#include "api/text/command_error.h"
#include "api/text/json_values.h"
#include "api/values/value_words.h"
#include "api/values/vocabulary.h"
#include "core/model_check/tables.h"
#include "core/project/project_copies.h"
#include "core/sections/registry.h"

namespace kelvara::api {

namespace {

using core::List;
using core::Map;
using core::Value;

[[noreturn]] void no_such_item(const std::string& key, const std::string& n, std::size_t count) {
    throw CommandError(key + " " + n + " does not exist (1.." + std::to_string(count) + ").");
}

// The item number typed, or none for a whole number too large to be read
// exactly (2^53 and beyond, past any number of items; echoed as typed, not
// as its nearest double); anything else is refused as no whole number.
std::optional<std::int64_t> whole_number(const Value& n) {
    const double x = read_float(n);
    if (x == std::trunc(x) && std::fabs(x) >= 9007199254740992.0) return std::nullopt;
    return read_int(n);
}

// The number of an existing item of `key`, which holds `count`.
std::int64_t existing_item(const std::string& key, const Value& n, std::size_t count) {
    const std::optional<std::int64_t> number = whole_number(n);
    if (!number) no_such_item(key, text_form(n), count);
    if (*number < 1 || static_cast<std::size_t>(*number) > count) no_such_item(key, std::to_string(*number), count);
    return *number;
}

// The row of a layer names its soil by number (from 1) and by name.
void add_soil_columns(Map& row, const core::Project& project, const core::Layer& layer) {
    const auto& soils = project.soils;
    if (layer.soil_idx && *layer.soil_idx >= 0 && static_cast<std::size_t>(*layer.soil_idx) < soils.size()) {
        row.set("soil", Value(*layer.soil_idx + 1));
        row.set("soil_name", Value(soils[static_cast<std::size_t>(*layer.soil_idx)].name));
    } else {
        row.set("soil", Value());
        row.set("soil_name", Value());
    }
}

// The tables the analysis takes only up to a length grow no further here:
// the run's check would refuse the item anyway.
void check_section_room(const std::string& key, std::size_t count) {
    if (key == "sections" && count >= static_cast<std::size_t>(core::sections::MAX_SECTIONS))
        throw CommandError("At most " + std::to_string(core::sections::MAX_SECTIONS) + " sections.");
    constexpr std::size_t rows = core::model_check::MAX_LOAD_ROWS;
    static const struct {
        const char* key;
        const char* noun;
    } limited[] = {{"loads", "pile-head load cases"},
                   {"lrfdloads", "unfactored LRFD loads"},
                   {"lrfdcases", "LRFD load combinations"},
                   {"movements", "soil movement lines"},
                   {"conc", "concentrated load lines"}};
    for (const auto& l : limited) {
        if (key == l.key && count >= rows)
            throw CommandError("At most " + std::to_string(rows) + " " + l.noun + "; the project has " +
                               std::to_string(count) + ".");
    }
}

std::string path_of(const std::string& key) { return std::string(find_collection(key)->attribute_path); }

// The whole list written back, remembering which item was given which names.
SetEntry item_entry(Session& s, const std::string& key, List items, std::size_t position, const FieldPairs& values) {
    SetEntry entry = s.resolve_set(path_of(key), Value(std::move(items)));
    std::vector<std::string> names;
    for (const auto& pair : values) names.push_back(pair.first);
    entry.named.emplace(position, std::move(names));
    return entry;
}

void add_load_type_name(Map& row, const core::PileHeadLoad& load) {
    const std::int64_t type = load.load_type == 0 ? 1 : load.load_type;
    const std::string_view name = load_type_name(type);
    row.set("load_type_name", Value(name.empty() ? std::string("?") : std::string(name)));
}

// The row of one item, as the list of its collection shows it.
Map item_row(const core::Project& p, const std::string& key, const ItemList& items, std::size_t i) {
    Map row{{"n", Value(static_cast<std::int64_t>(i + 1))}};
    const Value fields = jsonable(items.item(i));
    for (const auto& [name, value] : fields.as_map()) row.set(name, value);
    if (key == "layers") add_soil_columns(row, p, p.layers[i]);
    if (key == "loads") add_load_type_name(row, p.pile_head_loads[i]);
    return row;
}

// Whether a level added to or taken from the load test is the change's
// whole cost: the levels around it were judged valid as they stand, and a
// level's rules look at that level alone, so they are neither written out
// and read back nor judged again, and the project's copies (its undo
// steps) keep sharing them. Levels never judged are judged first; those
// refused go the whole way.
bool level_alone(const core::Project& p, const std::string& key) {
    return key == "loadtest" && levels_judged(p);
}

// The levels but the one at `position`, the rest shared as they were and
// still judged valid.
void remove_level(core::Project& p, std::size_t position) {
    p.load_test.points.erase(position);
    p.load_test.points.mark_checked();
}

}  // namespace

core::Map listed_row(const core::Project& project, std::string_view collection, std::size_t position) {
    const std::string key = collection_key(collection);
    return item_row(project, key, collection_items(project, key), position);
}

List listed_rows(const core::Project& project, std::string_view collection, std::size_t count) {
    const std::string key = collection_key(collection);
    const ItemList items = collection_items(project, key);
    const std::size_t end = std::min(count, items.size());
    List rows;
    rows.reserve(end);
    for (std::size_t i = 0; i < end; ++i) rows.push_back(Value(item_row(project, key, items, i)));
    return rows;
}

std::size_t listed_count(const core::Project& project, std::string_view collection) {
    return collection_items(project, collection_key(collection)).size();
}

// Read through the const project, as get reads: reading is no change.
List Session::list(std::string_view collection) { return listed_rows(std::as_const(*this).project(), collection); }

std::int64_t Session::add(std::string_view collection, const FieldPairs& values) {
    const std::string key = collection_key(collection);
    const core::Project& p = std::as_const(*this).project();
    const ItemList items = collection_items(p, key);
    const std::size_t count = items.size();
    check_section_room(key, count);
    Map item = new_item(p, key, values, count);
    if (level_alone(p, key)) {
        apply_added_level(*this, count, item);
        return static_cast<std::int64_t>(count + 1);
    }
    List changed = items.stored();
    changed.push_back(Value(std::move(item)));
    apply_set({item_entry(*this, key, std::move(changed), count, values)});
    return static_cast<std::int64_t>(count + 1);
}

std::int64_t Session::insert(std::string_view collection, const Value& n, const FieldPairs& values) {
    const std::string key = collection_key(collection);
    const core::Project& p = std::as_const(*this).project();
    const ItemList items = collection_items(p, key);
    const std::size_t count = items.size();
    const std::optional<std::int64_t> typed = whole_number(n);
    const std::int64_t number = typed.value_or(0);
    if (number < 1 || static_cast<std::size_t>(number) > count + 1)
        throw CommandError("Position " + (typed ? std::to_string(number) : text_form(n)) + " is out of range (1.." +
                           std::to_string(count + 1) + ").");
    check_section_room(key, count);
    Map item = new_item(p, key, values, count);
    if (level_alone(p, key)) {
        apply_added_level(*this, static_cast<std::size_t>(number - 1), item);
        return number;
    }
    List changed = items.stored();
    changed.insert(changed.begin() + (number - 1), Value(std::move(item)));

    SetPlan plan{item_entry(*this, key, std::move(changed), static_cast<std::size_t>(number - 1), values)};
    if (key == "soils") {
        // Layers keep their soil material: references at or after the new
        // soil move up by one, in the same undo step.
        const auto& layers = p.layers;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const auto& soil = layers[i].soil_idx;
            // A reference that names no soil names none after the insertion either.
            const bool names_soil = soil && static_cast<std::size_t>(*soil) < count;
            if (names_soil && *soil >= number - 1)
                plan.push_back(resolve_set("layers[" + std::to_string(i + 1) + "].soil_idx", Value(*soil + 1)));
        }
    }
    apply_set(plan);
    return number;
}

Map Session::edit(std::string_view collection, const Value& n, const FieldPairs& values,
                  std::vector<std::string>* reset) {
    const std::string key = collection_key(collection);
    const core::Project& current = std::as_const(*this).project();
    const ItemList items = collection_items(current, key);
    const std::size_t count = items.size();
    const std::int64_t number = existing_item(key, n, count);
    if (values.empty()) throw CommandError("Nothing to change: give field=value pairs.");
    // The pairs go to a copy: a pair that fails leaves the project as it was.
    const auto position = static_cast<std::size_t>(number - 1);
    std::vector<std::string> defaults;
    if (key == "loadtest") {
        // A level is written at its place, so that the change names the one
        // level it writes (level_writes.h) and the list stays the project's.
        Map level = stored_level(current, position);
        defaults = apply_fields(current, key, level, values);
        apply_set({resolve_set(path_of(key) + "[" + std::to_string(number) + "]", Value(std::move(level)))});
    } else {
        List changed = items.stored();
        Map& item = changed[position].as_map();
        defaults = apply_fields(current, key, item, values);
        apply_set({item_entry(*this, key, std::move(changed), position, values)});
    }
    if (reset) *reset = std::move(defaults);
    // The reply shows the one item, not the whole list around it.
    const core::Project& p = std::as_const(*this).project();
    return item_row(p, key, collection_items(p, key), position);
}

std::int64_t Session::remove(std::string_view collection, const Value& n) {
    const std::string key = collection_key(collection);
    const std::size_t count = collection_items(std::as_const(*this).project(), key).size();
    const std::int64_t number = existing_item(key, n, count);
    if (key == "sections" && count == 1) throw CommandError("A pile needs at least one section.");

    if (level_alone(std::as_const(*this).project(), key)) {
        before_change();
        remove_level(project_for_change(), static_cast<std::size_t>(number - 1));
        keep_derived_in_step(project_for_change());
        after_change();
        return static_cast<std::int64_t>(count - 1);
    }
    before_change();
    // The levels as they were, whose records the rebuilt ones give way to:
    // the undo step holds their profiles, and the project shares them.
    const core::project::SharedList<core::LoadTestLevel> levels_before =
        key == "loadtest" ? project().load_test.points : core::project::SharedList<core::LoadTestLevel>();
    if (key == "loadtest") count_whole_project_candidate();
    // The hook may not move the project, but take the list afresh anyway.
    const ItemListToChange items = collection_items_to_change(project_for_change(), key);
    List kept = items.stored();
    kept.erase(kept.begin() + (number - 1));
    items.field->set(items.owner, Value(std::move(kept)));
    if (key == "loadtest") core::project::share_unchanged(project_for_change().load_test.points, levels_before);
    if (key == "soils") {
        const std::int64_t gone = number - 1;
        for (core::Layer& layer : project_for_change().layers) {
            if (!layer.soil_idx) continue;
            if (*layer.soil_idx == gone) layer.soil_idx.reset();
            else if (*layer.soil_idx > gone) --*layer.soil_idx;
        }
    }
    keep_derived_in_step(project_for_change());
    after_change();
    return static_cast<std::int64_t>(count - 1);
}

}  // namespace kelvara::api
