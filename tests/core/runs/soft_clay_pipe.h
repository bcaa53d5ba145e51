// A 20 m steel pipe (wall 12.7 mm, fy 345 MPa, E 200 GPa) in one layer of
// Matlock soft clay (eps50 0.02), static loading, at a new SI project's
// tolerance: the everyday pile of the tests that judge shown solutions.
#pragma once

#include <cstdint>

#include "core/project/records.h"

namespace kelvara::core::runs::test {

inline Project soft_clay_pipe(double diameter_mm, double cu, std::int64_t increments, double gamma_unsat,
                              double gamma_sat) {
    Project p;
    p.options.units = "SI";
    p.options.n_increments = increments;
    p.options.loading_type = "static";
    p.options.convergence_tol = 2.54e-7;
    p.pile_total_length = 20.0;
    Section s;
    s.name = "Pipe";
    s.type_key = "steel_pipe";
    s.top = 0.0;
    s.bottom = 20.0;
    s.params = Map{{"length", 20.0}, {"diameter", diameter_mm}, {"wall_thickness", 12.7}, {"fy", 345000.0},
                   {"Es", 200000000.0}};
    p.sections.push_back(s);
    SoilMaterial c;
    c.name = "Soft clay";
    c.model_key = "soft_clay";
    c.gamma_unsat = gamma_unsat;
    c.gamma_sat = gamma_sat;
    c.params = Map{{"cu", cu}, {"eps50", 0.02}};
    p.soils.push_back(c);
    Layer l;
    l.name = "Layer 1";
    l.thickness = 25.0;
    l.soil_idx = 0;
    p.layers.push_back(l);
    return p;
}

}  // namespace kelvara::core::runs::test
