/*
 * Builds the starting project in two stages. blank_project fills in one section, soil, layer and
 * load with the SI analysis limits; new_project then rewrites the limits, section parameters and
 * depths for the requested units.
 */
#include "core/new_project/blank_project.h"

#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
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
    // These fixed depths last only for direct callers; new_project recomputes both from the length
    // parameter.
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
    // Position in p.soils of the material added above.
    layer.soil_idx = 0;
    p.layers.push_back(std::move(layer));

    p.pile_head_loads.push_back(PileHeadLoad{});
    return p;
}

Project new_project(std::string_view units) {
    // The match is exact, so "si" throws too.
    if (units != "SI" && units != "US") throw ValueError("Units must be SI or US.");
    Project p = blank_project();
    p.options.units = std::string(units);
    const auto [tolerance, limit] = config::default_analysis_limits(units);
    p.options.convergence_tol = tolerance;
    p.options.deflection_limit = limit;
    double depth = 0.0;
    for (Section& s : p.sections) {
        s.params = sections::default_params(s.type_key, units);
        const Value* given = s.params.get("length");
        // A missing or unreadable length counts as 0.0, leaving top equal to bottom.
        const double length = given ? as_double(*given).value_or(0.0) : 0.0;
        // Sections stack without gaps: lengths 10 and 5 would give 0 to 10, then 10 to 15.
        s.top = depth;
        s.bottom = depth + length;
        depth += length;
    }
    p.pile_total_length = depth;
    return p;
}

}  // namespace kelvara::core::new_project
