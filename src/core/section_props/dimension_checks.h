// The checks a section passes before any of its properties is computed:
// required dimensions present and positive, chamfer, core void and casing
// wall within the section, and reinforcement that can exist at all (not too
// many bars or strands, none larger than the section).
//
// invalid_dimensions and find_impossibility report; check_dimensions, the guard
// at the door of the engine, raises SectionError for the first problem.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/records.h"

namespace kelvara::core::section_props {

// One invalid dimension: its key, the value read (NaN when unreadable,
// nullopt when not entered) and the rule it breaks: "positive_reaction", "chamfer",
// "rongga" or "casing".
struct InvalidDimension {
    std::string key;
    std::optional<double> value;
    std::string kind;
    bool operator==(const InvalidDimension&) const = default;
};

// The invalid dimensions of a section in report order (positivity entries
// in the order of the required keys, then chamfer, void, casing); empty when
// the dimensions are valid. Never throws for bad values.
std::vector<InvalidDimension> invalid_dimensions(const Section& section);

// The display label of a field of a type (the first registered type stands
// in for an unknown type key); the key itself when the type has no such field.
std::string label_field(std::string_view type_key, std::string_view key);

struct Impossibility {
    std::string code;
    std::string reason;
    bool operator==(const Impossibility&) const = default;
};

// Why a section with valid dimensions cannot be evaluated ("REBAR-MAX",
// "STRAND-MAX", "BAR-GT-SECTION", "BAR-AREA-GT-SECTION", "STRAND-GT-SECTION"),
// or nullopt.
std::optional<Impossibility> find_impossibility(const Section& section, std::string_view units);

// Raises SectionError with the message of the first invalid dimension;
// with a unit system (not absent, not empty) also for an impossible section.
void check_dimensions(const Section& section, std::optional<std::string_view> units = std::nullopt);

// The section's name for messages ("?" when it has none).
std::string section_name(const Section& section);

}  // namespace kelvara::core::section_props
