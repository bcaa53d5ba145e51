// Profiles of the rolled shape families that are not I-shapes or pipes:
// channels, tees, angles, double angles and hollow sections, built from the
// dimensions a caller took from its section or the shape table. Double
// angles read which legs are set back to back, and the gap between them,
// from the shape's name.
//
// Pure functions; lengths in one unit of the caller's, except spasi_2l,
// which answers inches because the names are written in inches.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/profil_baja/profil.h"

namespace kelvara::core::profil_baja {

// The families built here, in this order; matched character for character.
inline constexpr std::array<std::string_view, 9> FAMILI_BARU = {"C",  "MC", "WT",  "MT",       "ST",
                                                                "L",  "2L", "HSS", "HSS Round"};
bool famili_baru(std::string_view family);

// "LLBB", "SLBB" or "" from the end of a double-angle name (blanks around it
// and letter case ignored).
std::string punggung_2l(std::string_view nama);

// The gap between the two angles of a double angle, in inches, from the
// fourth "X"-separated part of its name ("2L8X8X1-1/8X3/8" gives 0.375);
// 0.0 when there is none or it does not read. A zero denominator throws
// ZeroDivisionError.
double spasi_2l(std::string_view nama);

// Back-to-back double angle about its vertical axis of symmetry: upright
// legs d long set back to back with the gap s, outstanding legs b, thickness t.
Profil profil_2l_lemah(double d, double b, double t, double s);

// The profile of a shape of FAMILI_BARU about its strong (kuat) or weak
// axis; t is the design or leg thickness (tf stands in when t is 0), spasi
// the gap of a double angle, nama its name. nullopt for any other family.
std::optional<Profil> profil_aisc(std::string_view family, bool kuat, double d, double bf, double tf,
                                  double tw, double t, double spasi = 0.0, std::string_view nama = "");

}  // namespace kelvara::core::profil_baja
