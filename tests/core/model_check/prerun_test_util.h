// Stand-ins for the services the pre-run check asks of other parts of the
// program, and small builders of projects for its tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/model_check/periksa.h"

namespace kelvara::core::model_check::pra_uji {

// The special analyses: LRFD combinations from `kombinasi`, fixed findings
// for the pushover on load case 1 and the shear demand.
class Khusus : public LayananKhusus {
public:
    std::function<std::vector<Map>(const Project&)> kombinasi = [](const Project&) { return std::vector<Map>{}; };
    std::vector<Temuan> pushover, shear_demand;
    mutable int pushover_ditanya = 0, shear_demand_ditanya = 0;

    std::vector<Map> lrfd_combinations(const Project& p) const override { return kombinasi(p); }
    std::vector<Temuan> _periksa_pushover_lc1(const Project&) const override {
        ++pushover_ditanya;
        return pushover;
    }
    std::vector<Temuan> periksa_shear_demand(const Project&) const override {
        ++shear_demand_ditanya;
        return shear_demand;
    }
};

// The moment-curvature engine: sections of the types in `nonlinear` need a
// curve but have no fibre model (so the diagnostics find nothing); the
// compression capacity is `kapasitas`.
class Mphi : public LayananMphi {
public:
    std::set<std::string> nonlinear = {"rect_concrete", "round_concrete", "round_casing", "round_casing_core",
                                       "round_ps",      "square_ps",      "steel_pipe",   "user_nonlinear"};
    std::optional<double> kapasitas;
    mutable int kapasitas_ditanya = 0;

    bool is_nonlinear_section(const Section& s) const override { return nonlinear.contains(s.type_key); }
    std::shared_ptr<const ModelSerat> section_to_fiber(const Section&, std::string_view) const override {
        return nullptr;
    }
    bool _ps_tanpa_kapasitas(const ModelSerat&) const override { return false; }
    std::string _kunci_mphi(const Section&, std::string_view, double, std::string_view) const override { return {}; }
    std::vector<TitikKurva> mphi_titik_beton(const Section&, std::string_view, double,
                                             const ModelSerat&) const override {
        return {};
    }
    std::optional<double> kapasitas_tekan_nominal(const Project&) const override {
        ++kapasitas_ditanya;
        return kapasitas;
    }
    bool batal() const override { return false; }
};

// A circular elastic section of diameter d (mm) over the given depths.
inline Section elastis(double atas = 0.0, double bawah = 10.0, double d = 600.0) {
    Section s;
    s.name = "Pile";
    s.type_key = "elastic";
    s.top = atas;
    s.bottom = bawah;
    s.params = Map{{"structural_shape", "circular"}, {"elastic_mod", 2.5e7}, {"diameter", d}, {"inertia", 6.4e9}};
    return s;
}

// A user-defined nonlinear section 600 mm wide with the given thrust rows.
inline Section user_nonlinear(List baris) {
    Section s;
    s.type_key = "user_nonlinear";
    s.top = 0.0;
    s.bottom = 10.0;
    s.params = Map{{"diameter", 600.0}, {"mphi_thrusts", std::move(baris)}};
    return s;
}

inline Section seksi(std::string type_key, Map params) {
    Section s;
    s.type_key = std::move(type_key);
    s.top = 0.0;
    s.bottom = 10.0;
    s.params = std::move(params);
    return s;
}

// A 10 m elastic pile in 12 m of soft clay with one load case: an SI
// project that passes the whole check.
inline Project sehat() {
    Project p;
    p.pile_total_length = 10.0;
    p.options.convergence_tol = 2.54e-7;
    p.options.deflection_limit = 2.54;
    p.sections = {elastis()};
    SoilMaterial m;
    m.name = "Clay";
    m.params = Map{{"cu", 20}, {"eps50", 0.01}};
    m.gamma_unsat = 18.0;
    m.gamma_sat = 19.0;
    p.soils = {m};
    Layer l;
    l.thickness = 12.0;
    l.soil_idx = 0;
    p.layers = {l};
    PileHeadLoad lc;
    lc.v1 = 100.0;
    p.pile_head_loads = {lc};
    return p;
}

inline std::vector<std::string> kode(const std::vector<Temuan>& t) {
    std::vector<std::string> out;
    for (const auto& x : t) out.push_back(x.kode());
    return out;
}

// The full check with stand-in services.
inline std::vector<Temuan> cek(const Project& p, const Khusus& k = Khusus(), const Mphi& m = Mphi()) {
    return periksa(p, false, k, m);
}

inline std::vector<std::string> kode(const Project& p) { return kode(cek(p)); }

// The findings with that code, in order.
inline std::vector<Temuan> dengan(const std::vector<Temuan>& t, const std::string& k) {
    std::vector<Temuan> out;
    for (const auto& x : t)
        if (x.kode() == k) out.push_back(x);
    return out;
}

// The one finding with that code; fails the test unless there is exactly one.
inline Temuan satu(const std::vector<Temuan>& t, const std::string& k) {
    const auto d = dengan(t, k);
    EXPECT_EQ(d.size(), 1u) << k;
    return d.empty() ? Temuan("error", "NONE", "") : d.front();
}

}  // namespace kelvara::core::model_check::pra_uji
