/*
 * Turns name=value pairs into changes of one collection item held as a detached map, and finds the
 * list a collection key stands for inside a project. An edit first passes the check for two names
 * setting one field; then the pairs that choose a type or model are applied, and after them the
 * others, since parameters are looked up under the type or model the item holds at that moment. A
 * new item starts from the record's defaults and goes through the same path. Soil references are
 * stored from 0 but typed from 1 with the shorter word, and a separate check compares those of a
 * whole candidate project with the current one.
 */
#include "api/session/session_items.h"

#include <algorithm>
#include <string>
#include <utility>

#include "api/text/command_error.h"
#include "api/text/words.h"
#include "api/values/field_values.h"
#include "api/values/model_paths.h"
#include "api/values/value_words.h"
#include "api/values/vocabulary.h"
#include "core/base/numtext.h"
#include "core/project/same_saved.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"

namespace kelvara::api {

namespace {

using core::Map;
using core::Value;
using core::project::ConstRecordRef;
using core::project::RecordInfo;
using core::project::RecordRef;

// The shorter words an item edit takes for fields of a collection's item,
// and the fields each sets.
struct Shorthand {
    std::string_view collection;
    std::string_view word;
    // Not empty for any row of the table: stored_for reads the front one without testing.
    std::vector<std::string_view> fields;
};

// The views point at string literals, so they stay valid for the whole run and may be handed out
// by shorthands().
const std::vector<Shorthand>& shorthand_table() {
    static const std::vector<Shorthand> table = {
        {"sections", "type", {"type_key"}},
        {"soils", "model", {"model_key"}},
        {"soils", "gamma", {"gamma_unsat", "gamma_sat"}},
        {"layers", "soil", {"soil_idx"}},
        {"loads", "type", {"load_type"}},
        {"loads", "top_y_vs_l", {"compute_top_y_vs_l"}},
        {"loads", "run", {"run_analysis"}},
    };
    return table;
}

// The fields a name of a pair sets: those of its shorthand, or itself.
std::vector<std::string_view> fields_set_by(std::string_view key, std::string_view name) {
    for (const Shorthand& s : shorthand_table())
        if (s.collection == key && s.word == name) return s.fields;
    // The view returned here refers to the caller's own text, so the result must not outlive the
    // name passed in. For loads, "run" gives run_analysis, while a name outside the table gives
    // itself.
    return {name};
}

// Two names of one edit that set the same field (gamma_sat=21 gamma=18)
// are refused as one name given twice is: the later would silently win.
void refuse_two_spellings(std::string_view key, const FieldPairs& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = i + 1; j < values.size(); ++j) {
            // The same name repeated is passed over here; this check concerns only two different
            // names that meet in one field.
            if (values[i].first == values[j].first) continue;
            const auto a = fields_set_by(key, values[i].first);
            const auto b = fields_set_by(key, values[j].first);
            // One common field is enough: gamma stands for gamma_unsat and gamma_sat, so it
            // clashes with either of them. The message names the field of the side that sets just
            // one, which is then the shared one; this holds while no collection has two shorthands
            // of several fields.
            const bool shared =
                std::any_of(a.begin(), a.end(), [&](std::string_view f) { return std::find(b.begin(), b.end(), f) != b.end(); });
            if (shared)
                throw CommandError("The same field is given more than once: " + values[i].first + " and " +
                                   values[j].first + " both set " + std::string(a.size() == 1 ? a.front() : b.front()) +
                                   ". Give each field once.");
        }
}

// The pointer leads into `values` and is good only as long as that list is neither changed nor
// destroyed. The first pair of the name wins.
const Value* pair_value(const FieldPairs& values, std::string_view name) {
    for (const auto& [key, value] : values)
        if (key == name) return &value;
    return nullptr;
}

// Leaves the order of the remaining pairs as typed, which apply_fields relies on when it applies
// them in turn.
FieldPairs without(const FieldPairs& values, std::string_view a, std::string_view b) {
    FieldPairs out;
    for (const auto& pair : values)
        if (pair.first != a && pair.first != b) out.push_back(pair);
    return out;
}

// The text of the first of the two pairs given, else the fallback.
std::string chosen_key(const FieldPairs& values, std::string_view first, std::string_view second,
                       std::string_view fallback) {
    if (const Value* v = pair_value(values, first)) return text_form(*v);
    if (const Value* v = pair_value(values, second)) return text_form(*v);
    return std::string(fallback);
}

// Both sides are lowered for the comparison, but the table's own spelling is returned. The item
// must hold that spelling, because apply_one later compares types and models exactly to see
// whether anything changes.
std::optional<std::string> spelled(const std::vector<core::fieldspec::TypeSpec>& table, std::string_view typed) {
    const std::string wanted = ascii_lower(core::strip(typed));
    for (const auto& type : table)
        if (ascii_lower(type.key) == wanted) return type.key;
    return std::nullopt;
}

// Refused naming the command that lists them.
std::string section_type_key(const std::string& given) {
    if (auto key = section_type_spelled(given)) return *key;
    throw CommandError("Unknown section type '" + given + "'. Use 'types sections'.");
}

std::string soil_model_key(const std::string& given) {
    if (auto key = soil_model_spelled(given)) return *key;
    throw CommandError("Unknown soil model '" + given + "'. Use 'types soils'.");
}

// A missing field and one that holds no text both read as empty. The reference may point into the
// item, so a caller that goes on to change the item has to copy the text first.
const std::string& text_of(const Map& item, std::string_view name) {
    static const std::string none;
    const Value* v = item.get(name);
    return v && v->is_text() ? v->as_text() : none;
}

// `key` must be a known collection key: the lookup's result is dereferenced without a test.
const RecordInfo& item_record(std::string_view key) { return *find_collection(key)->item; }

// A parameter of the item's section type or soil model; nullptr when the
// type or model has none of that name.
const core::fieldspec::FieldSpec* parameter_spec(std::string_view key, const Map& item, std::string_view name) {
    // A blank record carrying only the type or model is enough to ask for a parameter's
    // description. Any key other than sections is treated as soils, so call this for those two
    // collections only.
    if (key == "sections") {
        core::Section probe;
        probe.type_key = text_of(item, "type_key");
        return spec_for(ConstRecordRef(probe), name);
    }
    core::SoilMaterial probe;
    probe.model_key = text_of(item, "model_key");
    return spec_for(ConstRecordRef(probe), name);
}

// Sets a field of the record itself, after apply_one has dealt with shorthands, types and
// parameters. The name is checked before the map is touched, so an unknown name cannot add an
// entry to the item.
void set_plain_field(std::string_view key, Map& item, const std::string& name, const Value& v) {
    const RecordInfo& record = item_record(key);
    std::vector<std::string> names = field_names(record);
    // The parameters are given one by one, by their own names, and the
    // listing offers only what an item edit takes.
    const auto params = std::find(names.begin(), names.end(), "params");
    if (params != names.end()) names.erase(params);
    if (name == "params" && (key == "sections" || key == "soils")) {
        // The key without its last letter gives the word for one item: "sections" becomes
        // "section".
        const std::string kind(key.substr(0, key.size() - 1));
        throw CommandError("'params' is not given whole: give each parameter by its own name (edit " +
                           std::string(key) + " <n> <parameter>=<value>); 'fields " + kind + " " +
                           text_of(item, key == "sections" ? "type_key" : "model_key") + "' lists them.");
    }
    if (std::find(names.begin(), names.end(), name) == names.end())
        throw CommandError("'" + name + "' is not a field of " + std::string(key) + ". Fields: " + joined(names) +
                           ".");
    // A load factor has a name of its own but is stored as an entry of the item's `factors` list.
    // The list is loaded into a temporary combination, the one factor replaced there, and the
    // whole list written back, so the other factors keep their values.
    if (const auto category = lrfd_factor_category(record, name)) {
        core::LRFDCase combination;
        if (const Value* factors = item.get("factors"); factors && factors->is_list())
            combination.factors = factors->as_list();
        combination.set_factor_at(*category, like(Value(combination.factor_at(*category)), v));
        item["factors"] = Value(std::move(combination.factors));
        return;
    }
    Value& field = item[name];
    field = like(field, v);
}

void apply_one(const core::Project& project, std::string_view key, Map& item, const std::string& name,
               const Value& v) {
    const std::string& units = project.options.units;
    if (key == "sections" && (name == "type" || name == "type_key")) {
        const std::string type = section_type_key(text_form(v));
        // Naming the type the item already has must not reset its parameters, so type=elastic on
        // an elastic section changes nothing.
        if (type == text_of(item, "type_key")) return;
        Map params = core::sections::default_params(type, units);
        // The length is carried over from the old type: a section 12 long stays 12 long whatever
        // the new type's default is. As the value is then the same before and after, apply_fields
        // does not report it as reset.
        if (const Value* old = item.get("params"); old && old->is_map())
            if (const Value* length = old->as_map().get("length")) params["length"] = *length;
        item["type_key"] = Value(type);
        item["params"] = Value(std::move(params));
    } else if (key == "soils" && (name == "model" || name == "model_key")) {
        const std::string model = soil_model_key(text_form(v));
        if (model == text_of(item, "model_key")) return;
        item["model_key"] = Value(model);
        // Unlike a section's length, nothing is carried over from the old model's parameters.
        item["params"] = Value(core::soil_models::default_params(model));
    } else if (key == "soils" && name == "gamma") {
        // gamma is no field of the record, so its unit is looked up through gamma_sat. The refusal
        // comes before either field is written, and gamma=18 then stores 18 in both.
        if (auto refusal = unit_typed(name, field_unit(item_record(key), "gamma_sat", units), v)) throw *refusal;
        const double gamma = read_float(v);
        item["gamma_unsat"] = Value(gamma);
        item["gamma_sat"] = Value(gamma);
    } else if (key == "layers" && name == "soil") {
        const auto index = soil_index(project, v);
        // soil=2 stores 1, and an empty reference stores none. An unknown soil is refused at once
        // by soil_index, whereas a number given as soil_idx is not range-checked here.
        item["soil_idx"] = index ? Value(*index) : Value();
    } else if (key == "layers" && name == "soil_idx") {
        // Read as its field is, so that the range check of the published
        // project sees the number typed.
        core::Layer layer;
        item["soil_idx"] = field_value(ConstRecordRef(layer), "soil_idx", item["soil_idx"], v, "soil_idx");
    } else if (key == "loads" && (name == "type" || name == "load_type")) {
        item["load_type"] = Value(load_type_of(v, name));
    } else if (key == "loads" && name == "top_y_vs_l") {
        item["compute_top_y_vs_l"] = Value(read_bool(v));
    } else if (key == "loads" && (name == "run" || name == "run_analysis")) {
        item["run_analysis"] = Value(read_bool(v));
    } else if ((key == "sections" || key == "soils") && !item_record(key).field(name)) {
        // Reached only for names the record lacks, so they must be parameters of the type or
        // model. The record's own fields, such as name, fall through to the last branch.
        const std::string kind(key.substr(0, key.size() - 1));
        const core::fieldspec::FieldSpec* spec = parameter_spec(key, item, name);
        if (!spec)
            throw CommandError("'" + name + "' is not a field of this " + kind + ". Use: fields " + kind + " " +
                               text_of(item, key == "sections" ? "type_key" : "model_key"));
        Value& params = item["params"];
        // An item whose params are missing or not a map gets an empty map, so that the parameter
        // has a place to go.
        if (!params.is_map()) params = Value(Map{});
        // A section's value is first worked out with the parameters already present, so the order
        // of the pairs can matter here; a soil's value goes to its description as typed.
        const Value given = key == "sections" ? section_parameter_value(name, params.as_map(), v, units) : v;
        params.as_map()[name] = spec_value(*spec, given, units);
    } else {
        // The unit of a load's value can depend on the load's type, so the type now in the item is
        // passed along. This is why apply_fields applies a load's type before its values.
        std::optional<std::int64_t> load_type;
        if (const Value* type = key == "loads" ? item.get("load_type") : nullptr; type && type->is_small_int())
            load_type = type->as_int();
        if (auto refusal = unit_typed(name, field_unit(item_record(key), name, units, load_type), v)) throw *refusal;
        set_plain_field(key, item, name, v);
    }
}

// One typed pair, a refusal naming the field typed.
void apply_named(const core::Project& project, std::string_view key, Map& item,
                 const std::pair<std::string, Value>& pair) {
    naming_refusals(pair.first, pair.first, [&] { apply_one(project, key, item, pair.first, pair.second); });
}

}  // namespace

std::vector<std::pair<std::string_view, std::string_view>> shorthands(std::string_view key) {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    for (const Shorthand& s : shorthand_table())
        if (s.collection == key)
            for (std::string_view f : s.fields) out.emplace_back(s.word, f);
    return out;
}

std::optional<std::string> section_type_spelled(std::string_view typed) {
    return spelled(core::sections::SECTION_TYPES(), typed);
}

std::optional<std::string> soil_model_spelled(std::string_view typed) {
    return spelled(core::soil_models::SOIL_MODELS(), typed);
}

namespace {

template <class Owner, class P>
BasicItemList<Owner> items_of(P& project, std::string_view key) {
    // Walks the collection's dotted path from the project. A path such as
    // nonlinear_ei.axial_thrusts would step into the record nonlinear_ei and end with
    // axial_thrusts as the list's field; a path without a dot leaves the project itself as the
    // owner.
    const CollectionInfo* collection = find_collection(key);
    if (!collection) throw CommandError("Unknown collection '" + std::string(key) + "'.");
    Owner owner(project);
    std::string_view rest = collection->attribute_path;
    for (std::size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
        owner = owner.info().field(rest.substr(0, dot))->sub(owner);
        rest.remove_prefix(dot + 1);
    }
    return BasicItemList<Owner>{owner, owner.info().field(rest)};
}

}  // namespace

ItemList collection_items(const core::Project& project, std::string_view key) {
    return items_of<ConstRecordRef>(project, key);
}

ItemListToChange collection_items_to_change(core::Project& project, std::string_view key) {
    return items_of<RecordRef>(project, key);
}

Map default_item(std::string_view key) {
    // The item is appended to a throwaway project's list, so it gets the defaults that list gives.
    // Only the stored form leaves the function, so nothing returned refers to the scratch project.
    core::Project scratch;
    const ItemListToChange list = collection_items_to_change(scratch, key);
    return core::project::record_to_map(list.field->append(list.owner));
}

Map new_item(const core::Project& project, std::string_view key, const FieldPairs& values, std::size_t count) {
    const std::string units = project.options.units;
    const std::string number = std::to_string(count + 1);
    // Must run on the full pairs, before the type or model is taken out below: apply_fields
    // repeats the check, but only sees what is left and would miss type given together with
    // type_key.
    refuse_two_spellings(key, values);
    Map item = default_item(key);
    FieldPairs rest = values;
    if (key == "sections") {
        const std::string type = section_type_key(chosen_key(values, "type", "type_key", "elastic"));
        rest = without(values, "type", "type_key");
        // Set before the pairs are applied, so that a name= pair replaces it. With three items
        // held, the new one is "Section 4".
        item["name"] = Value("Section " + number);
        item["type_key"] = Value(type);
        item["params"] = Value(core::sections::default_params(type, units));
    } else if (key == "soils") {
        const std::string model = soil_model_key(chosen_key(values, "model", "model_key", "soft_clay"));
        rest = without(values, "model", "model_key");
        item["name"] = Value("Soil " + number);
        item["model_key"] = Value(model);
        item["params"] = Value(core::soil_models::default_params(model));
    } else if (key == "layers") {
        item["name"] = Value("Layer " + number);
        item["thickness"] = Value(1.0);
        item["soil_idx"] = Value();
    }
    // The returned list is of no use here: the type or model pairs are already taken out, so no
    // kind change can happen and the list is empty.
    apply_fields(project, key, item, rest);
    return item;
}

std::vector<std::string> apply_fields(const core::Project& project, std::string_view key, Map& item,
                                      const FieldPairs& values) {
    refuse_two_spellings(key, values);
    const auto changes_kind = [key](const std::string& name) {
        return (key == "sections" && (name == "type" || name == "type_key")) ||
               (key == "soils" && (name == "model" || name == "model_key"));
    };
    // Collections other than sections and soils have no such text, so it reads as empty both
    // before and after and no kind change is seen.
    const std::string kind_field = key == "sections" ? "type_key" : "model_key";
    // A copy, as the first pass may overwrite the very text that text_of refers to.
    const std::string kind_before = text_of(item, kind_field);
    Value params_before;
    if (const Value* params = item.get("params")) params_before = *params;

    // The type or model first: it replaces the parameters, and the other
    // pairs land in the new ones wherever they stand on the line. A load's
    // type first too, as its values are read in the unit of the type the
    // edit leaves.
    const auto goes_first = [&](const std::string& name) {
        return changes_kind(name) || (key == "loads" && (name == "type" || name == "load_type"));
    };
    for (const auto& pair : values)
        if (goes_first(pair.first)) apply_named(project, key, item, pair);
    // Judged by the stored text rather than by the presence of a pair, so repeating the current
    // type counts as no change.
    const bool kind_changed = text_of(item, kind_field) != kind_before;
    // Taken between the two passes: the new defaults are in place and the other pairs have not yet
    // altered them. Taken later, it would mix typed values with defaults.
    Value params_reset;
    if (kind_changed)
        if (const Value* params = item.get("params")) params_reset = *params;
    for (const auto& pair : values)
        if (!goes_first(pair.first)) apply_named(project, key, item, pair);

    // The parameters of the old type or model that the new one also has,
    // set back to its defaults, save those the pairs gave again.
    std::vector<std::string> reset;
    if (!kind_changed || !params_before.is_map() || !params_reset.is_map()) return reset;
    for (const auto& [name, value] : params_reset.as_map()) {
        const Value* old = params_before.as_map().get(name);
        // A parameter that was 30 and now defaults to 25 is reported; one at 25 both times, or one
        // the old kind lacked, is not.
        if (!old || core::project::same_saved(*old, value, core::project::Alike::by_value)) continue;
        const std::string& key_name = name;  // clang 14 lets no lambda capture a structured binding
        const bool given =
            std::any_of(values.begin(), values.end(), [&](const auto& p) { return p.first == key_name; });
        if (!given) reset.push_back(name);
    }
    return reset;
}

std::optional<std::int64_t> soil_index(const core::Project& project, const Value& v) {
    if (v.is_none()) return std::nullopt;
    const std::string t(core::strip(text_form(v)));
    const std::string lower = ascii_lower(t);
    // A single 0 means no soil, as the numbers typed count from 1. Empty text also leaves here, so
    // the digit test below never sees it.
    if (lower == "none" || lower.empty() || lower == "0") return std::nullopt;
    const std::size_t count = project.soils.size();
    if (std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Written as given, without leading zeros; more digits than any
        // count are simply out of range.
        const std::size_t first = t.find_first_not_of('0');
        // Text of zeros alone, such as 00, has no other digit to start from; it becomes "0" and is
        // refused below as out of range.
        const std::string digits = first == std::string::npos ? "0" : t.substr(first);
        std::size_t n = 0;
        // Eighteen digits always fit in 64 bits, so stoull cannot overflow; longer numbers are
        // refused without being converted.
        const bool small = digits.size() <= 18;
        if (small) n = std::stoull(digits);
        if (!small || n < 1 || n > count)
            throw CommandError("Soil " + digits + " does not exist (1.." + std::to_string(count) + ").");
        return static_cast<std::int64_t>(n - 1);
    }
    // Names are tried only for text that is not all digits, so a soil named "12" can be reached
    // only by its number. Letter case is ignored, and the first of several equal names wins.
    for (std::size_t i = 0; i < count; ++i)
        if (ascii_lower(project.soils[i].name) == lower) return static_cast<std::int64_t>(i);
    if (count == 0) throw CommandError("No soil named '" + t + "': the project has no soil yet.");
    throw CommandError("No soil named '" + t + "': give a soil by its number, 1.." + std::to_string(count) +
                       ", or by its name.");
}

std::optional<Value> stored_for(std::string_view key, const Map& item, std::string_view name) {
    // A word that sets several fields is answered with the first: gamma reads gamma_unsat.
    const std::string_view field = fields_set_by(key, name).front();
    if (const auto* collection = find_collection(key)) {
        if (const auto category = lrfd_factor_category(*collection->item, name)) {
            core::LRFDCase combination;
            if (const Value* factors = item.get("factors"); factors && factors->is_list())
                combination.factors = factors->as_list();
            return Value(combination.factor_at(*category));
        }
    }
    // A parameter counts only when the record has no field of that name, the same choice apply_one
    // makes when writing, so a value is read back from where it was put.
    if (key == "sections" || key == "soils") {
        const Value* params = item.get("params");
        if (const Value* parameter = params && params->is_map() ? params->as_map().get(field) : nullptr)
            if (!item_record(key).field(field)) return *parameter;
    }
    if (const Value* v = item.get(field)) return *v;
    return std::nullopt;
}

// Never throws: a reference that is not an integer or is out of range gives an empty text, so it
// can be used on items not yet checked.
std::string soil_named(const core::Project& project, const Value& soil_idx) {
    if (soil_idx.is_none()) return "no soil";
    if (!soil_idx.is_small_int()) return "";
    const std::int64_t i = soil_idx.as_int();
    if (i < 0 || static_cast<std::size_t>(i) >= project.soils.size()) return "";
    return "soil " + std::to_string(i + 1) + ": " + project.soils[static_cast<std::size_t>(i)].name;
}

void check_soil_references(const core::Project& current, const core::Project& candidate) {
    const std::size_t count = candidate.soils.size();
    // With equal layer counts, each layer is compared with the one at its own position. After an
    // addition or removal the positions shift, so a reference is accepted if any current layer
    // already held the same number.
    const bool in_place = candidate.layers.size() == current.layers.size();
    for (std::size_t i = 0; i < candidate.layers.size(); ++i) {
        const auto& soil = candidate.layers[i].soil_idx;
        if (!soil || (*soil >= 0 && static_cast<std::size_t>(*soil) < count)) continue;
        // A reference already stored out of range stays, so that the rest
        // of such a project can still be edited; only a new one is refused.
        bool stored = false;
        if (in_place) stored = current.layers[i].soil_idx == soil;
        else
            for (const core::Layer& old : current.layers) stored = stored || old.soil_idx == soil;
        if (stored) continue;
        // With three soils, a stored 3 is reported as soil 4, outside 1..3.
        const std::string number = std::to_string(*soil + 1);
        const std::string field = "layers[" + std::to_string(i + 1) + "].soil_idx";
        std::string message = "Soil " + number + " does not exist (1.." + std::to_string(count) + "): " + field +
                              " counts from 0, so " + std::to_string(*soil) + " is soil " + number + ". ";
        // Handled apart because `count` is unsigned: with no soils, count - 1 would wrap round to
        // a huge number in the range offered.
        if (count == 0) message += "Leave it empty (none) until the project has a soil.";
        else
            message += "Give 0.." + std::to_string(count - 1) + ", or soil=1.." + std::to_string(count) +
                       " with add, insert or edit.";
        throw CommandError(message);
    }
}

}  // namespace kelvara::api
