// The soil-profile and solution-option rules of the model check, and the
// layer, node and boundary functions they share with the rest of the check.
//
// Everything here only reads the project: no rule changes it and nothing is
// kept between calls. Depths of the layer table are vertical, below the
// ground surface, in the project's stored length unit; positions along the
// pile are measured from the pile head.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/model_check/mphi_diagnostics.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::model_check {

using soil_profile::MatRef;
using soil_profile::HostMarkers;
using soil_profile::LayerTablePtr;
using soil_profile::SoilLayers;

// --- Readers of stored soil parameters ---------------------------------------

namespace detail {
// A parameter as the soil rules read it: dflt when the key is absent, 0.0 for
// a blank value (None, 0, false, empty text), otherwise the value as a
// number; a value that does not convert gives dflt.
double material_value(const SoilMaterial& mat, std::string_view key, double dflt = 0.0);
}  // namespace detail

// "The number of a key" of the sand tests: 0.0 when absent or blank, the
// value as a number otherwise, nullopt when it does not convert.
std::optional<double> key_number(const Map& params, std::string_view key);

namespace detail {
// Small-strain sand whose shear modulus G0 is neither entered nor derived
// from the void ratio and uniformity (e, Cu).
bool g0_missing(const SoilMaterial& mat);
// Enhanced (Reese or API) sand whose wedge angle alpha is 45 degrees or more.
bool alpha_enh(const SoilMaterial& mat);
// Small-strain sand whose G0 is positive but below 1 MPa in the stored unit.
bool g0_too_small(const SoilMaterial& mat, std::string_view units);
}  // namespace detail

// --- Pile geometry used by the check ----------------------------------------

namespace detail {
// The increment count of the check's node grid: n_increments when it is 1 to
// 500, else 100.
int n_inc_node(const ProgramOptions& o);
}  // namespace detail

// Cosine of the batter angle when flag is set, else exactly 1.0.
double cos_batter_of(const Project& proj, bool flag);
// The signed ground-slope angle in degrees (the project's own when none is
// given), negative when the slope is not in the direction of loading.
double signed_slope_angle(const Project& proj, std::optional<double> slope_angle = std::nullopt);
// Vertical depth of the pile tip below the pile head.
double printed_tip_depth(const Project& proj);

// --- Layer table and materials in use ----------------------------------------

namespace detail {
// One row per layer: (top, bottom, material or none). Layers naming the same
// soil share one material record, so a record's identity is its soil index.
LayerTablePtr layers_with_depth(const Project& proj);
// Indices of the soils that at least one layer names.
std::set<std::size_t> used_material_indices(const Project& proj);
}  // namespace detail

// --- Values at the pile nodes -------------------------------------------------
using ValueFunction = std::function<double(const SoilMaterial&)>;

namespace detail {
// The value at every pile node lying in a layer of model_key: runs from the
// top, nodes from head to tip within each run. linear: straight from a
// run's top value to its bottom value; otherwise through sublayer centres.
std::vector<double> values_per_node(const Project& proj, const ProgramOptions& o, const SoilLayers& layer_rows,
                                    std::string_view model_key, const ValueFunction& value_of, bool linear = false);
// Top and bottom value of every layer of model_key that the layering
// correction integrates for a deeper layer.
std::vector<double> integrated_layer_values(const Project& proj, const ProgramOptions& o,
                                                const SoilLayers& layer_rows, std::string_view model_key,
                                                const ValueFunction& value_of);
}  // namespace detail

// --- Layer boundaries on the pile axis and effective stress -------------------

namespace detail {
// Distance along the pile from the head to the vertical depth z below the
// ground surface; none for a horizontal pile.
std::optional<double> boundary_at_pile_axis(const Project& proj, const ProgramOptions& o, double z,
                                            const HostMarkers& host_markers = {});
// sigma_ci that the analysis gives a node lying exactly on the first top
// boundary of mat's layer (mat a massive-rock material of layer_rows); none when no
// node lies there or the layer above does not mix.
std::optional<double> sci_boundary_node(const Project& proj, const SoilLayers& layer_rows, const MatRef& mat,
                                      const ProgramOptions& o, const HostMarkers& host_markers = {});
// Effective vertical stress at depth z below the ground surface.
double effective_vertical_stress(const Project& proj, const SoilLayers& layer_rows, double z, std::string_view units);
}  // namespace detail

// --- The rules -------------------------------------------------------------------
// The moment-curvature findings of the diagnostics, early peaks first.
std::vector<CheckFinding> mphi_findings(const DiagnosticsResult& d);

namespace detail {
// The soil-profile and solution-option findings, in rule order (unsorted).
// fast skips only the moment-curvature diagnostics, the one costly rule,
// which ask the moment-curvature engine through service.
std::vector<CheckFinding> check_soil(const Project& proj, const ProgramOptions& o, bool fast,
                                   const HostMarkers& host_markers = {}, const MphiService& service = mphi_service());
}  // namespace detail

}  // namespace kelvara::core::model_check
