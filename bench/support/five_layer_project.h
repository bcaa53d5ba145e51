// The five-layer project of the model-building and load-case benchmarks: a
// 20 m elastic pipe, 0.5 m above the ground, water at 3 m, soft clay, sand,
// stiff clay, API sand and soft clay, n increments, no load cases (or ten).
#pragma once

#include <cstdint>
#include <string>

#include "core/project/records.h"

namespace kelvara::bench {

inline core::SoilMaterial ground(const char* model, core::Map params, double gu, double gs) {
    core::SoilMaterial m;
    m.model_key = model;
    m.params = std::move(params);
    m.gamma_unsat = gu;
    m.gamma_sat = gs;
    return m;
}

inline core::Project five_layer_project(std::int64_t n) {
    core::Project p;
    p.options.units = "SI";
    p.options.n_increments = n;
    p.pile_total_length = 20.0;
    p.pile_head_above_ground = 0.5;
    p.water_table_depth = 3.0;
    core::Section s;
    s.name = "Pipe";
    s.type_key = "elastic";
    s.top = 0.0;
    s.bottom = 20.0;
    s.params = core::Map{{"structural_shape", "circular"}, {"elastic_mod", 2e7}, {"diameter", 600.0}, {"inertia", 5e9}};
    p.sections = {s};
    p.soils = {ground("soft_clay", {{"cu", 15.0}, {"eps50", 0.02}}, 17.0, 18.0),
               ground("sand_reese", {{"phi", 32.0}, {"k", 20000.0}}, 18.0, 20.0),
               ground("stiff_clay_fw", {{"cu", 80.0}, {"eps50", 0.007}, {"k", 135000.0}}, 19.0, 20.0),
               ground("api_sand", {{"phi", 36.0}, {"k", 30000.0}}, 18.5, 20.5),
               ground("soft_clay", {{"cu", 40.0}, {"eps50", 0.01}}, 18.0, 19.0)};
    const double layer_thickness[] = {2.0, 4.0, 5.0, 4.0, 15.0};
    for (int i = 0; i < 5; ++i) {
        core::Layer ly;
        ly.name = "L" + std::to_string(i + 1);
        ly.thickness = layer_thickness[i];
        ly.soil_idx = i;
        p.layers.push_back(ly);
    }
    return p;
}

// The same project with ten pile-head load cases of every head condition:
// shears and moments, slopes, rotational stiffness and head deflections,
// with growing axial loads.
inline core::Project five_layer_project_with_cases(std::int64_t n) {
    core::Project p = five_layer_project(n);
    for (int k = 0; k < 10; ++k) {
        core::PileHeadLoad lc;
        lc.load_type = 1 + k % 5;
        const bool deflection_values = lc.load_type >= 4;
        lc.v1 = deflection_values ? 0.005 * (1 + k / 5) : 40.0 * (1 + k / 5);
        lc.v2 = lc.load_type == 3 ? 5e4 : (lc.load_type == 1 ? 20.0 : 0.0);
        lc.axial = 100.0 * k;
        p.pile_head_loads.push_back(lc);
    }
    return p;
}

}  // namespace kelvara::bench
