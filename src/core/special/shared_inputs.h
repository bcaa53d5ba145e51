// What the special analyses share with the load-case run: the loads along the
// pile, the boundary features, the distributed load they take from the load
// cases, the loads left behind by a length sweep, the first-iteration soil
// modulus, and the project a variable-length sweep leaves them to analyse.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/base/settings.h"
#include "core/project/records.h"
#include "core/runs/loads.h"
#include "core/model/pile_model.h"
#include "core/solver/conc_loads.h"
#include "core/special/length_sweep.h"

namespace kelvara::core::special {

// With per-load-case distributed loads, use the last run load case's.
extern settings::Switch<bool> SPECIAL_DIST_LAST_LC;
// Apply the loads left behind by the last load case's length sweep.
extern settings::Switch<bool> YVSL_RESIDUAL_LOAD;
// Pass the boundary features to the special analyses' solves.
extern settings::Switch<bool> SPECIAL_FEATURE_LIMITS;
// First-iteration soil modulus at and below the ground surface (working
// units; the same number in both systems).
inline constexpr double PUSHOVER_INITIAL_ES = 50000.0;
// Smallest fraction of the full length the per-load-case sweep tries.
inline constexpr double MIN_FRAC_PER_LC = 0.1;
// Load types whose length sweep runs: the three that prescribe a head shear.
inline constexpr std::int64_t TOPY_LOAD_TYPES[] = {1, 2, 3};

namespace detail {
// Loads along the pile, in the order the solver takes them; each none when
// the feature is off or has nothing to apply.
struct LoadsAlongPile {
    runs::OptionalVector w_dist;
    std::optional<std::vector<solver::ConcLoad>> conc;
    runs::OptionalVector soil_move;
    runs::OptionalVector soil_move_force;
};
}  // namespace detail

// Stands in for a load case where only its distributed load is read: a load
// case with nothing but dist_segments (every other field at its default).
struct DistCarrier {
    std::vector<DistLoadSegment> dist_segments;
    PileHeadLoad as_load() const;
};

namespace detail {
// Whether a load case's length sweep runs: run (default yes), marked for
// the sweep, and of a load type in TOPY_LOAD_TYPES (0 counts as 1).
bool satisfies_topy(const PileHeadLoad& load);
}  // namespace detail

using runs::limit_features;
using runs::LimitFeatures;

namespace detail {
// Brings the load-scope flags in line (writes them), then builds each family
// that its flags (or the load's lrfd_dist) switch on.
LoadsAlongPile loads_along_pile(Project& proj, const model::PileModel& model, const PileHeadLoad* load,
                                bool lrfd_dist = false);
}  // namespace detail

// The distributed load of the last run load case, when per-load-case
// distributed loads are on (stored flag) and the mode is not LRFD.
std::optional<DistCarrier> special_dist_load(const Project& proj);

namespace detail {
// The loads the special analyses apply: bs itself, or the vectors of the last
// length the last run load case's sweep (that of `service`) tried, carried
// to the full mesh. The pile length is restored on every exit.
LoadsAlongPile yvsl_residual_load(Project& proj, const model::PileModel& model, const LoadsAlongPile& bs,
                                  bool* used = nullptr, const LengthService& service = {});

// 50000.0 at every node at or below the ground surface (x_soil >= -1e-9).
std::vector<double> pushover_initial_es(const model::PileModel& model);

// A deep copy of the project at the last usable length of an enabled
// variable-length sweep, or none when no sweep applies; the lengths and the
// control load are those of `service`.
std::optional<Project> after_length_variation(const Project& proj, const LengthService& service = {});
}  // namespace detail

}  // namespace kelvara::core::special
