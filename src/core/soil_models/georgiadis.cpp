/*
 * Gives the coefficient A at a relative depth, from tables chosen by the loading; any loading but
 * CYCLIC takes the static branch.
 */
#include "core/soil_models/georgiadis.h"

namespace kelvara::core::soil_models {

GeoBranch a_geo_cabang(std::string_view loading) {
    if (loading == CYCLIC) return {0.0, 4.5833, _REESE_AC, _REESE_AC_F1};
    return {0.0, 4.54, _REESE_AS, _REESE_AS_F1};
}

double reese_A_georgiadis(double x_over_b, std::string_view loading) {
    const GeoBranch g = a_geo_cabang(loading);
    if (x_over_b < g.lower) return _interp(g.chart, x_over_b);
    // At 4.56 static loading gives 0.88, while cyclic still interpolates, up to 4.5833.
    if (x_over_b >= g.upper) return 0.88;
    return _interp(g.f1, x_over_b);
}

}  // namespace kelvara::core::soil_models
