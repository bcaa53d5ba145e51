// What a soil law is or does, as the other modules ask it: each answer is a
// property of the law, held by the law's class (soil_models/laws), so no module
// outside the soil laws needs to compare a model key.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/soil_models/usual_range.h"

namespace kelvara::core::soil_models {

// How the layering (equivalent-depth) method stands in for a law it cannot
// integrate as it is: by a cemented silt.
enum class LayeringProxy {
    none,
    strengthless_silt,    // a silt of zero strength
    silt_from_rock,       // a silt of cohesion qu/2 and the residual friction angle
};

// A limit per unit system, in the stored base units of each.
struct LimitBySystem {
    double si = 0.0;
    double us = 0.0;
    // The limit of "SI" or "US"; KeyError for any other text.
    double at(std::string_view units) const;
};

// A range per unit system, in the stored base units of each.
struct RangeBySystem {
    UsualRange::Limits si;
    UsualRange::Limits us;
    // The range of "SI" or "US"; KeyError for any other text.
    const UsualRange::Limits& at(std::string_view units) const;
};

struct LawTraits {
    // A rock whose cohesive strength is half its compressive strength qu; the
    // boundary averages write qu back. Carbonate rock is not one of these.
    bool is_rock = false;
    // A rock given by the Hoek-Brown intact strength σci.
    bool strength_is_hoek_brown = false;
    // The rock-boundary rule halves this field; empty: the rule leaves the law.
    std::string_view rock_boundary_strength = {};
    // The ultimate resistance read from the curve takes the curve at the
    // actual depth, the equivalent depth staying its x_eq.
    bool pu_curve_at_actual_depth = false;
    // The layer and every layer below keep their actual tops in the layering.
    bool ends_layering = false;
    // The layer keeps its actual top: its curve is read at the actual depth.
    bool keeps_actual_top = false;
    // The layer adds nothing to the resistance summed for the layers below.
    bool omitted_from_layering_sum = false;
    LayeringProxy layering_proxy = LayeringProxy::none;
    // The equivalent depth is found by the vectorised search.
    bool equivalent_depth_vectorised = false;
    // A linear spring without an ultimate resistance.
    bool is_linear_elastic = false;
    // A fully liquefied sand.
    bool is_liquefied = false;
    // A liquefied curve that depends on depth and width alone, so a buried
    // layer is read at its equivalent depth.
    bool liquefied_by_depth_only = false;
    // The resistance is a friction angle φ (with or without cohesion).
    bool is_frictional = false;
    // The friction angle works together with a cohesion.
    bool friction_with_cohesion = false;
    // A sand of the classic friction family: k, the enhanced options and the
    // wedge or flow-around resistance.
    bool sand_friction_family = false;
    // The stiffness comes from the small-strain shear modulus G0.
    bool stiffness_from_shear_modulus = false;
    // The wedge resistance reads the mean unit weight of the column above,
    // which the layering freezes.
    bool wedge_reads_mean_unit_weight = false;
    // The wedge takes the mean cohesion of the soil above the layer.
    bool takes_wedge_cohesion = false;
    // At a boundary the numeric parameters shared with the neighbour average.
    bool averages_at_boundary = false;
    // The law the layering stands in with for the laws that have a layering
    // proxy.
    bool is_layering_proxy = false;
    // The boundary cohesion of the law comes from half its qu.
    bool boundary_cohesion_from_qu = false;
    // The x_r of the law counts from the top of the rock stack above it.
    bool xr_from_rock_stack_top = false;
    // The initial modulus depends on the pile's flexural stiffness.
    bool initial_modulus_from_pile_ei = false;
    // The parameters depend on the profile around the layer (gapping, depth
    // of rotation).
    bool takes_profile_context = false;
    // The plasticity index is a class choice; older files hold a number.
    bool pi_given_as_class = false;
    // The curve is a table of p-y points the user enters.
    bool is_user_curve = false;
    // p- and y-multipliers keep the curve they scale.
    bool multipliers_keep_basis = false;
    // Soil movement is not imposed on the pile in this law.
    bool unmoved_by_soil_movement = false;
    // Soil movement moves the pile without a soil force.
    bool movement_without_force = false;
    // What the model check warns on for the law.
    // A cohesion above this maximum draws the soft-clay warning.
    std::optional<LimitBySystem> soft_clay_cu_maximum = std::nullopt;
    // In the profile, it makes a strong cohesion of a law that says so draw
    // the soft-clay warning.
    bool soft_clay_warning_watches_strong_cu = false;
    // A cohesion at or above this draws the soft-clay warning when a law
    // that watches for it is in the profile.
    std::optional<LimitBySystem> strong_cu_draws_soft_clay_warning = std::nullopt;
    // qu at a node outside this range, that of the vuggy limestone test data
    // behind the law, draws a warning.
    std::optional<RangeBySystem> qu_vuggy_test_data_range = std::nullopt;
    // qu at a node outside these calcareous rock limits draws a warning.
    std::optional<RangeBySystem> qu_calcareous_limits = std::nullopt;
    // The law is valid for 1 to 10 cycles of cyclic loading.
    bool at_most_ten_cycles = false;
    // The curve has no initial stiffness: a pile in this law alone has no
    // solution.
    bool lacks_initial_stiffness = false;
    // The default k of the law holds for 29° to 41° only: the words naming
    // the soil in the warning and its code; empty: no such warning.
    std::string_view default_k_soil_words = {};
    std::string_view default_k_phi_code = {};
    // The soil named when a boundary of this layer over massive rock falls
    // on a node or a requested curve; empty: the law draws no such error.
    std::string_view name_over_massive_rock = {};
    // Fields whose limits only advise: a value outside them is accepted.
    std::vector<std::string_view> advisory_limit_fields = {};
    // Parameters a material may keep from earlier versions, whether or not
    // the law still has a field of that key; never reported.
    std::vector<std::string_view> archived_param_keys = {};
};

// The traits of the model with that key; a key that names no model answers
// no to every question (unlike get(), which falls back to the first model).
const LawTraits& traits(std::string_view key);

}  // namespace kelvara::core::soil_models
