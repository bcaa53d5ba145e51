// The strand strength and area a prestressed section's fields give, and the
// prestress force before losses at 70 % of the breaking force of all its
// strands: the one computation behind the section editor's "Compute 70%
// Prestress Force and Stress" button and the commands' named value for
// the force, so that every door builds the same pile.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/base/value.h"

namespace kelvara::core::catalog {

// fpu (ksi) of a strand type when the strand catalogue has no entry for its size.
inline constexpr std::array<std::pair<std::string_view, double>, 6> FPU_KSI_DEFAULTS = {{
    {"g250", 250.0},
    {"g270", 270.0},
    {"g300", 300.0},
    {"smooth145", 145.0},
    {"smooth160", 160.0},
    {"deformed", 155.0},
}};
inline constexpr double IN2_TO_MM2 = 645.16;
inline constexpr double KSI_TO_MPA = 6.894757;

// The fpu (ksi) the analysis uses for the strand of a section: the CFCC row
// nearest by area for CFCC strands; otherwise the catalogue entry of type and
// size, else the type's value above, else 270. A missing type is "g300".
double section_strand_fpu_ksi(const Map& params);
// Area (in²) of one strand of the section's type and size. A size whose "A="
// holds no number counts as a size without an area (0.153 in²): the prestress
// box reads it while the user types.
double section_strand_area_in2(const Map& params);

// 70 % of the breaking force of one strand, 0.7 × fpu × A, in the force unit
// of the unit system ("US" exactly: lbs; any other: kN).
double strand_breaking_force_70(const Map& params, std::string_view units);
// The prestress force before losses at 70 % of the breaking force of all
// strands: the one-strand force times `n_strands` (missing, empty or not a
// number: 0; a fraction cut toward zero), rounded to 4 decimals.
double seventy_percent_prestress_force(const Map& params, std::string_view units);

}  // namespace kelvara::core::catalog
