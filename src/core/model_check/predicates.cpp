/*
 * Answers yes-or-no questions about a project from its stored records, changing nothing. The load
 * and movement questions share one template that looks at the project-wide table first and then at
 * each load case's own. The elastic question compares gross properties within a section and then
 * between neighbours.
 */
#include "core/model_check/predicates.h"

#include <cmath>
#include <exception>
#include <vector>

#include "core/model_check/readers.h"
#include "core/section_props/gross_props.h"

namespace kelvara::core::model_check {

namespace {

// Presence means rows: the values in them are not looked at, and every load
// case counts whether it is run or not.
template <class Own>
bool is_present(const auto& project_wide, const Project& proj, Own own) {
    if (!project_wide.empty()) return true;
    for (const PileHeadLoad& lc : proj.pile_head_loads)
        if (!(lc.*own).empty()) return true;
    return false;
}

// The tolerance is relative for large values and never below 1e-9: 200 and 200.0000001 differ by
// 1e-7, under the allowed 2e-7, and count as equal.
bool is_different(double a, double b) {
    return std::fabs(a - b) > 1e-9 * max_py(max_py(std::fabs(a), std::fabs(b)), 1.0);
}

bool is_different(const section_props::EIb& a, const section_props::EIb& b) { return is_different(a.EI, b.EI) || is_different(a.b, b.b); }

}  // namespace

bool detail::has_soil_movement(const Project& proj) {
    return is_present(proj.soil_movements, proj, &PileHeadLoad::soil_move_points);
}

bool detail::has_distributed_loads(const Project& proj) { return is_present(proj.distributed_loads, proj, &PileHeadLoad::dist_segments); }

bool detail::has_concentrated_loads(const Project& proj) {
    return is_present(proj.concentrated_loads, proj, &PileHeadLoad::conc_loads);
}

bool detail::elastic_geometry_changes(const Project& proj) {
    const std::string units = unit_system(proj);
    std::vector<section_props::EIb> endpoint;
    for (const Section& sec : proj.sections) {
        if (sec.type_key != "elastic" && sec.type_key != "elastic_mcap") continue;
        section_props::EIb top_end, bottom_end;
        try {
            top_end = section_props::gross_props(sec, units, 0.0);
            bottom_end = section_props::gross_props(sec, units, 1.0);
        } catch (const std::exception&) {
            // A section that cannot be evaluated neither decides nor
            // separates its neighbours.
            continue;
        }
        if (is_different(top_end, bottom_end)) return true;
        // A section reaching this point has matching ends, so its top end stands for the whole of
        // it.
        endpoint.push_back(top_end);
    }
    // Sections of other types were left out, so two elastic ones on either side of them are
    // compared as neighbours.
    for (std::size_t i = 1; i < endpoint.size(); ++i)
        if (is_different(endpoint[i - 1], endpoint[i])) return true;
    return false;
}

}  // namespace kelvara::core::model_check
