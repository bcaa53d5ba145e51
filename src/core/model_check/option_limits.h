// The ranges of the program options that a run refuses to go outside, and
// of the project's angles. The
// model check, every door that edits an option (the window's fields, the
// command language and what speaks it) and the manual's test read them
// here, so that what is refused and what is told cannot part.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvara::core::model_check {

// Whole-number option whose stored value must lie in [lowest, highest].
struct OptionRange {
    std::string_view path;  // the option's value path, as `set` names it
    std::int64_t lowest;
    std::int64_t highest;
};

inline constexpr OptionRange ITERATION_RANGE{"options.max_iterations", 30, 1000};
inline constexpr OptionRange INCREMENT_RANGE{"options.n_increments", 40, 500};
// Checked by a run only under cyclic loading; refused at every door always.
inline constexpr OptionRange CYCLE_RANGE{"options.n_cycles", 2, 5000};

inline constexpr std::array<OptionRange, 3> OPTION_RANGES{ITERATION_RANGE, INCREMENT_RANGE, CYCLE_RANGE};

// Real option held, where a bound is given, above `above` (the bound itself
// refused) and at most the upper bound of the project's unit system. The
// value is stored in the project's units, as the bounds are.
struct RealOptionLimit {
    std::string_view path;      // the option's value path, as `set` names it
    std::string_view quantity;  // its unit quantity ("length")
    std::optional<double> above;
    std::optional<double> at_most_si;
    std::optional<double> at_most_us;

    // The upper bound in the unit system `units` ("SI", "US", any case).
    constexpr std::optional<double> at_most(std::string_view units) const {
        const bool us = units.size() == 2 && (units[0] == 'U' || units[0] == 'u') && (units[1] == 'S' || units[1] == 's');
        return us ? at_most_us : at_most_si;
    }
};

inline constexpr RealOptionLimit DEFLECTION_LIMIT_RANGE{"options.deflection_limit", "length", 0.0, std::nullopt,
                                                        std::nullopt};
// 0.1 in either way; zero or below is no error (the run takes its default).
inline constexpr RealOptionLimit TOLERANCE_RANGE{"options.convergence_tol", "length", std::nullopt, 0.00254, 0.1};

inline constexpr std::array<RealOptionLimit, 2> REAL_OPTION_LIMITS{DEFLECTION_LIMIT_RANGE, TOLERANCE_RANGE};

// An angle of the project (degrees) that must lie in [lowest, highest]: no
// ground is steeper and no pile more battered than the curves are made for.
struct AngleRange {
    std::string_view path;  // the value path, as `set` names it
    double lowest;
    double highest;
};

inline constexpr std::array<AngleRange, 3> ANGLE_RANGES{{
    {"ground_slope_angle", -60.0, 60.0},
    {"ground_slope_angle_left", -60.0, 60.0},
    {"pile_batter_angle", -60.0, 60.0},
}};

}  // namespace kelvara::core::model_check
