// The numbers behind the rebar size and count matrix: the ten bar counts of
// its columns, a bar's area in the section's small-area unit, the
// reinforcement ratio of n bars in a gross area and the band it falls in.
// Window-free.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kelvara::ui::dialogs::rebar_matrix {

inline constexpr std::array<int, 10> MATRIX_COUNTS = {4, 6, 8, 10, 12, 14, 16, 18, 20, 24};
inline constexpr double IN2_TO_MM2 = 645.16;

// recommended: 1 to 2 %; allowed: 0.5 to 8 %; both ends included, tested
// on the unrounded ratio.
enum class RatioBand { recommended, allowed, outside };
RatioBand ratio_band(double rho_percent);

// The gross area the ratios divide by: the given area, at least 1e-09 (no
// area, zero, negative or NaN give 1e-09).
double matrix_gross_area(std::optional<double> given);

// A catalogue bar's area in in² for "US", mm² for any other system.
double matrix_bar_area(std::string_view size_key, std::string_view units);

// ((n × bar area) ÷ gross area) × 100, in that order.
double matrix_ratio(int n, double bar_area, double gross_area);

}  // namespace kelvara::ui::dialogs::rebar_matrix
