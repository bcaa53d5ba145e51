/*
 * Converts field kinds to and from their spellings and builds a type's initial parameter map.
 */
#include "core/fieldspec/fieldspec.h"

#include <ostream>

namespace kelvara::core::fieldspec {

std::string_view field_kind_name(FieldKind k) {
    switch (k) {
        case FieldKind::Float: return "float";
        case FieldKind::Int: return "int";
        case FieldKind::Bool: return "bool";
        case FieldKind::Choice: return "choice";
        case FieldKind::Text: return "text";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

std::optional<FieldKind> field_kind_from(std::string_view name) {
    // Searches through field_kind_name, so both directions share one set of spellings; a new kind
    // must also join this list. Matching is case-sensitive.
    for (FieldKind k : {FieldKind::Float, FieldKind::Int, FieldKind::Bool, FieldKind::Choice, FieldKind::Text})
        if (field_kind_name(k) == name) return k;
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& os, FieldKind k) { return os << field_kind_name(k); }

Map default_params_for(const TypeSpec& spec) {
    Map out;
    for (const auto& f : spec.fields) out.set(f.key, f.default_value);
    for (const auto& t : spec.tables) out.set(t.key, List{});
    return out;
}

}  // namespace kelvara::core::fieldspec
