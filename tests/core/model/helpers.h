// Shared by the pile model tests: projects read from tests/data/model through
// the project file reader, projects built in one line, small layer tables.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/project/records.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::model::test {

inline Project read_input(const std::string& file_name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/model/" + file_name);
    std::stringstream ss;
    ss << in.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

// A circular elastic section of diameter d (mm) with EI = 1e5 kN·m².
inline Section elastic_section(double top, double bottom, double d_mm = 600.0, std::string name = "S") {
    Section s;
    s.name = std::move(name);
    s.type_key = "elastic";
    s.top = top;
    s.bottom = bottom;
    s.params = Map{{"structural_shape", "circular"}, {"elastic_mod", 2e7}, {"diameter", d_mm}, {"inertia", 5e9}};
    return s;
}

inline SoilMaterial ground(std::string model, Map params, double gu = 18.0, double gs = 19.0,
                          std::string name = "Soil") {
    SoilMaterial m;
    m.name = std::move(name);
    m.model_key = std::move(model);
    m.params = std::move(params);
    m.gamma_unsat = gu;
    m.gamma_sat = gs;
    return m;
}

// A vertical pile of the given length and increments, one section, layers
// of (thickness, soil) in order.
inline Project make_pile(double length, std::int64_t n, std::vector<std::pair<double, SoilMaterial>> soil_layer) {
    Project p;
    p.options.units = "SI";
    p.options.n_increments = n;
    p.pile_total_length = length;
    p.sections = {elastic_section(0.0, length)};
    for (std::size_t i = 0; i < soil_layer.size(); ++i) {
        p.soils.push_back(soil_layer[i].second);
        Layer ly;
        ly.name = "Layer " + std::to_string(i + 1);
        ly.thickness = soil_layer[i].first;
        ly.soil_idx = static_cast<std::int64_t>(i);
        p.layers.push_back(ly);
    }
    return p;
}

inline soil_profile::MatRef mat(std::string model, Map params = {}, double gu = 0.0, double gs = 0.0,
                                bool continues = false) {
    auto m = std::make_shared<SoilMaterial>();
    m->model_key = std::move(model);
    m->params = std::move(params);
    m->gamma_unsat = gu;
    m->gamma_sat = gs;
    m->split_continuation = continues;
    return m;
}

// Rows from consecutive (bottom, material) pairs, starting at depth z0.
inline soil_profile::SoilLayers layers_from(std::vector<std::pair<double, soil_profile::MatRef>> soil_layer, double z0 = 0.0) {
    std::vector<soil_profile::LayerRow> rows;
    double z = z0;
    for (const auto& [zb, m] : soil_layer) {
        rows.push_back({z, zb, m});
        z = zb;
    }
    return soil_profile::SoilLayers(std::move(rows));
}

}  // namespace kelvara::core::model::test
