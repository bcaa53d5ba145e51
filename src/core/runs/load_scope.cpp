/*
 * Derives six load-scope flags from the tables that hold rows, so that at most one of the separate
 * and single flags of a family is on. The comparison and the repair both go through the same
 * derivation, and a project is copied only when its flags differ.
 */
#include "core/runs/load_scope.h"

namespace kelvara::core::runs {

namespace {

template <typename F>
bool any_case_has(const Project& proj, F&& rows_of) {
    for (const auto& lc : proj.pile_head_loads)
        if (!rows_of(lc).empty()) return true;
    return false;
}

}  // namespace

void derive_load_flags(const Project& proj, ProgramOptions& o) {
    // Per-case tables first: where a case has its own rows, that scope wins.
    o.use_dist_load_separate = any_case_has(proj, [](const PileHeadLoad& l) -> const auto& { return l.dist_segments; });
    o.use_soil_move_separate = any_case_has(proj, [](const PileHeadLoad& l) -> const auto& { return l.soil_move_points; });
    o.use_conc_load_separate = any_case_has(proj, [](const PileHeadLoad& l) -> const auto& { return l.conc_loads; });
    // Needs the separate flags set just above: shared rows plus one case with its own rows turn
    // separate on and single off.
    o.use_dist_load_single = !proj.distributed_loads.empty() && !o.use_dist_load_separate;
    o.use_soil_move_single = !proj.soil_movements.empty() && !o.use_soil_move_separate;
    o.use_conc_load_single = !proj.concentrated_loads.empty() && !o.use_conc_load_separate;
}

Project& sync_load_flags(Project& proj) {
    derive_load_flags(proj, proj.options);
    return proj;
}

bool load_flags_in_step(const Project& proj) {
    ProgramOptions o = proj.options;
    derive_load_flags(proj, o);
    return o == proj.options;
}

// The result refers to proj or to the project inside copy, so both must outlive its use.
const Project& with_flags_in_step(const Project& proj, std::optional<Project>& copy) {
    if (load_flags_in_step(proj)) return proj;
    return sync_load_flags(copy.emplace(proj));
}

}  // namespace kelvara::core::runs
