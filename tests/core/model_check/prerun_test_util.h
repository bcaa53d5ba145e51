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

#include "core/model_check/check_model.h"

namespace kelvara::core::model_check::prerun_test {

// The special analyses: LRFD combinations from `combination`, fixed findings
// for the pushover on load case 1 and the shear demand.
class FakeSpecialService : public SpecialService {
public:
    std::function<std::vector<Map>(const Project&)> combination = [](const Project&) { return std::vector<Map>{}; };
    std::vector<CheckFinding> pushover, shear_demand;
    mutable int pushover_queries = 0, shear_demand_queries = 0;

    std::vector<Map> lrfd_combinations(const Project& p) const override { return combination(p); }
    std::vector<CheckFinding> check_pushover_lc1(const Project&) const override {
        ++pushover_queries;
        return pushover;
    }
    std::vector<CheckFinding> check_shear_demand(const Project&) const override {
        ++shear_demand_queries;
        return shear_demand;
    }
};

// The moment-curvature engine: sections of the types in `nonlinear` need a
// curve but have no fibre model (so the diagnostics find nothing); the
// compression capacity is `capacity`.
class Mphi : public MphiService {
public:
    std::set<std::string> nonlinear = {"rect_concrete", "round_concrete", "round_casing", "round_casing_core",
                                       "round_ps",      "square_ps",      "steel_pipe",   "user_nonlinear"};
    std::optional<double> capacity;
    mutable int capacity_queries = 0;

    bool is_nonlinear_section(const Section& s) const override { return nonlinear.contains(s.type_key); }
    std::shared_ptr<const MphiFiberModel> section_to_fiber(const Section&, std::string_view) const override {
        return nullptr;
    }
    bool ps_without_capacity(const MphiFiberModel&) const override { return false; }
    std::string mphi_key(const Section&, std::string_view, double, std::string_view) const override { return {}; }
    std::vector<MphiCurvePoint> concrete_mphi_points(const Section&, std::string_view, double,
                                             const MphiFiberModel&) const override {
        return {};
    }
    std::optional<double> nominal_compression_capacity(const Project&) const override {
        ++capacity_queries;
        return capacity;
    }
    // The thrust test of a section: `refusal` when it is set, else none.
    // thrust_tests_of: the names of the sections whose test was asked.
    std::function<std::optional<MphiThrustRefusal>(const Section&, double)> refusal;
    mutable std::vector<std::string> thrust_tests_of;
    MphiThrustTest thrust_test(const Section& s, std::string_view) const override {
        thrust_tests_of.push_back(s.name);
        if (!refusal) return {};
        return [f = refusal, s](double P) { return f(s, P); };
    }
    bool cancel() const override { return false; }
};

// A circular elastic section of diameter d (mm) over the given depths.
inline Section elastic_section(double top_end = 0.0, double bottom_end = 10.0, double d = 600.0) {
    Section s;
    s.name = "Pile";
    s.type_key = "elastic";
    s.top = top_end;
    s.bottom = bottom_end;
    s.params = Map{{"structural_shape", "circular"}, {"elastic_mod", 2.5e7}, {"diameter", d}, {"inertia", 6.4e9}};
    return s;
}

// A user-defined nonlinear section 600 mm wide with the given thrust rows.
inline Section user_nonlinear(List thrust_rows) {
    Section s;
    s.type_key = "user_nonlinear";
    s.top = 0.0;
    s.bottom = 10.0;
    s.params = Map{{"diameter", 600.0}, {"mphi_thrusts", std::move(thrust_rows)}};
    return s;
}

inline Section pile_section(std::string type_key, Map params) {
    Section s;
    s.type_key = std::move(type_key);
    s.top = 0.0;
    s.bottom = 10.0;
    s.params = std::move(params);
    return s;
}

// A 10 m elastic pile in 12 m of soft clay with one load case: an SI
// project that passes the whole check.
inline Project healthy_project() {
    Project p;
    p.pile_total_length = 10.0;
    p.options.convergence_tol = 2.54e-7;
    p.options.deflection_limit = 2.54;
    p.sections = {elastic_section()};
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
    // A combination too, so that the project has something to analyse in
    // either mode.
    LRFDCase combination;
    combination.factors = List(13, Value(1.0));
    p.lrfd_cases = {combination};
    return p;
}

inline std::vector<std::string> codes(const std::vector<CheckFinding>& t) {
    std::vector<std::string> out;
    for (const auto& x : t) out.push_back(x.code());
    return out;
}

// The full check with stand-in services.
inline std::vector<CheckFinding> check_project(const Project& p, const FakeSpecialService& k = FakeSpecialService(), const Mphi& m = Mphi()) {
    return check_model(p, false, k, m);
}

inline std::vector<std::string> codes(const Project& p) { return codes(check_project(p)); }

// The findings with that code, in order.
inline std::vector<CheckFinding> having(const std::vector<CheckFinding>& t, const std::string& k) {
    std::vector<CheckFinding> out;
    for (const auto& x : t)
        if (x.code() == k) out.push_back(x);
    return out;
}

// The one finding with that code; fails the test unless there is exactly one.
inline CheckFinding only_finding(const std::vector<CheckFinding>& t, const std::string& k) {
    const auto d = having(t, k);
    EXPECT_EQ(d.size(), 1u) << k;
    return d.empty() ? CheckFinding("error", "NONE", "") : d.front();
}

}  // namespace kelvara::core::model_check::prerun_test
