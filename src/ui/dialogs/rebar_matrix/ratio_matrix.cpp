/*
 * Works out reinforcement percentages and sorts them into bands; matrix_ratio divides unchecked,
 * so its gross area has to come through matrix_gross_area.
 */
#include "ui/dialogs/rebar_matrix/ratio_matrix.h"

#include "core/catalog/bars.h"

namespace kelvara::ui::dialogs::rebar_matrix {

RatioBand ratio_band(double rho) {
    // Tested first because 1 to 2 lies inside 0.5 to 8.
    if (1.0 <= rho && rho <= 2.0) return RatioBand::recommended;
    if (0.5 <= rho && rho <= 8.0) return RatioBand::allowed;
    return RatioBand::outside;
}

double matrix_gross_area(std::optional<double> given) {
    const double a = given.value_or(0.0);
    return a >= 1e-09 ? a : 1e-09;
}

double matrix_bar_area(std::string_view size_key, std::string_view units) {
    return core::catalog::bar_area_in2(size_key) * (units == "US" ? 1.0 : IN2_TO_MM2);
}

double matrix_ratio(int n, double bar_area, double gross_area) { return ((n * bar_area) / gross_area) * 100.0; }

}  // namespace kelvara::ui::dialogs::rebar_matrix
