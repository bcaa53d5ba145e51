#include "api/values/record_values.h"

#include <algorithm>
#include <string>
#include <vector>

#include "api/text/command_error.h"
#include "api/text/words.h"
#include "api/values/field_values.h"
#include "api/values/model_paths.h"
#include "api/values/value_words.h"
#include "core/base/json.h"
#include "core/fieldspec/fieldspec.h"
#include "core/project/records.h"
#include "core/project/value_copy.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"

namespace kelvara::api {

namespace {

using core::List;
using core::Map;
using core::Value;
using core::project::ConstRecordRef;
using core::project::FieldInfo;
using core::project::FieldType;
using core::project::RecordInfo;
using core::project::Reflect;

// What the current value of a field is, as the merge rule sees it.
enum class Held { Record, List, Map, Plain };

Held held_kind(ConstRecordRef rec, const FieldInfo& f) {
    switch (f.type) {
        case FieldType::Record: return Held::Record;
        case FieldType::RecordList:
        case FieldType::ValueList: return Held::List;
        case FieldType::Map: return Held::Map;
        case FieldType::Any: {
            const Value& v = *f.value_view(rec);
            return v.is_list() ? Held::List : v.is_map() ? Held::Map : Held::Plain;
        }
        default: return Held::Plain;
    }
}

const Map& held_map(ConstRecordRef rec, const FieldInfo& f) {
    return f.type == FieldType::Map ? *f.map_view(rec) : f.value_view(rec)->as_map();
}

// The given entries laid over a copy of the current ones: given keys
// replace in place, new keys follow, a map inside an entry is not merged.
Map merged(const Map& current, const Map& given) {
    Map out = core::project::copy_map(current);
    for (const auto& [key, v] : given) out.set(key, core::project::copy_value(v));
    return out;
}

// Writes one category's factor into the factor list of a combination in
// its stored form, by the combination's own rule (padding to every
// category). A factor list given as something other than a list starts
// empty.
void set_factor(Map& combination, std::size_t category, double factor) {
    core::LRFDCase c;
    Value& factors = combination["factors"];
    if (factors.is_list()) c.factors = core::project::copy_list(factors.as_list());
    c.set_factor_at(category, Value(factor));
    factors = Value(std::move(c.factors));
}

// The parameters given for a section's or a soil's params, each judged as
// set <path>.params.<key> judges it: by the type's or model's field
// definition, else like the value it replaces; a key neither defines nor
// holds is refused naming the listing of that type's fields. Laid over a
// copy of the current ones, as merged() lays them.
Map judged_params(ConstRecordRef owner, const Map& current, const Map& given, const std::string& path, Map out,
                  bool lenient = false) {
    const bool is_section = &owner.info() == &Reflect<core::Section>::info();
    const std::string kind = is_section ? "section" : "soil";
    const std::string type = owner.info().field(is_section ? "type_key" : "model_key")->get(owner).as_text();
    for (const auto& [key, v] : given) {
        const core::fieldspec::FieldSpec* spec = spec_for(owner, key);
        const Value* old = current.get(key);
        if (!spec && !old)
            throw CommandError("'" + key + "' is not a parameter of " + path + ". Use: fields " + kind + " " + type);
        const Value& given_value = v;  // clang 14 lets no lambda capture a structured binding
        try {
            out.set(key, naming_refusals(path + "." + key, key, [&] {
                        return spec ? spec_value(*spec, given_value, "") : like(*old, given_value);
                    }));
        } catch (const CommandError&) {
            if (!lenient) throw;
            out.set(key, core::project::copy_value(v));
        }
    }
    return out;
}

bool has_parameters(ConstRecordRef rec) {
    return &rec.info() == &Reflect<core::Section>::info() || &rec.info() == &Reflect<core::SoilMaterial>::info();
}

// The params of a section or soil given whole in a list: judged by the
// type or model the element names (the default one when it names none),
// any key of that type's defaults or field definitions taken.
Map new_params(const RecordInfo& element, const Map& item, const Map& given, const std::string& path,
               const HeldParams& held) {
    const auto named = [&](const char* kind) {
        const Value* v = item.get(kind);
        return v && v->is_text() ? v->as_text() : std::string();
    };
    const bool is_section = &element == &Reflect<core::Section>::info();
    core::Section section;
    core::SoilMaterial soil;
    std::string& type = is_section ? section.type_key : soil.model_key;
    if (const std::string given_type = named(is_section ? "type_key" : "model_key"); !given_type.empty())
        type = given_type;
    Map known = is_section ? core::sections::default_params(type) : core::soil_models::default_params(type);
    for (const auto& [held_type, params] : held)
        if (held_type == type)
            for (const auto& [key, v] : *params)
                if (!known.contains(key)) known.set(key, v);
    const ConstRecordRef owner = is_section ? ConstRecordRef(section) : ConstRecordRef(soil);
    return judged_params(owner, known, given, path, Map{}, true);
}

bool is_plain(FieldType type) {
    return type != FieldType::Record && type != FieldType::RecordList && type != FieldType::ValueList &&
           type != FieldType::Map && type != FieldType::Any;
}

// The map elements of a record list given whole, each key judged against
// the element's fields and each plain value read as that field reads it;
// a section's or a soil's params judged by the type or model it names,
// against that type's parameters, and replacing them whole. Other lists,
// maps and records inside an element stay as given for the check of the
// rebuilt project. Elements that are no maps stay as given.
Value judged_elements(const RecordInfo& element, const List& given, const std::string& path,
                      const HeldParams& held) {
    const std::vector<std::string> names = field_names(element);
    List out;
    out.reserve(given.size());
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (!given[i].is_map()) {
            out.push_back(core::project::copy_value(given[i]));
            continue;
        }
        const std::string place = path + "[" + std::to_string(i + 1) + "]";
        Map judged;
        for (const auto& [key, v] : given[i].as_map()) {
            if (std::find(names.begin(), names.end(), key) == names.end())
                throw CommandError("'" + key + "' is not a field of " + place + ". Fields: " + joined(names) + ".");
            const FieldInfo* f = element.field(key);
            if (key == "params" && v.is_map() && (&element == &Reflect<core::Section>::info() ||
                                                  &element == &Reflect<core::SoilMaterial>::info())) {
                judged.set(key, Value(new_params(element, given[i].as_map(), v.as_map(), place + "." + key, held)));
                continue;
            }
            judged.set(key, core::project::copy_value(v));
            if (f && (is_plain(f->type) || f->type == FieldType::ValueList)) {
                // A value its field cannot read is left to the check of the
                // rebuilt project, which names its place in the list. A list
                // of numbers inside (a combination's factors) takes them
                // typed as texts, as the list given alone does.
                try {
                    judged.set(key, f->type == FieldType::ValueList
                                        ? list_items(key, core::project::copy_value(v), place + "." + key)
                                        : field_value(element, key, Value(), v, place + "." + key));
                } catch (const CommandError&) {
                }
            }
        }
        out.push_back(Value(std::move(judged)));
    }
    return Value(std::move(out));
}

// A field that only its own command may change.
struct Guarded {
    const RecordInfo* record;
    const char* field;
    const char* message;
};

void check_guarded(ConstRecordRef old, const Map& fresh) {
    const Guarded rows[] = {
        {&Reflect<core::Section>::info(), "type_key", "Change a section type with: edit sections <n> type=<type>."},
        {&Reflect<core::SoilMaterial>::info(), "model_key", "Change a soil model with: edit soils <n> model=<model>."},
        {&Reflect<core::ProgramOptions>::info(), "units",
         "Use 'units SI|US' to convert the project between unit systems."},
    };
    for (const Guarded& g : rows) {
        if (&old.info() != g.record) continue;
        if (fresh.at(g.field) != old.info().field(g.field)->get(old)) throw CommandError(g.message);
    }
}

}  // namespace

Value list_value(const RecordInfo& element, const List& given, const std::string& path, const HeldParams& held) {
    return judged_elements(element, given, path, held);
}

Map record_value(ConstRecordRef old, ConstRecordRef given, std::string_view path) {
    if (&given.info() != &old.info())
        throw CommandError(std::string(path) + " needs a " + old.info().name + " record, got " + given.info().name +
                           ".");
    return core::project::record_to_map(given);
}

Map record_value(ConstRecordRef old, const Value& value, std::string_view path) {
    const RecordInfo& info = old.info();
    Value parsed;
    const Value* fields = &value;
    if (value.is_text()) {
        try {
            parsed = core::from_json(value.as_text());
        } catch (const core::JsonError& e) {
            if (e.fault == core::JsonError::Fault::TooDeep) throw;
            throw CommandError("Expected a JSON object of field values for " + std::string(path) + ", got '" +
                               value.as_text() + "'.");
        }
        fields = &parsed;
    }
    const std::vector<std::string> names = field_names(info);
    if (!fields->is_map())
        throw CommandError(std::string(path) + " is a record: give a JSON object of field values, e.g. {\"" +
                           names.front() + "\": ...}.");
    const Map& given = fields->as_map();
    for (const auto& entry : given) {
        const std::string& key = entry.first;
        if (std::find(names.begin(), names.end(), key) == names.end())
            throw CommandError("'" + key + "' is not a field of " + std::string(path) + ". Fields: " + joined(names) +
                               ".");
    }

    Map fresh = core::project::record_to_map(old);
    for (const auto& [key, v] : given) {
        if (const auto category = lrfd_factor_category(info, key)) {
            const Value& given_factor = v;  // clang 14 lets no lambda capture a structured binding
            set_factor(fresh, *category,
                       naming_refusals(std::string(path) + "." + key, key, [&] { return read_float(given_factor); }));
            continue;
        }
        const FieldInfo& f = *info.field(key);
        const Held held = held_kind(old, f);
        const std::string place = std::string(path) + "." + key;
        if (held == Held::Map && v.is_map() && key == "params" && has_parameters(old))
            fresh.set(key, Value(judged_params(old, held_map(old, f), v.as_map(), place,
                                               core::project::copy_map(held_map(old, f)))));
        else if (held == Held::Map && v.is_map()) fresh.set(key, Value(merged(held_map(old, f), v.as_map())));
        // A record inside is judged by the same rule, at every depth.
        else if (held == Held::Record && v.is_map()) fresh.set(key, Value(record_value(f.sub(old), v, place)));
        else if (f.type == FieldType::RecordList && v.is_list())
            fresh.set(key, judged_elements(*f.element, v.as_list(), place, {}));
        else if (f.type == FieldType::ValueList) fresh.set(key, list_items(key, core::project::copy_value(v), place));
        else if (held != Held::Plain) fresh.set(key, core::project::copy_value(v));
        else fresh.set(key, field_value(old, key, f.get(old), v, std::string(path) + "." + key));
    }
    check_guarded(old, fresh);
    return fresh;
}

}  // namespace kelvara::api
