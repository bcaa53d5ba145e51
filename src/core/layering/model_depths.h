// What the pile model builder does around the layering correction, until
// it exists: the switch from the project options (on by default), the
// project's memo map installed for the call when the thread has none, the
// application mask, the equivalent depth of a node, and the static tops a
// cyclic analysis needs when its curves are bounded by the static ones.
// The builder's own data (layer table split at the water table, width
// function, tip depth, loading) come in as arguments.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/layering/fn_ref.h"
#include "core/project/records.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::layering {

using soil_profile::SoilLayers;

struct EqDepths {
    std::vector<double> eq_top;    // per row of the layer table
    std::vector<bool> eq_apply;
    // The static tops of a cyclic analysis with CYCLIC_NOT_ABOVE_STATIC
    // on; none otherwise.
    std::optional<std::vector<double>> eq_top_static;
};

// use_layering absent: the project's use_layering_correction.
EqDepths equivalent_depths(const Project& proj, const SoilLayers& layers, std::optional<double> wt,
                                double gamma_w, FnRef b_of_z, std::string_view loading,
                                std::optional<double> z_tip = std::nullopt,
                                std::optional<bool> use_layering = std::nullopt);

// The depth at which the curve of a node at actual depth z in row li is
// built: eq_top[li] + (z − top of row li) where the mask allows, else z.
double node_depth(const EqDepths& k, const SoilLayers& layers, std::size_t li, double z);

namespace detail {
// The node's depth among the static tops, or none where no static curve
// bounds the node's curve.
std::optional<double> static_node_depth(const EqDepths& k, const SoilLayers& layers, std::size_t li,
                                        double z);
}  // namespace detail

}  // namespace kelvara::core::layering
