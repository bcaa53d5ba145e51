// Defaults of a few laws' optional fields that both the curve builders and
// the soil dialog's displayed defaults read: one definition below both, so
// the dialog shows the value the analysis uses.
#pragma once

#include <string_view>
#include <utility>

namespace kelvara::core::soil_physics {

// Default depth exponent m of the enhanced-sand initial modulus.
inline constexpr double ENH_M_DEFAULT = 0.6;
// Default width exponent n of the enhanced-sand initial modulus, by model.
inline constexpr std::pair<std::string_view, double> ENH_N_DEFAULT[] = {{"sand_reese", 0.33}, {"api_sand", 0.5}};
// The ENH_N_DEFAULT entry of a model; 0.33 for a model without one.
double enh_n_default(std::string_view model_key);
// Default TE/DSS strength ratio of ISO clay.
inline constexpr double ISO_TE_DSS = 0.9;

}  // namespace kelvara::core::soil_physics
