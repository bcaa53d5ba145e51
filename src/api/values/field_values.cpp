#include "api/values/field_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/text/command_error.h"
#include "api/text/words.h"
#include "api/values/typed_units.h"
#include "api/values/value_words.h"
#include "api/values/vocabulary.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/catalog/prestress_force.h"
#include "core/convert/record_maps.h"
#include "core/input_validation/rules.h"
#include "core/input_validation/tables.h"
#include "core/project/records.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"
#include "core/units/physical_limits.h"
#include "core/units/units.h"

namespace kelvara::api {
namespace {

// A value given as it is echoed in a refusal: quoted whole when short, else
// its beginning and its length, so that a refusal of megabytes of input
// is still a line to read.
std::string echoed(const std::string& text) {
    constexpr std::size_t WHOLE = 80, SHOWN = 60;
    if (text.size() <= WHOLE) return "'" + text + "'";
    std::size_t cut = SHOWN;
    // Never inside a character: back to the start of the one cut through.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return "'" + text.substr(0, cut) + "\u2026' (" + std::to_string(characters) + " characters)";
}

using core::Value;
using core::fieldspec::FieldKind;
using core::fieldspec::FieldSpec;
using core::project::ConstRecordRef;
using core::project::FieldType;
using core::project::Reflect;

bool is_empty_value(const Value& v) {
    return v.is_none() || (v.is_text() && is_empty_word(ascii_lower(core::strip(v.as_text()))));
}

Value checked_number(const FieldSpec& spec, Value x) {
    if (auto phrase = core::input_validation::spec_value_error(x, spec))
        throw CommandError(spec.key + " " + *phrase + " (got " + core::format_float(x.to_double(), ".6g") + ").");
    return x;
}

// Within the registry's limits, a number must still be one a pile or soil
// can have, in the unit the project stores it in.
Value physical_number(const FieldSpec& spec, Value x, std::string_view units) {
    if (units.empty()) return x;
    if (auto phrase = core::units::physical_limit_error(x.to_double(), spec.unit, units))
        throw CommandError(spec.key + " " + *phrase + " (got " + core::format_float(x.to_double(), ".6g") + ").");
    return x;
}

Value choice_value(const FieldSpec& spec, const Value& v) {
    const std::string given = text_form(v);
    if (spec.choices.empty()) return given;
    const std::string_view trimmed = core::strip(given);
    const std::string wanted = ascii_lower(trimmed);
    for (const auto& c : spec.choices)
        if (ascii_lower(text_form(c.value)) == wanted || ascii_lower(c.label) == wanted) return c.value;
    // Free-choice keys, the default and bundle codes are valid beyond the list.
    if (!core::input_validation::spec_value_error(Value(std::string(trimmed)), spec)) return std::string(trimmed);
    std::string message = "'" + given + "' is not a valid choice for " + spec.key + ". Choices: ";
    for (std::size_t i = 0; i < spec.choices.size(); ++i) {
        if (i) message += ", ";
        message += text_form(spec.choices[i].value) + " (" + spec.choices[i].label + ")";
    }
    throw CommandError(message);
}

bool is_load_type_field(std::string_view record, std::string_view name) {
    return (record == "PileHeadLoad" && name == "load_type") || (record == "SpecialAnalyses" && name == "sd_load_type");
}

// "; 1 = shear + moment (vm, shear-moment); 2 = ..." after a refused load type.
std::string load_type_detail(std::string_view record, std::string_view name) {
    return is_load_type_field(record, name) ? "; " + load_type_listing() : "";
}

// The counts of the program options and of the analyses: a number of
// increments, cycles, iterations, lengths or thrusts. One that cannot be a
// count (below 0, or past what a count is held in) is refused where it is
// typed; 0 is kept, as the analyses read some zeros as their defaults, and
// the model check holds each count to its own limits.
constexpr std::int64_t LARGEST_COUNT = 2147483647;

bool is_count_field(const core::project::RecordInfo& record, std::string_view name) {
    if (record.name == "ProgramOptions")
        return name == "n_cycles" || name == "n_increments" || name == "max_iterations";
    return core::input_validation::COUNT_LIMITS().count({record.name, std::string(name)}) > 0;
}

// The quantity of a plain record field as the unit conversion reads it.
std::string_view field_quantity(const core::project::RecordInfo& record, std::string_view name) {
    using namespace core::convert;
    const std::pair<std::string_view, DimMap> maps[] = {
        {"Project", DIM_PROJECT},           {"ProgramOptions", DIM_OPTIONS},  {"Layer", DIM_LAYER},
        {"PyModifier", DIM_PYMOD},          {"DistLoadSegment", DIM_DISTLOAD}, {"SoilMovementPoint", DIM_SOILMOVE},
        {"ConcentratedLoad", DIM_CONCLOAD}, {"SpecialAnalyses", DIM_SPECIAL}, {"LRFDLoad", DIM_LRFDLOAD},
        {"LRFDCase", DIM_LRFDCASE},         {"NonlinearEI", DIM_NONLINEAR_EI},
    };
    for (const auto& [record_name, map] : maps) {
        if (record.name != record_name) continue;
        for (const DimEntry& e : map)
            if (e.field == name) return e.dim.value_or("");
    }
    if (record.name == "Section" && (name == "top" || name == "bottom")) return "depth";
    if (record.name == "SoilMaterial" && (name == "gamma_unsat" || name == "gamma_sat")) return "unit_weight_soil";
    if (record.name == "PileHeadLoad" && name == "axial") return "force";
    return "";
}

// A number typed with a unit after it ("5 kN", "50mm", "-1.5e3 m"): the
// digits, point, comma and exponent from the start, when a letter follows,
// and the unit after them.
struct NumberAndUnit {
    std::string_view number;
    std::string_view unit;
};

std::optional<NumberAndUnit> number_before_unit(std::string_view text) {
    text = core::strip(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.' || text[i] == ',')) {
        digits = digits || (text[i] >= '0' && text[i] <= '9');
        ++i;
    }
    if (!digits) return std::nullopt;
    if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-') ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            i = j;
        }
    }
    const std::string_view rest = core::strip(text.substr(i));
    const auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c & 0x80); };
    if (rest.empty() || !is_letter(rest.front())) return std::nullopt;
    return NumberAndUnit{text.substr(0, i), rest};
}

// The typed number told in the field's `unit`, to twelve significant
// digits: enough for every digit a user types, few enough to drop what
// the binary factors leave in the last places (15 ft is 180 in, not
// 180.00000000000003). None when the number is not one the readers take
// (1,000 could be 1 or 1000) or the unit is not known as one of the same
// quantity.
std::optional<std::string> in_field_unit(const NumberAndUnit& typed, std::string_view unit) {
    const std::optional<double> factor = unit_factor(typed.unit, unit);
    if (!factor) return std::nullopt;
    double number = 0.0;
    try {
        number = read_float(Value(std::string(typed.number)));
    } catch (const CommandError&) {
        return std::nullopt;
    }
    const double converted = number * *factor;
    if (!std::isfinite(converted)) return std::nullopt;
    return core::format_float(converted, ".12g");
}

}  // namespace

std::string field_unit(const core::project::RecordInfo& record, std::string_view name, std::string_view units,
                       std::optional<std::int64_t> load_type) {
    if (record.name == "PileHeadLoad" && load_type && *load_type >= 1 && *load_type <= 5) {
        if (name == "v1") return base_unit(units, core::convert::head_v1_dim(*load_type));
        if (name == "v2") {
            const std::string_view quantity = core::convert::head_v2_dim(*load_type);
            if (quantity.empty()) return "rad";
            return base_unit(units, quantity) + (*load_type == 3 ? "/rad" : "");
        }
    }
    if (record.name == "PileHeadLoad" && name == "v1")
        return base_unit(units, "force") + " (load types 1-3) or " + base_unit(units, "length") + " (types 4, 5)";
    if (record.name == "PileHeadLoad" && name == "v2")
        return base_unit(units, "moment") + " (load types 1, 4), rad (types 2, 5) or " + base_unit(units, "moment") +
               "/rad (type 3)";
    const std::string_view quantity = field_quantity(record, name);
    return quantity.empty() ? std::string() : base_unit(units, quantity);
}

std::optional<CommandError> unit_typed(std::string_view path, std::string_view unit, const Value& given) {
    if (unit.empty() || !given.is_text()) return std::nullopt;
    const std::optional<NumberAndUnit> typed = number_before_unit(given.as_text());
    if (!typed) return std::nullopt;
    const std::string field(unit);
    // "(in)" rather than "is in in", which reads as a slip.
    const std::string start = std::string(path) + " (" + field + "): ";
    if (const std::optional<std::string> converted = in_field_unit(*typed, unit)) {
        // A number typed in the field's own unit needs no converting.
        if (unit_factor(typed->unit, unit) == 1.0)
            return CommandError(start + "type the number alone: " + *converted);
        return CommandError(start + std::string(typed->number) + " " + std::string(typed->unit) + " is " + *converted +
                            " " + field + ": type " + *converted);
    }
    // No number where the typed unit cannot be converted: the number typed,
    // read in the field's unit, would be off by that unit's factor. The
    // field's unit is named again only where it is one unit, not the
    // listing of a load whose type is not known.
    return CommandError(start + "type the number alone" + (is_known_unit(unit) ? ", in " + field : std::string()));
}

void require_physical_size(const core::project::RecordInfo& record, std::string_view name, const Value& value,
                           std::string_view units, std::string_view path, std::optional<std::int64_t> load_type) {
    if (!value.is_number() || value.is_bool()) return;
    const double x = value.to_double();
    // An elevation is a height above a datum, not a size: any sign, and
    // bounded only where it would pass every earthly one.
    if (name.find("elevation") != std::string_view::npos) {
        if (field_quantity(record, name).empty()) return;
        if (auto phrase = core::units::elevation_limit_error(x, units))
            throw CommandError(std::string(path) + " " + *phrase + " (got " + core::format_float(x, ".6g") + ").");
        return;
    }
    std::string_view quantity = field_quantity(record, name);
    if (record.name == "PileHeadLoad" && load_type && *load_type >= 1 && *load_type <= 5) {
        if (name == "v1") quantity = core::convert::head_v1_dim(*load_type);
        if (name == "v2") quantity = core::convert::head_v2_dim(*load_type);
    }
    if (record.name == "SpecialAnalyses" && load_type && *load_type >= 1 && *load_type <= 5) {
        if (name == "sd_v1") quantity = core::convert::head_v1_dim(*load_type);
        if (name == "sd_v2") quantity = core::convert::head_v2_dim(*load_type);
    }
    if (quantity.empty() || !std::isfinite(x)) return;
    if (auto phrase = core::units::physical_limit_error(x, quantity, units, true))
        throw CommandError(std::string(path) + " " + *phrase + " (got " + core::format_float(x, ".6g") + ").");
}

Value list_items(std::string_view name, const Value& list, std::string_view path) {
    const auto& items = core::input_validation::ITEMS();
    const auto it = items.find(name);
    // A list of pairs ([depth, movement] each) takes its numbers typed as
    // texts as a list of numbers does.
    const bool pairs = core::input_validation::PAIR_LIST_FIELDS().contains(name);
    if (!list.is_list() ||
        (!pairs && (it == items.end() || it->second.kind != core::input_validation::DeclType::Kind::Real)))
        return list;
    const auto read = [&](Value& item, const std::string& place) {
        if (item.is_text()) item = naming_refusals(place, name, [&] { return Value(read_float(item)); });
    };
    core::List out = list.as_list();
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::string place = std::string(path) + "[" + std::to_string(i + 1) + "]";
        if (!pairs) {
            read(out[i], place);
        } else if (out[i].is_list()) {
            core::List pair = out[i].as_list();
            for (std::size_t j = 0; j < pair.size(); ++j) read(pair[j], place + "[" + std::to_string(j + 1) + "]");
            out[i] = Value(std::move(pair));
        }
    }
    return Value(std::move(out));
}

std::int64_t load_type_of(const Value& value, std::string_view path) {
    if (!value.is_bool())
        if (const auto word = load_type_word(ascii_lower(core::strip(text_form(value))))) return *word;
    std::optional<std::int64_t> number;
    if (!value.is_bool()) {
        try {
            number = read_int(value);
        } catch (const CommandError&) {
            // What is neither a load type's number nor its word is answered
            // with both.
        }
    }
    if (number && !load_type_name(*number).empty()) return *number;
    std::vector<std::string> numbers;
    for (const auto& [n, label] : load_types()) numbers.push_back(std::to_string(n));
    throw CommandError(std::string(path) + " must be one of: " + joined(numbers) + " (got " + core::repr(value) +
                       "); " + load_type_listing() + ".");
}

CommandError refusal_naming(std::string_view field, std::string_view key, const CommandError& e) {
    // "Soil 9 does not exist" names the soil field, "Load type must be"
    // load_type.
    const std::string message = ascii_lower(e.what());
    std::string spoken = ascii_lower(key);
    std::replace(spoken.begin(), spoken.end(), '_', ' ');
    const auto is_name_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    const auto names = [&](const std::string& word) {
        for (std::size_t at = message.find(word); !word.empty() && at != std::string::npos;
             at = message.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            if ((at == 0 || !is_name_char(message[at - 1])) && (end == message.size() || !is_name_char(message[end])))
                return true;
        }
        return false;
    };
    if (names(ascii_lower(key)) || names(spoken)) return e;
    return CommandError(std::string(field) + ": " + e.what(), e.data());
}

Value spec_value(const FieldSpec& spec, const Value& v, std::string_view units) {
    switch (spec.kind) {
        case FieldKind::Bool: return naming_refusals(spec.key, spec.key, [&] { return read_bool(v); });
        case FieldKind::Int:
        case FieldKind::Float:
            if (!units.empty() && !spec.unit.empty())
                if (auto refusal = unit_typed(spec.key, base_unit(units, spec.unit), v)) throw *refusal;
            if (spec.kind == FieldKind::Int)
                return physical_number(spec, checked_number(spec, naming_refusals(spec.key, spec.key, [&] { return read_int(v); })), units);
            return physical_number(spec, checked_number(spec, naming_refusals(spec.key, spec.key, [&] { return read_float(v); })), units);
        case FieldKind::Choice: return choice_value(spec, v);
        case FieldKind::Text: break;
    }
    return text_form(v);
}

Value section_parameter_value(std::string_view key, const core::Map& params, const Value& v, std::string_view units) {
    if (key != "ps_force" || !v.is_text() || core::strip(v.as_text()) != SEVENTY_PERCENT_WORD) return v;
    return Value(core::catalog::seventy_percent_prestress_force(params, units));
}

Value like(const Value& old, const Value& v) {
    switch (old.kind()) {
        case Value::Kind::Bool: return read_bool(v);
        case Value::Kind::Int:
        case Value::Kind::BigInt: return read_int(v);
        case Value::Kind::Real: return read_float(v);
        case Value::Kind::None:
            if (v.is_none() || is_empty_word(ascii_lower(core::strip(text_form(v))))) return Value();
            try {
                return read_float(v);
            } catch (const CommandError&) {
                return text_form(v);
            }
        case Value::Kind::Text: return text_form(v);
        case Value::Kind::List:
        case Value::Kind::Map:
            if (v.is_list() || v.is_map()) return v;
            try {
                return core::from_json(text_form(v));
            } catch (const core::ValueError&) {
                throw CommandError("Expected JSON for this list/table value, got " + echoed(text_form(v)) + ".");
            }
    }
    return v;
}

Value field_value(ConstRecordRef obj, std::string_view name, const Value& old, const Value& value,
                  std::string_view path) {
    return field_value(obj.info(), name, old, value, path);
}

Value field_value(const core::project::RecordInfo& record, std::string_view name, const Value& old,
                  const Value& value, std::string_view path) {
    const core::project::FieldInfo* field = record.field(name);
    const bool three_state =
        core::input_validation::TRI_STATE_FIELDS().count({record.name, std::string(name)}) > 0;
    const bool may_be_none = field && (field->type == FieldType::OptInt || field->type == FieldType::OptReal);
    if (is_empty_value(value) && (three_state || may_be_none)) return Value();

    const FieldType type = field ? field->type : FieldType::Any;
    const Value result = naming_refusals(path, name, [&]() -> Value {
        if (three_state || type == FieldType::Bool) return read_bool(value);
        if (is_load_type_field(record.name, name)) return Value(load_type_of(value, path));
        if (type == FieldType::Int || type == FieldType::OptInt) return read_int(value);
        if (type == FieldType::Real || type == FieldType::OptReal) return read_float(value);
        if (type == FieldType::Text) return value.is_none() ? std::string() : text_form(value);
        if (type == FieldType::ValueList) return list_items(name, like(old, value), path);
        return like(old, value);
    });

    if (auto phrase = core::input_validation::code_error(record, name, result))
        throw CommandError(std::string(path) + " " + *phrase + " (got " + core::repr(value) + ")" +
                           load_type_detail(record.name, name) + ".");
    // A unit weight below zero would lift the soil it weighs down. The
    // words are those of every edit of a unit weight, which also refuses
    // an entered 0.
    if (field_quantity(record, name) == "unit_weight_soil" && result.is_number() && result.to_double() < 0.0)
        throw CommandError(std::string(path) + " must be greater than 0 (got " + number_text(result) + ").");
    if (result.is_small_int() && (result.as_int() < 0 || result.as_int() > LARGEST_COUNT) &&
        is_count_field(record, name))
        throw CommandError(std::string(path) + " must be a whole number from 0 to " + std::to_string(LARGEST_COUNT) +
                           " (got " + core::repr(value) + ").");
    return result;
}

const FieldSpec* spec_for(ConstRecordRef owner, std::string_view key) {
    const core::fieldspec::TypeSpec* type = nullptr;
    const bool is_section = &owner.info() == &Reflect<core::project::Section>::info();
    if (is_section) {
        type = &core::sections::get(owner.info().field("type_key")->get(owner).as_text());
    } else if (&owner.info() == &Reflect<core::project::SoilMaterial>::info()) {
        type = &core::soil_models::get(owner.info().field("model_key")->get(owner).as_text());
    } else {
        return nullptr;
    }
    for (const auto& f : type->fields)
        if (f.key == key) return &f;
    return is_section ? core::sections::option_field(key) : nullptr;
}

std::string base_unit(std::string_view system, std::string_view quantity) {
    static const std::pair<std::string_view, std::string_view> STORED_AS[] = {
        {"depth", "length"},  {"cohesion", "stress"}, {"unit_weight_soil", "unit_weight"}, {"force_k", "force"},
        {"moment_k", "moment"}, {"ei_k", "ei"},       {"stress_k", "stress"}};
    for (const auto& [display, stored] : STORED_AS)
        if (quantity == display) return core::units::u(system, stored);
    return core::units::u(system, quantity);
}

}  // namespace kelvara::api
