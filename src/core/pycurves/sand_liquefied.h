// Liquefied sand: the Rollins et al. (2005) p-y relation, defined in SI
// (kN/m, m, mm) and converted to the project's units, and the hybrid of
// Franke and Rollins (2013), the lower of the Rollins curve and Matlock's
// soft-clay curve at the residual strength.
#pragma once

#include <optional>
#include <string_view>

#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

// Printed deflections of a curve that levels off only at the 150 mm cap (m
// and in).
inline constexpr double LIQ_CEILING_SI[17] = {0,    0.003, 0.0065, 0.01, 0.0125, 0.015, 0.03, 0.045, 0.06,
                                             0.075, 0.09, 0.1,    0.115, 0.125, 0.14,  0.15, 0.1575};
inline constexpr double LIQ_CEILING_US[17] = {0,   0.125, 0.25, 0.375, 0.5, 1.0, 1.5,     2.0,    2.5,
                                             3.0, 3.5,   4.0,  4.5,   5.0, 5.5, 5.90551, 6.20079};
// kN/m per unit diameter factor in the integrand of a buried layer.
inline constexpr double LIQ_F1_BURIED = 8.97617;
// The hybrid's last printed deflection, as a multiple of the end of its
// rising part.
inline constexpr double LIQ_HYBRID_TAIL = 1.5;

namespace detail {
// The diameter factor Pd of a pile of width b_m metres; print_form selects the
// form without a step at 0.3 m.
double pd_rollins(double b_m, bool print_form = false);
}  // namespace detail

// The Rollins curve of a node (tag "liq", info "_vec" model "liq_rollins").
PyCurve liquefied_sand_rollins(const PyGeom& g, bool pd_print_form = false);

// The value the layering correction integrates through a buried
// liquefied-sand layer, in the project's force per length; sv_kpa an
// effective vertical stress in kPa.
double liq_rollins_F1_buried(double b, std::string_view units = "SI", std::optional<double> sv_kpa = std::nullopt);

// The hybrid curve (tag "minp2", or "p1" without a residual curve). pu_res
// in the project's stress unit; n160cs the clean-sand (N1)60cs.
PyCurve liquefied_sand_hybrid(const PyGeom& g, double pu_res, double n160cs, double eps50 = 0.0);

}  // namespace kelvara::core::pycurves
