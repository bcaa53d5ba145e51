// The steel geometry that section property evaluation needs: whether a
// rolled section is a pipe and its diameters, the numeric profile of steel
// C, T and box sections and of the rolled families that are not I-shapes,
// and the plastic section modulus.
//
// Dimensions are read from a section's params (missing, zero, empty or
// unreadable read as 0.0) and converted to base units, except where said.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "core/base/value.h"
#include "core/steel_profiles/profile.h"
#include "core/project/records.h"

namespace kelvara::core::section_props {

// (outer diameter, inner diameter) of a rolled Pipe section, in the stored
// length unit, or nullopt for any other section. The inner diameter comes
// from the entered wall, else (given a unit system) the table's design wall
// of a "Pipe" shape, else from the area. A "HSS Round" section is not a pipe.
std::optional<std::pair<double, double>> aisc_pipe_ids(const Map& p,
                                                        std::optional<std::string_view> units = {});

// True for an AISC section that aisc_pipe_ids (without a unit system) takes for a pipe.
bool is_aisc_pipe(const Section& section);

// The profile in base units of a steel C, T (about its weak axis) or box
// section with positive depth, flange width and thicknesses, or of an AISC
// section of a family of PROFILE_FAMILIES (zeros filled from the shape table);
// nullopt for every other section.
std::optional<steel_profiles::Profile> steel_shape_profile(const Section& section, std::string_view units);

// Plastic section modulus Z in base length³ (Mp = fy·Z). Not tested for
// completeness: incomplete dimensions may give 0.0 or less.
double steel_plastic_modulus(const Section& section, std::string_view units);

}  // namespace kelvara::core::section_props
