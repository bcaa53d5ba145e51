// The large project of the session benchmarks: 20 elastic sections with
// their properties computed, 3 soft clays, 30 layers and 100 pile-head load
// cases, validated as opening a file would.
#pragma once

#include <string>

#include "api/session/session.h"
#include "api/values/model_paths.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"
#include "core/sections/elastic_props.h"

namespace kelvara::bench {

namespace api = kelvara::api;
namespace core = kelvara::core;

inline core::Project large_project() {
    core::Project p = api::Session::blank("SI");
    const core::Section first = p.sections.front();
    p.sections.clear();
    for (int i = 0; i < 20; ++i) {
        core::Section s = first;
        s.name = "Section " + std::to_string(i + 1);
        s.params.set("length", core::Value(1.5));
        s.params.set("diameter", core::Value(900.0 - 10.0 * i));
        s.params.set("elastic_mod", core::Value(2.5e7));
        core::sections::apply_elastic_properties(s);
        p.sections.push_back(std::move(s));
    }
    const core::SoilMaterial soil = p.soils.front();
    p.soils.clear();
    for (int i = 0; i < 3; ++i) {
        core::SoilMaterial m = soil;
        m.name = "Soil " + std::to_string(i + 1);
        m.gamma_unsat = 17.0 + i;
        m.gamma_sat = 18.0 + i;
        m.params = core::Map{{"cu", core::Value(20.0 + 10.0 * i)}, {"eps50", core::Value(0.01)}};
        p.soils.push_back(std::move(m));
    }
    p.layers.clear();
    for (int i = 0; i < 30; ++i) {
        core::Layer l;
        l.name = "Layer " + std::to_string(i + 1);
        l.thickness = 1.0;
        l.soil_idx = i % 3;
        p.layers.push_back(l);
    }
    p.pile_head_loads.clear();
    for (int i = 0; i < 100; ++i) {
        core::PileHeadLoad load;
        load.v1 = 10.0 + i;
        load.axial = 100.0;
        p.pile_head_loads.push_back(load);
    }
    api::recompute_sections(p);
    // Only a project that passes validation makes a fair benchmark.
    return core::input_validation::from_dict(core::Value(core::project::to_dict(p)), true);
}

// The large project with its layers replaced by `layers` layers half a
// metre thick (or `thickness`), the soils taken by turns: the window's
// benchmarks of many layers (the canvas, Undo and Redo).
inline core::Project layered_project(int layers, double thickness = 0.5) {
    core::Project p = large_project();
    const core::Layer first = p.layers.front();
    p.layers.clear();
    for (int i = 0; i < layers; ++i) {
        core::Layer l = first;
        l.name = "Layer " + std::to_string(i + 1);
        l.thickness = thickness;
        l.soil_idx = i % static_cast<int>(p.soils.size());
        p.layers.push_back(l);
    }
    return p;
}

}  // namespace kelvara::bench
