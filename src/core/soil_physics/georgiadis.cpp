/*
 * Chooses the tables for a loading and evaluates A over three depth ranges.
 */
#include "core/soil_physics/georgiadis.h"

namespace kelvara::core::soil_physics {

GeoBranch geo_a_branch(std::string_view loading) {
    if (loading == CYCLIC) return {0.0, 4.5833, REESE_AC, REESE_AC_F1};
    return {0.0, 4.54, REESE_AS, REESE_AS_F1};
}

double reese_A_georgiadis(double x_over_b, std::string_view loading) {
    const GeoBranch g = geo_a_branch(loading);
    // The chart clamps below 0, so static A is 2.83 there and steps to 2.8635 at 0.
    if (x_over_b < g.lower) return interp_chart(g.chart, x_over_b);
    if (x_over_b >= g.upper) return 0.88;
    return interp_chart(g.f1, x_over_b);
}

}  // namespace kelvara::core::soil_physics
