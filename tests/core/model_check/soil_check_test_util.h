// Small builders of projects for the soil-check tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/model_check/soil_check.h"

namespace kelvara::core::model_check::uji {

// A 10 m pile with its head at the ground in an SI project without layers.
inline Project proyek(double panjang = 10.0) {
    Project p;
    p.pile_total_length = panjang;
    p.options.n_increments = 100;
    p.options.max_iterations = 500;
    p.options.convergence_tol = 2.54e-7;
    return p;
}

inline SoilMaterial tanah(std::string model, Map params = {}, std::string nama = "Soil") {
    SoilMaterial m;
    m.name = std::move(nama);
    m.model_key = std::move(model);
    m.params = std::move(params);
    m.gamma_unsat = 18.0;
    m.gamma_sat = 19.0;
    return m;
}

// Appends a material and a layer of it; returns the soil index.
inline std::size_t lapis(Project& p, double tebal, SoilMaterial m) {
    p.soils.push_back(std::move(m));
    Layer l;
    l.thickness = tebal;
    l.soil_idx = static_cast<std::int64_t>(p.soils.size() - 1);
    p.layers.push_back(l);
    return p.soils.size() - 1;
}

// A further layer of an existing soil (or of none with a bad index).
inline void lapis_idx(Project& p, double tebal, std::int64_t idx) {
    Layer l;
    l.thickness = tebal;
    l.soil_idx = idx;
    p.layers.push_back(l);
}

inline std::vector<std::string> kode(const std::vector<Temuan>& t) {
    std::vector<std::string> out;
    for (const auto& x : t) out.push_back(x.kode());
    return out;
}

inline std::vector<Temuan> periksa(const Project& p) { return _periksa_tanah(p, p.options, true); }

inline std::vector<std::string> kode(const Project& p) { return kode(periksa(p)); }

// The first finding with that code; fails the test when there is none.
inline Temuan satu(const Project& p, const std::string& k) {
    for (const auto& t : periksa(p))
        if (t.kode() == k) return t;
    ADD_FAILURE() << "no finding " << k;
    return Temuan("error", "NONE", "");
}

inline bool ada(const Project& p, const std::string& k) {
    for (const auto& t : periksa(p))
        if (t.kode() == k) return true;
    return false;
}

}  // namespace kelvara::core::model_check::uji
