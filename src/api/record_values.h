// A whole record given as one value (set options {...}, set sections[1]
// {...}): the new record made from the old one and the fields given. Fields
// not named keep their current values, not the record's defaults; a map
// field (params) is merged one level deep; lists, tables and nested records
// are replaced whole. The section type, the soil model and the unit system
// have commands of their own and cannot change this way.
#pragma once

#include <string_view>

#include "core/base/value.h"
#include "core/project/reflect.h"

namespace kelvara::api {

// The new record in its stored form: the map of every public field that
// record_to_map gives for a record of the old one's type. Values given for
// list, map and record fields are kept as given, unconverted, so that the
// whole project is rebuilt from its file form and checked when the change
// is applied; every other field is already converted by its declared type.
// `value` is a map of field names to values or a JSON text of one; `path`
// names the record in messages. CommandError for a text that is no JSON, a
// value that is no object, a name that is not a field, a value a field
// refuses, and a changed section type, soil model or unit system.
core::Map record_value(core::project::ConstRecordRef old, const core::Value& value, std::string_view path);

// A record given directly, as a script may: of the old record's type it
// replaces the old one whole (its copy, without further checks); a record
// of another type is refused.
core::Map record_value(core::project::ConstRecordRef old, core::project::ConstRecordRef given,
                       std::string_view path);

}  // namespace kelvara::api
