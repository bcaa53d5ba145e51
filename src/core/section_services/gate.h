// Which pile sections need a moment-curvature relation, and the three sets
// of section types that tell concrete, prestressed and steel sections apart.
#pragma once

#include <array>
#include <string_view>

#include "core/project/records.h"

namespace kelvara::core::section_services {

// Reinforced-concrete sections, plain or cased, with a concrete fibre model.
inline constexpr std::array<std::string_view, 4> _NONLINEAR_TYPES = {"rect_concrete", "round_concrete",
                                                                     "round_casing", "round_casing_core"};
// Prestressed concrete sections, solid or hollow.
inline constexpr std::array<std::string_view, 6> _PS_TYPES = {"square_ps", "square_ps_void", "round_ps",
                                                              "round_ps_void", "oct_ps",     "oct_ps_void"};
// Steel sections, modelled by the steel fibre model.
inline constexpr std::array<std::string_view, 8> _STEEL_TYPES = {"steel_pipe",     "aisc_strong",  "aisc_weak",
                                                                 "steel_h_strong", "steel_h_weak", "steel_c",
                                                                 "steel_t",        "steel_box"};

template <std::size_t N>
constexpr bool dalam(const std::array<std::string_view, N>& set, std::string_view key) {
    for (std::string_view k : set)
        if (k == key) return true;
    return false;
}

// The section's stiffness follows its moment: a concrete, prestressed or
// steel type, an elastic section with a positive plastic moment capacity,
// or a user section with its moment-curvature table filled.
bool is_nonlinear_section(const Section& section);

}  // namespace kelvara::core::section_services
