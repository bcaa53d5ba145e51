// A given value made into the new value of a project field: it takes the
// type, the choices and the limits that opening a project file applies to
// the same value, so that whatever the command language accepts can be
// saved and opened again, and whatever a project file may hold is accepted.
// Nothing here changes the project: each function returns the new value
// and the caller stores it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api/text/command_error.h"
#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"
#include "core/project/reflect.h"

namespace kelvara::api {

// A section or soil parameter by its registry field: a yes/no, a whole
// number or a number held to the field's limits, or a choice matched by
// value or label in any letter case (the registry's own value comes back).
// Values are taken in the project's units as they stand; `units` does not
// change the result, and names the field's unit when a number is typed
// with a unit after it (none when empty).
core::Value spec_value(const core::fieldspec::FieldSpec& spec, const core::Value& v, std::string_view units);

// The word a section's prestress force `ps_force` may be given as: the
// force at 70 % of the breaking force of all the section's strands, the
// one computation of the section editor's "Compute 70% Prestress Force and
// Stress" button, worked out on the section's fields as they stand.
inline constexpr std::string_view SEVENTY_PERCENT_WORD = "70%";
// `v`, or for `ps_force` given as SEVENTY_PERCENT_WORD that force of the
// section whose fields are `params`, in the project's `units`.
core::Value section_parameter_value(std::string_view key, const core::Map& params, const core::Value& v,
                                    std::string_view units);

// A given value coerced to the kind of the value it replaces: a truth
// value, an integer or a real as read_bool, read_int, read_float; a blank
// slot takes none for an empty word, a number when one can be read, and
// the text otherwise; a text takes the text form; a list or map takes a
// copy of a list or map, or the JSON a text holds.
core::Value like(const core::Value& old, const core::Value& v);

// The new value of the field `name` of the record `obj` (currently `old`),
// coerced by the field's declared type and judged by the file rules for
// codes, counts and three-state fields; `path` names the field in messages.
core::Value field_value(core::project::ConstRecordRef obj, std::string_view name, const core::Value& old,
                        const core::Value& value, std::string_view path);
// The same for a field of a record of type `record` not yet made (an
// element of a list given whole).
core::Value field_value(const core::project::RecordInfo& record, std::string_view name, const core::Value& old,
                        const core::Value& value, std::string_view path);

// Refuses a number of the field `name` of `record` whose size lies past
// the physical limit of the field's quantity in the `units` system (the
// largest size only: a record's tolerances may be as small as they like).
// Elevations, heights above a datum rather than sizes, have none.
void require_physical_size(const core::project::RecordInfo& record, std::string_view name, const core::Value& value,
                           std::string_view units, std::string_view path, std::optional<std::int64_t> load_type);

// A list of numbers given whole (var_len_lengths, pushover_disps, a
// combination's factors, ...), its texts read as numbers as at every door;
// `name` is the list field's name, `path` names it in refusals. Any other
// list, or a value that is no list, comes back as it is.
core::Value list_items(std::string_view name, const core::Value& list, std::string_view path);

// A pile-head load type by its number (1 to 5, in any number form) or by
// one of its words in any letter case, as every door reads it; refused
// naming `path`, every number and every word.
std::int64_t load_type_of(const core::Value& value, std::string_view path);

// The registry field that describes the parameter `key` of a section (or
// its global section option) or of a soil material; nullptr for any other
// owner and for a key the type lacks.
const core::fieldspec::FieldSpec* spec_for(core::project::ConstRecordRef owner, std::string_view key);

// A refusal of a value typed for `field`, naming it: the readers of numbers
// and yes/no words say what is wrong with a value, not which field it was
// typed for ("length: Expected a number, got 'abc'."). A refusal that
// already names `key` (the field's own name) is kept as it is.
CommandError refusal_naming(std::string_view field, std::string_view key, const CommandError& e);

// Runs `make` and names `field` in any refusal it raises.
template <class Make>
auto naming_refusals(std::string_view field, std::string_view key, Make&& make) -> decltype(make()) {
    try {
        return make();
    } catch (const CommandError& e) {
        throw refusal_naming(field, key, e);
    }
}

// The unit a plain field of a record is stored in, in the system `units`
// ("kN", "m"); empty for a field without a unit. A pile-head load's two
// values take the unit of `load_type`, or without one each type's.
std::string field_unit(const core::project::RecordInfo& record, std::string_view name, std::string_view units,
                       std::optional<std::int64_t> load_type = std::nullopt);

// A number typed with a unit after it ("60kips", "50 mm") for a field
// stored in `unit`: the refusal that names the unit and tells the number
// in it, when the typed unit is a known one of the same quantity
// ("loads[1].v1 (lbs): 60 kips is 60000 lbs: type 60000"; in the field's
// own unit "length (in): type the number alone: 30"), and otherwise asks
// for the number alone, suggesting none ("loads[1].v1 (lbs): type the
// number alone, in lbs"); none for any other value and for an empty unit.
std::optional<CommandError> unit_typed(std::string_view path, std::string_view unit, const core::Value& given);

// The unit suffix in which values of `quantity` are reported: always the
// stored unit, never the larger unit the windows show in the US system.
std::string base_unit(std::string_view system, std::string_view quantity);

}  // namespace kelvara::api
