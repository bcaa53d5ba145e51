// The equivalent-depth pass for Reese sand on arrays: the sand ultimate
// resistance of a homogeneous column for 5000 grid depths at a time,
// integrated by the trapezoid rule with the step of the scalar pass, and
// the crossing found by the same linear interpolation inside the step.
// Where no trapezoid can be negative the running integral cannot fall, and
// a chunk is reckoned a block at a time up to its crossing.
//
// The switch EQ_SAND_VECTORIZED picks how pu is evaluated: chunk-wide array
// passes (on, shipped) or one depth at a time. Both follow the same
// operation order element by element and give the same bits.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/base/settings.h"
#include "core/soil_profile/layer_table.h"
#include "core/soil_profile/memo_stores.h"

namespace kelvara::core::layering {

using soil_profile::SoilLayers;
using soil_profile::SvBreakpoints;

extern settings::Switch<bool> EQ_SAND_VECTORIZED;

namespace detail {
// σ'v of a homogeneous column of mat at every depth of z (the element-wise
// form of mat_i_sigma).
void sigma_v_hom_array(const SoilMaterial& mat, std::span<const double> z, double gamma_w, std::optional<double> wt,
                        std::span<double> out);

// Reese sand pu = A·min(Pst, Psd) of a homogeneous column at every depth of
// z (all positive), σ'v from the breakpoints when given, else the column's.
void pu_sand_hom_array(const SoilMaterial& mat, double b, std::span<const double> z, double gamma_w,
                        std::optional<double> wt, std::string_view loading, const SvBreakpoints* sv_interp,
                        std::span<double> out);

// The same resistance at one depth, evaluated on its own.
double pu_sand_hom_point(const SoilMaterial& mat, double b, double z, double gamma_w, std::optional<double> wt,
                          std::string_view loading, const SvBreakpoints* sv_interp);

// One search pass for a sand_reese column: the depth at which the integral
// of pu from the surface reaches target, or none below max_search.
std::optional<double> find_equiv_depth_sand_vec(const SoilMaterial& mat, double b, double target, double gamma_w,
                                                 std::optional<double> wt, std::string_view loading,
                                                 const SoilLayers* layers, double step, double max_search);
}  // namespace detail

}  // namespace kelvara::core::layering
