// What a script may write: the section types, soil models, load types and
// collections there are, and the input fields of each with their units,
// defaults, choices and limits.
#include <string>
#include <string_view>
#include <utility>

#include "api/session/session.h"
#include "api/session/session_items.h"
#include "api/text/command_error.h"
#include "api/text/json_values.h"
#include "api/text/words.h"
#include "api/values/field_values.h"
#include "api/values/model_paths.h"
#include "api/values/value_words.h"
#include "api/values/vocabulary.h"
#include "core/sections/registry.h"
#include "core/soil_models/curve_factory.h"
#include "core/soil_models/registry.h"

namespace kelvara::api {

namespace {

using core::List;
using core::Map;
using core::Value;
using core::fieldspec::FieldSpec;
using core::fieldspec::TypeSpec;

// An absent bound becomes a none value rather than 0, so a reader of the row can tell "no limit"
// from a limit of zero.
Value limit(const std::optional<double>& x) { return x ? Value(*x) : Value(); }

// Builds the row of one input field for type_fields. Every row carries the same ten keys, whether
// or not the field has choices, limits or a unit, so a reader can look up any of them without
// testing for it first.
Map spec_row(const FieldSpec& f, const Map& defaults, std::string_view units) {
    // Stays none for a field without choices; an empty list is never returned.
    Value choices;
    if (!f.choices.empty()) {
        List values;
        for (const auto& c : f.choices) values.push_back(c.value);
        choices = Value(std::move(values));
    }
    // The defaults of the type come first. A field they do not hold gives a null pointer here, and
    // the row then falls back to the default in the field's own spec.
    const Value* given = defaults.get(f.key);
    return Map{{"key", f.key},
               {"label", f.label},
               {"unit", f.unit.empty() ? std::string() : base_unit(units, f.unit)},
               {"kind", std::string(core::fieldspec::field_kind_name(f.kind))},
               {"default", jsonable(given ? *given : f.default_value)},
               {"choices", std::move(choices)},
               {"lo", limit(f.lo)},
               {"hi", limit(f.hi)},
               {"group", f.group},
               {"hint", f.hint}};
}

// Lists the parameters of one section type or soil model. The word picks the registry, the key
// picks the type in it, and each field spec of that type becomes one row in registry order.
List type_fields(const std::string& word, const Value& key, const std::string& units) {
    // Session::fields lets five words through to here: "soil", "soils" and "model" mean a soil
    // model, "section" and "sections" a section type. A new word there must also be sorted
    // correctly by this test.
    const bool soil = word.starts_with("soil") || word == "model";
    // The usage text repeats the caller's word in lower case, for example "fields soils <model>".
    if (key.is_none()) throw CommandError("fields " + word + (soil ? " <model>" : " <type>"));
    const std::string given = text_form(key);
    // Spelled in any letter case, as add and edit take it.
    const std::optional<std::string> spelled = soil ? soil_model_spelled(given) : section_type_spelled(given);
    if (!spelled)
        throw CommandError("Unknown " + std::string(soil ? "soil model" : "section type") + " '" + given + "'.");
    // The lookups below use the registry's own spelling, not the typed one; the typed form serves
    // only the error message above.
    const std::string& wanted = *spelled;
    const TypeSpec& type = soil ? core::soil_models::get(wanted) : core::sections::get(wanted);
    // Only the section defaults are asked for by unit system; those of a soil model are looked up
    // by its name alone.
    const Map defaults =
        soil ? core::soil_models::default_params(wanted) : core::sections::default_params(wanted, units);
    List rows;
    for (const FieldSpec& f : type.fields) rows.push_back(Value(spec_row(f, defaults, units)));
    // The option fields are shared by all section types, so they are not in type.fields. They
    // follow the type's own rows and use the same defaults map.
    if (!soil)
        for (const FieldSpec& f : core::sections::OPTION_FIELDS()) rows.push_back(Value(spec_row(f, defaults, units)));
    return rows;
}

// The shorthand words the editing commands take for a collection; none for
// collections without any.
Value shortcuts(std::string_view key) {
    if (key == "sections") return Value(List{Value("type=<section type>"), Value("<parameter>=<value>")});
    if (key == "soils")
        return Value(List{Value("model=<soil model>"), Value("gamma=<both unit weights>"), Value("<parameter>=<value>")});
    if (key == "layers") return Value(List{Value("soil=<soil number or name>")});
    if (key == "loads") {
        std::string text = "type=1..5 (";
        bool first = true;
        // Joins the types with "; " between them and none before the first, giving "type=1..5 (1
        // <name>; 2 <name>; ...)". The range 1..5 is fixed text and does not follow load_types(),
        // so a change to that table needs a change here.
        for (const auto& [number, name] : load_types()) {
            if (!first) text += "; ";
            first = false;
            text += std::to_string(number) + " " + std::string(name);
        }
        return Value(List{Value(text + ")")});
    }
    // A combination's factors are typed one category at a time, and a load
    // names its category by number.
    if (key == "lrfdcases") {
        List words;
        const auto& categories = core::project::LRFD_LOAD_TYPES;
        // The index counts from 0 but the category number shown counts from 1: i = 0 gives
        // "f_<first category>=<load factor> (1 <its word>)".
        for (std::size_t i = 0; i < categories.size(); ++i)
            words.push_back(Value("f_" + std::string(categories[i]) + "=<load factor> (" + std::to_string(i + 1) + " " +
                                  std::string(lrfd_category_word(i)) + ")"));
        return Value(std::move(words));
    }
    if (key == "lrfdloads") return Value(List{Value("type_index=1..13 (" + lrfd_category_list() + ")")});
    return Value();
}

// The quantity of a numeric field of a collection's item, as the unit
// conversion of a project reads it, and where a depth is measured from.
struct FieldQuantity {
    std::string_view collection;
    std::string_view field;
    std::string_view quantity;
    // Empty where the value is not measured from a level, as for a layer's thickness, which is a
    // depth quantity but a plain distance.
    std::string_view from;
};

constexpr std::string_view HEAD = "pile head";
constexpr std::string_view GROUND = "ground surface";

// Searched by unit_of on collection and field together, since names such as "x" and "depth" recur
// with other meanings. A numeric field without an entry here, or a case of its own in unit_of, is
// listed with an empty unit.
constexpr FieldQuantity FIELD_QUANTITIES[] = {
    {"sections", "top", "depth", HEAD},
    {"sections", "bottom", "depth", HEAD},
    {"soils", "gamma_unsat", "unit_weight_soil", ""},
    {"soils", "gamma_sat", "unit_weight_soil", ""},
    {"layers", "thickness", "depth", ""},
    {"layers", "z_bot", "depth", GROUND},
    {"loads", "axial", "force", ""},
    {"dist", "x_top", "depth", HEAD},
    {"dist", "w_top", "p", ""},
    {"dist", "x_bottom", "depth", HEAD},
    {"dist", "w_bottom", "p", ""},
    {"movements", "depth", "depth", HEAD},
    {"movements", "movement", "length_small", ""},
    {"conc", "depth", "depth", HEAD},
    {"conc", "lateral", "force", ""},
    {"conc", "moment", "moment", ""},
    {"modifiers", "depth", "depth", HEAD},
    {"outdepths", "x", "depth", HEAD},
    {"tipshear", "x", "length", ""},
    {"tipshear", "y", "force", ""},
    {"tipmoment", "x", "", ""},
    {"tipmoment", "y", "moment", ""},
    {"sideres", "x", "depth", HEAD},
    {"sideres", "y", "stress", ""},
    {"lrfdloads", "value", "force", ""},
    {"lrfdloads", "shear", "force", ""},
    {"lrfdloads", "moment", "moment", ""},
    {"lrfdloads", "axial", "force", ""},
    {"thrusts", "x", "force", ""},
    {"loadtest", "x", "force", ""},
    {"loadtest", "y", "length", ""},
};

// The unit of a field in the project's stored units; a pile-head load's two
// values change their quantity with the load type.
std::pair<std::string, std::string> unit_of(std::string_view key, std::string_view field, const std::string& units) {
    // The row describes the field and not one particular load, so the text names the unit for each
    // group of load types.
    if (key == "loads" && field == "v1")
        return {base_unit(units, "force") + " (types 1-3) or " + base_unit(units, "length") + " (types 4, 5)", ""};
    if (key == "loads" && field == "v2")
        return {base_unit(units, "moment") + " (types 1, 4), rad (types 2, 5) or " + base_unit(units, "moment") +
                    "/rad (type 3)",
                ""};
    // Radians are the same in both unit systems. This must come before the table search, whose
    // entry for the field has an empty quantity.
    if (key == "tipmoment" && field == "x") return {"rad", ""};
    for (const FieldQuantity& q : FIELD_QUANTITIES)
        if (q.collection == key && q.field == field) return {base_unit(units, q.quantity), std::string(q.from)};
    return {"", ""};
}

// Describes a collection by its default item: each field of that item gives a row, and the type
// shown is the type of its default value.
List collection_fields(const Value& what, const std::string& units) {
    const std::string key = collection_key(text_form(what));
    List rows;
    for (const auto& [name, value] : default_item(key)) {
        auto [unit, from] = unit_of(key, name, units);
        rows.push_back(Value(Map{{"key", name},
                                 {"type", std::string(value.type_name())},
                                 {"unit", std::move(unit)},
                                 {"from", std::move(from)},
                                 {"default", jsonable(value)}}));
    }
    // The shorthand words travel as one last row with the same keys, the list of words in
    // "default". The parentheses in its key mark it as no real field.
    if (Value words = shortcuts(key); !words.is_none())
        rows.push_back(Value(Map{{"key", "(shortcuts)"}, {"type", ""}, {"unit", ""}, {"from", ""}, {"default", std::move(words)}}));
    return rows;
}

}  // namespace

// Matches on the start of the word in any letter case, so "sec", "section" and "sections" give the
// same list.
List Session::types(const Value& what) const {
    const std::string word = ascii_lower(text_form(what));
    List rows;
    if (word.starts_with("sec")) {
        for (const TypeSpec& t : core::sections::SECTION_TYPES())
            rows.push_back(Value(Map{{"key", t.key}, {"label", t.label}, {"category", t.category}}));
    } else if (word.starts_with("soil") || word.starts_with("model")) {
        const auto& implemented = core::soil_models::ALL_MODELS();
        const auto& provisional = core::soil_models::PROVISIONAL_MODELS();
        for (const TypeSpec& t : core::soil_models::SOIL_MODELS())
            rows.push_back(Value(Map{{"key", t.key},
                                     {"label", t.label},
                                     {"category", t.category},
                                     {"implemented", implemented.contains(t.key)},
                                     {"provisional", provisional.contains(t.key)}}));
    } else if (word.starts_with("load")) {
        // The key is a number here, unlike the text keys of the other lists, because a load names
        // its type by number.
        for (const auto& [number, name] : load_types())
            rows.push_back(Value(Map{{"key", number}, {"label", std::string(name)}}));
    } else if (word.starts_with("coll")) {
        for (const CollectionInfo& c : collections())
            rows.push_back(Value(Map{{"key", std::string(c.key)},
                                     {"path", std::string(c.attribute_path)},
                                     {"description", std::string(c.description)}}));
    } else {
        throw CommandError("types sections | soils | loads | collections");
    }
    return rows;
}

// Words for sections and soils must match in full and need a key, since their fields depend on the
// type; any other word is resolved as a collection, where the key is ignored.
List Session::fields(const Value& what, const Value& key) const {
    const std::string units = project().options.units;
    const std::string word = ascii_lower(text_form(what));
    if (word == "section" || word == "sections" || word == "soil" || word == "soils" || word == "model")
        return type_fields(word, key, units);
    return collection_fields(what, units);
}

}  // namespace kelvara::api
