// STAND-IN: replaced by the load-scope module of the second half of the runs.
#include "core/runs/load_scope.h"

namespace kelvara::core::runs {

Project& sinkron_flag_beban(Project& proj) {
    auto& o = proj.options;
    bool dist = false, move = false, conc = false;
    for (const auto& lc : proj.pile_head_loads) {
        dist = dist || !lc.dist_segments.empty();
        move = move || !lc.soil_move_points.empty();
        conc = conc || !lc.conc_loads.empty();
    }
    o.use_dist_load_separate = dist;
    o.use_soil_move_separate = move;
    o.use_conc_load_separate = conc;
    o.use_dist_load_single = !proj.distributed_loads.empty() && !dist;
    o.use_soil_move_single = !proj.soil_movements.empty() && !move;
    o.use_conc_load_single = !proj.concentrated_loads.empty() && !conc;
    return proj;
}

}  // namespace kelvara::core::runs
