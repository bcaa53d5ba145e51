// The loads along the pile of one load case, per node of the meshed pile:
// distributed load, concentrated loads, side resistance and soil movement,
// each as the finite-difference solve takes it. Every builder answers none
// (not zeros) when nothing applies, and then the solve applies nothing of
// that family.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/project/records.h"
#include "core/soil_profile/analysis_records.h"
#include "core/solver/conc_loads.h"
#include "core/solver/tip_secant.h"

namespace kelvara::core::runs {

using Vektor = std::optional<std::vector<double>>;

// The mean intensity of the applicable distributed-load table over each
// node's tributary cell. The load's own rows when lrfd_dist, else by the
// load-scope flags, else its own rows when it has any, else the shared table.
Vektor _dist_load_vector(const Project& proj, const analysis::PileModel& model, const PileHeadLoad* load,
                         bool lrfd_dist = false);

// Nodal entries of the applicable concentrated loads: each force spread by
// the box law, each non-zero couple at its nearest node with its own
// position. None when the applicable table has no rows.
std::optional<std::vector<solver::ConcLoad>> _conc_loads(const Project& proj, const analysis::PileModel& model,
                                                         const PileHeadLoad* load);

// The ultimate unit side friction at each node, interpolated in the
// project's table; none when the option is off or nothing would act.
Vektor _side_resist_vector(const Project& proj, const analysis::PileModel& model);

// Linear interpolation in pairs taken in their order (not sorted); the end
// values beyond the ends, 0.0 for no pairs.
double _interp_pts(const std::vector<std::pair<double, double>>& pts, double x);

// The soil models whose nodes keep the curve shift but get no equivalent
// spring force under soil movement.
const std::set<std::string>& _GERAK_TANPA_GAYA();

// The applicable soil-movement table in base length units at each node;
// zero outside the table's depth range and in strong rock.
Vektor _soil_move_vector(const Project& proj, const analysis::PileModel& model, const PileHeadLoad* load);

// The movement that drives the equivalent spring forces: none (the movement
// itself serves), zeros when side resistance moment is declared, or the
// movement with the nodes in massive rock, piedmont and loess set to 0.0.
Vektor _soil_move_gaya(const Project& proj, const Vektor& smove, const analysis::PileModel* model);

// Tip shear curve, tip moment curve and side resistance of a project.
struct FiturBatas {
    std::optional<solver::KurvaUjung> tip_shear_curve;
    std::optional<solver::KurvaUjung> tip_moment_curve;
    Vektor side_resist;
};
FiturBatas _fitur_batas(const Project& proj, const analysis::PileModel& model);

}  // namespace kelvara::core::runs
