// Profiles of the rolled shape families that are not I-shapes or pipes:
// channels, tees, angles, double angles and hollow sections, built from the
// dimensions a caller took from its section or the shape table. Double
// angles read which legs are set back to back, and the gap between them,
// from the shape's name.
//
// Pure functions; lengths in one unit of the caller's, except double_angle_gap_in,
// which answers inches because the names are written in inches.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/steel_profiles/profile.h"

namespace kelvara::core::steel_profiles {

// The families built here, in this order; matched character for character.
inline constexpr std::array<std::string_view, 9> PROFILE_FAMILIES = {"C",  "MC", "WT",  "MT",       "ST",
                                                                "L",  "2L", "HSS", "HSS Round"};
bool is_profile_family(std::string_view family);

// "LLBB", "SLBB" or "" from the end of a double-angle name (blanks around it
// and letter case ignored).
std::string double_angle_backs(std::string_view shape_name);

// The gap between the two angles of a double angle, in inches, from the
// fourth "X"-separated part of its name ("2L8X8X1-1/8X3/8" gives 0.375);
// 0.0 when there is none or it does not read. A zero denominator throws
// ZeroDivisionError.
double double_angle_gap_in(std::string_view shape_name);

// Back-to-back double angle about its vertical axis of symmetry: upright
// legs d long set back to back with the gap s, outstanding legs b, thickness t.
Profile double_angle_weak_profile(double d, double b, double t, double s);

// The profile of a shape of PROFILE_FAMILIES about its strong (strong_axis) or weak
// axis; t is the design or leg thickness (tf stands in when t is 0), clear_spacing
// the gap of a double angle, shape_name its name. nullopt for any other family.
std::optional<Profile> aisc_profile(std::string_view family, bool strong_axis, double d, double bf, double tf,
                                  double tw, double t, double clear_spacing = 0.0, std::string_view shape_name = "");

}  // namespace kelvara::core::steel_profiles
