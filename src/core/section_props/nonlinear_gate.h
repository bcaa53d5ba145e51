// Which pile sections need a moment-curvature relation, and the three sets
// of section types that tell concrete, prestressed and steel sections apart.
#pragma once

#include <array>
#include <string_view>

#include "core/project/records.h"
#include "core/section_props/constants.h"

namespace kelvara::core::section_props {


template <std::size_t N>
constexpr bool in_set(const std::array<std::string_view, N>& set, std::string_view key) {
    for (std::string_view k : set)
        if (k == key) return true;
    return false;
}

// The section's stiffness follows its moment: a concrete, prestressed or
// steel type, an elastic section with a positive plastic moment capacity,
// or a user section with its moment-curvature table filled.
bool is_nonlinear_section(const Section& section);

}  // namespace kelvara::core::section_props
