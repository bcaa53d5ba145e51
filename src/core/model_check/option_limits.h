// The ranges of the program options that a run refuses to go outside. The
// model check, every door that edits an option (the window's fields, the
// command language and what speaks it) and the manual's test read them
// here, so that what is refused and what is told cannot part.
#pragma once

#include <array>
#include <cstdint>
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

}  // namespace kelvara::core::model_check
