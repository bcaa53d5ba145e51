// A whole record given as one value (set options {...}, set sections[1]
// {...}): the new record made from the old one and the fields given. Fields
// not named keep their current values, not the record's defaults; a map
// field (params) is merged one level deep; lists and tables are replaced
// whole; a record inside is made by the same rule. Every key is judged as
// the single field or parameter of that name is, at every depth, so that
// nothing reaches the project that the single fields would refuse. The
// section type, the soil model and the unit system have commands of their
// own and cannot change this way.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/project/reflect.h"

namespace kelvara::api {

// The new record in its stored form: the map of every public field that
// record_to_map gives for a record of the old one's type. Plain fields are
// converted by their declared types, a section's or a soil's params by the
// type's field definitions (a key the type neither defines nor holds is
// refused), the elements of a list of records and of a list of numbers as
// their fields read them; anything else inside a list or table is kept as
// given for the check of the whole project rebuilt when the change is
// applied.
// `value` is a map of field names to values or a JSON text of one; `path`
// names the record in messages. CommandError for a text that is no JSON, a
// value that is no object, a name that is not a field, a value a field
// refuses, and a changed section type, soil model or unit system.
core::Map record_value(core::project::ConstRecordRef old, const core::Value& value, std::string_view path);

// A whole list of records of type `element` given as a value (set layers
// [...], or a list field inside a whole record): each element that is a map
// names only the record's fields, and each plain value is read as that
// field reads it; a section's or a soil's params are judged by the type or
// model the element names and replace the defaults whole. A value a field
// cannot read stays as given for the check of the rebuilt project. Elements not
// named keep the record defaults when the project is rebuilt. `path` names
// the list in messages (sections[2].name).
// `held` gives the type or model key and the params of each item the list
// holds now: a key one of them holds for the same type is taken as well.
using HeldParams = std::vector<std::pair<std::string, const core::Map*>>;
core::Value list_value(const core::project::RecordInfo& element, const core::List& given, const std::string& path,
                       const HeldParams& held);

// A record given directly, as a script may: of the old record's type it
// replaces the old one whole (its copy, without further checks); a record
// of another type is refused.
core::Map record_value(core::project::ConstRecordRef old, core::project::ConstRecordRef given,
                       std::string_view path);

}  // namespace kelvara::api
