#include "api/record_values.h"

#include <algorithm>
#include <string>
#include <vector>

#include "api/command_error.h"
#include "api/field_values.h"
#include "api/model_paths.h"
#include "api/value_words.h"
#include "api/words.h"
#include "core/base/json.h"
#include "core/project/records.h"
#include "core/project/value_copy.h"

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
        if (held == Held::Map && v.is_map()) fresh.set(key, Value(merged(held_map(old, f), v.as_map())));
        else if (held != Held::Plain) fresh.set(key, core::project::copy_value(v));
        else fresh.set(key, field_value(old, key, f.get(old), v, std::string(path) + "." + key));
    }
    check_guarded(old, fresh);
    return fresh;
}

}  // namespace kelvara::api
