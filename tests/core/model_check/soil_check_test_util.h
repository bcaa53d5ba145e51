// Small builders of projects for the soil-check tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/model_check/soil_check.h"

namespace kelvara::core::model_check::testkit {

// A 10 m pile with its head at the ground in an SI project without layers.
inline Project make_project(double length_value = 10.0) {
    Project p;
    p.pile_total_length = length_value;
    p.options.n_increments = 100;
    p.options.max_iterations = 500;
    p.options.convergence_tol = 2.54e-7;
    return p;
}

inline SoilMaterial ground(std::string model, Map params = {}, std::string name = "Soil") {
    SoilMaterial m;
    m.name = std::move(name);
    m.model_key = std::move(model);
    m.params = std::move(params);
    m.gamma_unsat = 18.0;
    m.gamma_sat = 19.0;
    return m;
}

// Appends a material and a layer of it; returns the soil index.
inline std::size_t soil_layer(Project& p, double layer_thickness, SoilMaterial m) {
    p.soils.push_back(std::move(m));
    Layer l;
    l.thickness = layer_thickness;
    l.soil_idx = static_cast<std::int64_t>(p.soils.size() - 1);
    p.layers.push_back(l);
    return p.soils.size() - 1;
}

// A further layer of an existing soil (or of none with a bad index).
inline void set_layer_index(Project& p, double layer_thickness, std::int64_t idx) {
    Layer l;
    l.thickness = layer_thickness;
    l.soil_idx = idx;
    p.layers.push_back(l);
}

inline std::vector<std::string> codes(const std::vector<CheckFinding>& t) {
    std::vector<std::string> out;
    for (const auto& x : t) out.push_back(x.code());
    return out;
}

inline std::vector<CheckFinding> check_model(const Project& p) { return model_check::detail::check_soil(p, p.options, true); }

inline std::vector<std::string> codes(const Project& p) { return codes(check_model(p)); }

// The first finding with that code; fails the test when there is none.
inline CheckFinding only_finding(const Project& p, const std::string& k) {
    for (const auto& t : check_model(p))
        if (t.code() == k) return t;
    ADD_FAILURE() << "no finding " << k;
    return CheckFinding("error", "NONE", "");
}

inline bool is_present(const Project& p, const std::string& k) {
    for (const auto& t : check_model(p))
        if (t.code() == k) return true;
    return false;
}

}  // namespace kelvara::core::model_check::testkit
