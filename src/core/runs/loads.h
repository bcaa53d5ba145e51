// The loads along the pile of one load case, per node of the meshed pile:
// distributed load, concentrated loads, side resistance and soil movement,
// each as the finite-difference solve takes it. Every builder answers none
// (not zeros) when nothing applies, and then the solve applies nothing of
// that family.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/project/records.h"
#include "core/model/pile_model.h"
#include "core/solver/conc_loads.h"
#include "core/solver/tip_secant.h"

namespace kelvara::core::runs {

using OptionalVector = std::optional<std::vector<double>>;

// The mean intensity of the applicable distributed-load table over each
// node's tributary cell. The load's own rows when lrfd_dist, else by the
// load-scope flags, else its own rows when it has any, else the shared table.
OptionalVector dist_load_vector(const Project& proj, const model::PileModel& model, const PileHeadLoad* load,
                         bool lrfd_dist = false);

// Nodal entries of the applicable concentrated loads: each force spread by
// the box law, each non-zero couple at its nearest node with its own
// position. None when the applicable table has no rows.
std::optional<std::vector<solver::ConcLoad>> conc_loads_of(const Project& proj, const model::PileModel& model,
                                                         const PileHeadLoad* load);

namespace detail {
// The ultimate unit side friction at each node, interpolated in the
// project's table; none when the option is off or nothing would act.
OptionalVector side_resist_vector(const Project& proj, const model::PileModel& model);

// Linear interpolation in pairs taken in their order (not sorted); the end
// values beyond the ends, 0.0 for no pairs.
double interp_pts(const std::vector<std::pair<double, double>>& pts, double x);
}  // namespace detail

// The applicable soil-movement table in base length units at each node;
// zero outside the table's depth range and in strong rock.
OptionalVector soil_move_vector(const Project& proj, const model::PileModel& model, const PileHeadLoad* load);

// The movement that drives the equivalent spring forces: none (the movement
// itself serves), zeros when side resistance moment is declared, or the
// movement with the nodes in massive rock, piedmont and loess set to 0.0.
OptionalVector soil_move_force_vector(const Project& proj, const OptionalVector& smove, const model::PileModel* model);

// Tip shear curve, tip moment curve and side resistance of a project.
struct LimitFeatures {
    std::optional<solver::TipCurve> tip_shear_curve;
    std::optional<solver::TipCurve> tip_moment_curve;
    OptionalVector side_resist;
};
LimitFeatures limit_features(const Project& proj, const model::PileModel& model);

}  // namespace kelvara::core::runs
