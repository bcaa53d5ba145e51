/*
 * Reads a chart by scanning for the first row at or beyond x, and pairs A with B for one loading.
 */
#include "core/soil_physics/reese_chart.h"

namespace kelvara::core::soil_physics {

double interp_chart(ChartTable t, double x) {
    // The table needs at least one row, since front() is read unchecked.
    if (x <= t.front().x) return t.front().v;
    if (x >= t.back().x) return t.back().v;
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (x <= t[i].x) {
            const double x0 = t[i - 1].x, y0 = t[i - 1].v, x1 = t[i].x, y1 = t[i].v;
            // In REESE_AS, x = 0.75 gives 2.48 - 0.37 * 0.25 / 0.5 = 2.295.
            return y0 + (((y1 - y0) * (x - x0)) / (x1 - x0));
        }
    }
    return t.back().v;
}

std::pair<double, double> reese_AB(double x_over_b, std::string_view loading) {
    if (loading == CYCLIC) return {interp_chart(REESE_AC, x_over_b), interp_chart(REESE_BC, x_over_b)};
    return {interp_chart(REESE_AS, x_over_b), interp_chart(REESE_BS, x_over_b)};
}

}  // namespace kelvara::core::soil_physics
