// The two single-value rules of the input rule set. Both return an English
// error text, or nullopt when the value is acceptable; the caller puts the
// path of the value in front. Neither raises for a bad value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"
#include "core/project/reflect.h"

namespace kelvara::core::input_validation {

using fieldspec::FieldSpec;
using project::RecordInfo;

// One value of a registry field (a section or soil parameter, a sub-table
// column, a global section option) against its kind, choices and limits.
// `owner` is the key of the type that owns the field; when not given it is
// looked up by the field record's address. `bound` false judges the kind
// only (a project in memory); true also the choices and limits (file input,
// command edits).
std::optional<std::string> spec_value_error(const Value& value, const FieldSpec& spec,
                                            std::optional<std::string_view> owner = std::nullopt,
                                            bool bound = true);

// One field of a project record that holds a three-state value, a code or
// a count; nullopt for any other field.
std::optional<std::string> code_error(const RecordInfo& cls, std::string_view name, const Value& value);
// Whether any field of `cls` is such a field: code_error is nullopt for
// every field of a class without one.
bool has_code_fields(const RecordInfo& cls);

}  // namespace kelvara::core::input_validation
