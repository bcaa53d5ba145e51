/*
 * Gathers the equivalent tops and the mask of a whole layer table once, then turns single node
 * depths into curve depths from them. The lookups index by row, so they need the same table the
 * result was built from.
 */
#include "core/layering/model_depths.h"

#include "core/layering/equiv_tops.h"
#include "core/soil_physics/loading.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::layering {

using soil_profile::CYCLIC_NOT_ABOVE_STATIC;
using soil_profile::EQ_MEMO_GLOBAL;
using soil_profile::EQ_STATIC_FOR_CYCLIC;
using soil_profile::LayerRow;
using soil_profile::ProjectEqMap;
using soil_profile::ScopedEqMap;
using soil_profile::eq_memo;

EqDepths equivalent_depths(const Project& proj, const SoilLayers& layers, std::optional<double> wt,
                                double gamma_w, FnRef b_of_z, std::string_view loading, std::optional<double> z_tip,
                                std::optional<bool> use_layering) {
    const bool usable = use_layering.value_or(proj.options.use_layering_correction);
    EqDepths k;
    // A single row has nothing above it, so it keeps its actual top; the mask may still be true,
    // and node_depth then returns z up to rounding.
    const bool apply_correction = usable && layers.size() > 1;
    if (apply_correction) {
        // Must stay in scope until the tops are computed, since their searches look for the map on
        // the thread.
        ProjectEqMap install_guard(proj, EQ_MEMO_GLOBAL.get());
        const std::string_view ld = EQ_STATIC_FOR_CYCLIC.get() ? soil_physics::STATIC : loading;
        k.eq_top = equivalent_top_depths(proj, layers, wt, gamma_w, b_of_z, ld, z_tip);
    } else {
        for (const LayerRow& r : layers) k.eq_top.push_back(r.z_top);
    }
    k.eq_apply = detail::eq_depth_application_mask(layers, usable);
    // A second run is needed only if the first was not already static; with EQ_STATIC_FOR_CYCLIC
    // on, eq_top holds the static tops itself.
    if (CYCLIC_NOT_ABOVE_STATIC.get() && apply_correction && loading != soil_physics::STATIC &&
        !EQ_STATIC_FOR_CYCLIC.get()) {
        // No map of its own: an outer caller's stays in force, and the slot
        // comes back as it was whatever happens.
        ScopedEqMap keep_map(eq_memo().mapping);
        k.eq_top_static = equivalent_top_depths(proj, layers, wt, gamma_w, b_of_z, soil_physics::STATIC, z_tip);
    }
    return k;
}

double node_depth(const EqDepths& k, const SoilLayers& layers, std::size_t li, double z) {
    if (!k.eq_apply.at(li)) return z;
    // With an equivalent top of 3.2 for a row starting at 5, a node at 6 gets 4.2.
    return k.eq_top.at(li) + (z - layers[li].z_top);
}

std::optional<double> detail::static_node_depth(const EqDepths& k, const SoilLayers& layers, std::size_t li,
                                                double z) {
    // Absent static tops return none before li is checked; otherwise a row outside the mask throws
    // std::out_of_range.
    if (!k.eq_top_static || !k.eq_apply.at(li)) return std::nullopt;
    return k.eq_top_static->at(li) + (z - layers[li].z_top);
}

}  // namespace kelvara::core::layering
