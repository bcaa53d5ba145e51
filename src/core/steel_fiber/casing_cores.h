// The steel core inside a cased concrete pile and the annulus of a tube.
//
// The casing fibre builder asks whether an AISC core is a tube, takes the
// table's diameter and wall for a round-HSS core, and the numeric profile of
// a channel, tee, box or other non-I rolled core. The steel fibre model
// slices a pipe through the annulus width function.
//
// Plain functions of the section parameters: no state, inputs never written.
// Missing, empty, zero or unreadable numbers read as 0.0 and lead to false
// or nothing, never to an error.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "core/base/value.h"
#include "core/moment_curvature/records.h"
#include "core/steel_profiles/profile.h"
#include "core/section_props/base_units.h"

namespace kelvara::core::steel_fiber {

// True when the core is an AISC shape ("aisc_strong" or "aisc_weak", matched
// exactly) of the Pipe or round-HSS family (letter case ignored). No map
// counts as an empty one.
bool core_is_aisc_pipe(const Map* p);
inline bool core_is_aisc_pipe(const Map& p) { return core_is_aisc_pipe(&p); }

// (outer diameter, design wall) in base units of a round-HSS core, from the
// shape table only (the entered core diameter and wall take no part);
// nullopt when the core is no round HSS, the shape is not in the table or
// the table's diameter or wall is not positive.
std::optional<std::pair<double, double>> round_hss_core(const Map* p, std::string_view units);
inline std::optional<std::pair<double, double>> round_hss_core(const Map& p, std::string_view units) {
    return round_hss_core(&p, units);
}

// The profile in base units of a shaped core: channel, tee or box cores from
// their four entered dimensions (never from the table), rolled cores of the
// non-I families from the entered dimensions with zeros filled from the
// table. nullopt when a dimension stays zero or negative or the family has
// no profile. `g` reads a field in its display unit.
std::optional<steel_profiles::Profile> shaped_core_profile(const Map& p, std::string_view units,
                                                const section_props::ParamReader& g);

namespace detail {
// The steel width of an annulus of outer diameter D and inner diameter D_inner
// at depth d below its top (same length unit): zero outside 0..D, the full
// chord of a circle when D_inner is 0, two wall strips where d crosses the hole.
moment_curvature::WidthFn annulus_width_fn(double D, double D_inner);
}  // namespace detail

}  // namespace kelvara::core::steel_fiber
