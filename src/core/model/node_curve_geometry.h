// The geometry a node's p-y curve is built with, shared by the model build
// (node after node of the mesh) and the printed curves (one depth at a
// time). The two differ only in what they put into NodePlace and in the
// memo and rule of massive rock's initial stiffness.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/base/value.h"
#include "core/model/mphi_service.h"
#include "core/model/pile_model.h"
#include "core/project/records.h"
#include "core/pycurves/py_records.h"
#include "core/soil_profile/layer_table.h"
#include "core/soil_profile/material.h"

namespace kelvara::core::model {

namespace detail {
// What every curve of one build, or one printed depth, shares.
struct CurveSetting {
    const soil_profile::SoilLayers& layers;
    std::optional<double> wt;
    double gamma_w;
    std::string_view units;
    pycurves::Loading loading;
    std::int64_t n_cycles;
    units::System system;
    double theta;
    bool slope_in_load_dir;
    // The EI of nonlinear sections in massive rock, and the memo of those
    // already found: the build keeps its own, printed curves the model's.
    const MphiBuilder& section_ei;
    EiMemo& massive_rock_memo;
    // Printed curves take an elastic section's top EI for massive rock.
    bool printed;
};

// Where the model build and a printed curve differ, for one node.
struct NodePlace {
    // Vertical depth below the ground (not negative) and the curve's row of
    // the layer table.
    double z = 0.0;
    std::size_t row = 0;
    // The p-y width there.
    double b = 0.0;
    // The equivalent depth: the build takes it from its equivalent depths,
    // a printed curve from the tables the build left in the model's context.
    double x_eq = 0.0;
    // Depth along the axis below the head: in the build the node's mesh
    // depth (z + free on a vertical pile); at a printed depth the inverse of
    // z by the batter and the stick-up rule.
    double x_head = 0.0;
    // Depth along the axis below the ground, from which the depth into the
    // layer stack along the axis is measured: in the build the node's mesh
    // depth less the stick-up, at a printed depth z / cos(batter).
    double axis_below_ground = 0.0;
    // The depth above, for the wedge cohesion: the previous node's soil
    // depth in the build, the previous printed depth for a printed curve;
    // none at the top.
    std::optional<double> depth_above;
    // Section and EI at the node, for massive rock's initial stiffness.
    const Section* section = nullptr;
    double EI = 0.0;
    // The material whose unit weight gives gamma_layer; none: the curve's.
    soil_profile::MatRef unit_weight_material;
};

// The geometry of the curve of material mat at the node.
pycurves::PyGeom node_curve_geometry(const CurveSetting& s, const NodePlace& p, const soil_profile::MatRef& mat);
}  // namespace detail

}  // namespace kelvara::core::model
