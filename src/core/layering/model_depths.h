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

namespace kelvara::core::analysis {

struct KedalamanEq {
    std::vector<double> eq_top;    // "eq_top" of the model's info map
    std::vector<bool> eq_apply;    // "eq_apply"
    // The static tops of a cyclic analysis with _SIKLIK_TAK_MELEBIHI_STATIS
    // on; none otherwise.
    std::optional<std::vector<double>> eq_top_statis;
};

// use_layering absent: the project's use_layering_correction.
KedalamanEq kedalaman_ekuivalen(const Project& proj, const TabelLapisan& layers, std::optional<double> wt,
                                double gamma_w, FnRef b_of_z, std::string_view loading,
                                std::optional<double> z_tip = std::nullopt,
                                std::optional<bool> use_layering = std::nullopt);

// The depth at which the curve of a node at actual depth z in row li is
// built: eq_top[li] + (z − top of row li) where the mask allows, else z.
double kedalaman_node(const KedalamanEq& k, const TabelLapisan& layers, std::size_t li, double z);

// The node's depth among the static tops, or none where no static curve
// bounds the node's curve.
std::optional<double> kedalaman_node_statis(const KedalamanEq& k, const TabelLapisan& layers, std::size_t li,
                                            double z);

}  // namespace kelvara::core::analysis
