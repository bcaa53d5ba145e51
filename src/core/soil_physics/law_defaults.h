// Defaults of a few laws' optional fields that both the curve builders and
// the soil dialog's displayed defaults read: one definition below both, so
// the dialog shows the value the analysis uses.
#pragma once

namespace kelvara::core::soil_physics {

// Default depth exponent m of the enhanced-sand initial modulus.
inline constexpr double ENH_M_DEFAULT = 0.6;
// Default TE/DSS strength ratio of ISO clay.
inline constexpr double ISO_TE_DSS = 0.9;

}  // namespace kelvara::core::soil_physics
