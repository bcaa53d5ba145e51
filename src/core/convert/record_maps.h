// The quantity of every numeric field of the plain project records, and the
// quantities of the two head values of a load case by its load type.
// Sections and soil materials convert by their registries instead
// (param_maps.h).
#pragma once

#include <cstdint>

#include "core/convert/converter.h"

namespace kelvara::core::convert {

inline constexpr Dim NONE = std::nullopt;

inline constexpr DimEntry DIM_PROJECT[] = {
    {"pile_total_length", "depth"},
    {"top_elevation", "depth"},
    {"pile_head_above_ground", "depth"},
    {"water_table_depth", "depth"},
    {"elevation_shift", "depth"},
    {"ground_slope_angle", NONE},  // degrees
    {"ground_slope_angle_left", NONE},
    {"slope_left_enabled", NONE},
    {"pile_batter_angle", NONE},
};

inline constexpr DimEntry DIM_OPTIONS[] = {
    {"n_cycles", NONE},
    {"n_increments", NONE},
    {"max_iterations", NONE},
    {"convergence_tol", "length"},
    {"deflection_limit", "length"},
};

inline constexpr DimEntry DIM_LAYER[] = {
    {"thickness", "depth"},
    {"soil_idx", NONE},
    {"z_bot", "depth"},
};

inline constexpr DimEntry DIM_PYMOD[] = {
    {"depth", "depth"},
    {"p_mult", NONE},
    {"y_mult", NONE},
};

inline constexpr DimEntry DIM_DISTLOAD[] = {
    {"x_top", "depth"},
    {"w_top", "p"},
    {"x_bottom", "depth"},
    {"w_bottom", "p"},
};

// The movement is entered in millimetres (SI) or inches (US).
inline constexpr DimEntry DIM_SOILMOVE[] = {
    {"depth", "depth"},
    {"movement", "length_small"},
};

inline constexpr DimEntry DIM_CONCLOAD[] = {
    {"depth", "depth"},
    {"lateral", "force"},
    {"moment", "moment"},
};

// sd_v1 and sd_v2 change their quantity with sd_load_type and are converted
// by the walk itself. A rotational stiffness converts as a moment.
inline constexpr DimEntry DIM_SPECIAL[] = {
    {"var_len_top", "depth"},
    {"var_len_bottom", "depth"},
    {"var_len_increment", "depth"},
    {"sd_min_len", "depth"},
    {"sd_max_len", "depth"},
    {"sd_increment", "depth"},
    {"var_len_deflection", "length"},
    {"pushover_max_defl", "length"},
    {"pushover_min_defl", "length"},
    {"stiffness_max_defl", "length"},
    {"sd_move_ground", "length_small"},
    {"sd_move_tip", "length_small"},
    {"var_len_shear", "force"},
    {"var_len_axial", "force"},
    {"pushover_axial", "force"},
    {"buckling_max_thrust", "force"},
    {"buckling_min_thrust", "force"},
    {"buckling_shear", "force"},
    {"sd_axial", "force"},
    {"var_len_moment", "moment"},
    {"var_len_rot_stiffness", "moment"},
    {"buckling_moment", "moment"},
    {"buckling_rot_stiffness", "moment"},
    {"var_len_fixity", NONE},
    {"var_len_count", NONE},
    {"var_len_distribution", NONE},
    {"var_len_use_total", NONE},
    {"var_len_slope", NONE},
    {"pushover_increments", NONE},
    {"pushover_distribution", NONE},
    {"pushover_fixity", NONE},
    {"pushover_direction", NONE},
    {"pushover_method", NONE},
    {"pushover_min_factor", NONE},
    {"pushover_max_factor", NONE},
    {"pushover_factor_steps", NONE},
    {"buckling_increments", NONE},
    {"buckling_fixity", NONE},
    {"buckling_slope", NONE},
    {"stiffness_option", NONE},
    {"stiffness_points", NONE},
    {"stiffness_distribution", NONE},
    {"stiffness_max_rot", NONE},
    {"sd_move_mode", NONE},
    {"shear_demand_enabled", NONE},
    {"sd_load_type", NONE},
    {"sd_length_method", NONE},
    {"sd_n_lengths", NONE},
    {"sd_v1", NONE},
    {"sd_v2", NONE},
};

inline constexpr DimEntry DIM_LRFDLOAD[] = {
    {"value", "force"},
    {"type_index", NONE},
    {"shear", "force"},
    {"moment", "moment"},
    {"axial", "force"},
};

inline constexpr DimEntry DIM_LRFDCASE[] = {
    {"factor", NONE},
    {"resistance_factor", NONE},
    {"phi_flexure", NONE},
    {"phi_shear", NONE},
};

// gen_min and gen_max are fractions of the axial capacity.
inline constexpr DimEntry DIM_NONLINEAR_EI[] = {
    {"n_axial_thrusts", NONE},
    {"axial_thrust_mode", NONE},
    {"gen_n", NONE},
    {"gen_min", NONE},
    {"gen_max", NONE},
    {"gen_min_p", "force"},
    {"gen_max_p", "force"},
};

// Load types: 1 shear and moment, 2 shear and slope, 3 shear and rotational
// stiffness, 4 deflection and moment, 5 deflection and slope. A slope has the
// empty quantity, so it is never changed.
inline std::string_view head_v1_dim(std::int64_t load_type) {
    return load_type == 4 || load_type == 5 ? "length" : "force";
}
inline std::string_view head_v2_dim(std::int64_t load_type) {
    return load_type == 2 || load_type == 5 ? "" : "moment";
}

}  // namespace kelvara::core::convert
