#include "core/new_project/blank_project.h"

#include "core/sections/registry.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::new_project {

Project blank_project() {
    Project p;
    p.is_blank_project = true;
    auto [tol, limit] = config::default_analysis_limits("SI");
    p.options.convergence_tol = tol;
    p.options.deflection_limit = limit;

    Section s;
    s.name = "Section 1";
    s.type_key = "elastic";
    s.top = 0.0;
    s.bottom = 10.0;
    s.params = sections::default_params("elastic");
    p.sections.push_back(std::move(s));

    SoilMaterial soil;
    soil.name = "Soil 1";
    soil.model_key = "soft_clay";
    soil.params = soil_models::default_params("soft_clay");
    soil.color = "#E7C66B";
    p.soils.push_back(std::move(soil));

    Layer layer;
    layer.name = "Layer 1";
    layer.thickness = 5.0;
    layer.soil_idx = 0;
    p.layers.push_back(std::move(layer));

    p.pile_head_loads.push_back(PileHeadLoad{});
    return p;
}

}  // namespace kelvara::core::new_project
