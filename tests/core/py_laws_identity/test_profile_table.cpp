// The identity table of what the laws feed into the layering: small piles
// in two- and three-layer profiles that mix the models (every model of the
// registry appears in one), built by the pile model builder under both
// loadings. Per build it records the equivalent top depth of every layer row
// and whether the row uses it (eq_top, eq_apply) and per node the curve's
// ultimate resistance (pu), all as exact values, and hashes of the nodes'
// initial moduli (es0), reactions at deflections of both signs (p) and info
// maps (info), compared bit for bit with
// tests/data/py_laws_identity/profiles.tsv. A build that throws records its
// error (err). KELVARA_WRITE_LAW_TABLE regenerates the file as for laws.tsv
// (see test_law_table.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/model/build_model.h"
#include "core/soil_models/registry.h"
#include "identity_table.h"
#include "law_params.h"

namespace kelvara::core::identity_table {
namespace {

struct Profile {
    std::string name;
    // (thickness, model key, parameter set); the sets are those of the law table.
    std::vector<std::tuple<double, std::string, int>> layers;
    std::optional<double> water_table;
    double slope_deg = 0.0;
};

const std::vector<Profile>& profiles() {
    static const std::vector<Profile> all{
        {"soft clay over sand", {{3.0, "soft_clay", 0}, {40.0, "sand_reese", 0}}, std::nullopt},
        {"sand, soft clay, stiff clay", {{2.0, "sand_reese", 1}, {3.0, "soft_clay", 1}, {40.0, "stiff_clay_nfw", 0}}, 1.0},
        {"api sand, stiff clay with water, weak rock",
         {{4.0, "api_sand", 0}, {5.0, "stiff_clay_fw", 0}, {40.0, "weak_rock", 0}}, 0.0},
        {"silt, liquefied sand, api sand", {{2.0, "silt_cemented", 0}, {3.0, "liquefied_sand", 0}, {40.0, "api_sand", 1}}, 1.5},
        {"iso clay, api soft clay, calcareous sand",
         {{3.0, "iso_clay", 0}, {3.0, "api_soft_clay_j", 1}, {40.0, "calcareous_sand", 0}}, 2.0},
        {"loess, small strain sand, massive rock",
         {{2.5, "loess", 0}, {4.0, "small_strain_sand", 1}, {40.0, "massive_rock", 0}}, std::nullopt},
        {"user curve, liquefied hybrid, modified stiff clay",
         {{2.0, "user_py", 0}, {3.0, "liquefied_sand_hybrid", 0}, {40.0, "mod_stiff_clay_nfw", 1}}, 1.0},
        {"piedmont over strong rock", {{5.0, "piedmont", 0}, {40.0, "strong_rock", 0}}, std::nullopt},
        {"elastic subgrade over calcareous rock", {{3.0, "elastic_subgrade", 0}, {40.0, "calcareous_rock", 1}}, std::nullopt},
        {"sloped: soft clay over sand", {{3.0, "soft_clay", 1}, {40.0, "api_sand", 0}}, std::nullopt, 15.0},
        {"sloped: sand over stiff clay", {{2.0, "sand_reese", 0}, {40.0, "stiff_clay_fw", 1}}, 0.5, 15.0},
    };
    return all;
}

Project project_of(const Profile& pr, std::string_view loading) {
    Project p;
    p.options.units = "SI";
    p.options.n_increments = 24;
    p.options.loading_type = std::string(loading);
    p.pile_total_length = 12.0;
    Section s;
    s.name = "Pipe";
    s.type_key = "elastic";
    s.top = 0.0;
    s.bottom = 12.0;
    s.params = Map{{"structural_shape", "circular"}, {"elastic_mod", 2e7}, {"diameter", 900.0}, {"inertia", 3.2e10}};
    p.sections = {s};
    for (const auto& [thickness, key, set_index] : pr.layers) {
        const ParamSet set = param_sets(key).at(static_cast<std::size_t>(set_index));
        SoilMaterial m;
        m.name = key + " " + set.name;
        m.model_key = key;
        m.params = set.params;
        m.gamma_unsat = set.gamma_unsat;
        m.gamma_sat = set.gamma_sat;
        p.soils.push_back(m);
        Layer ly;
        ly.name = "Layer " + std::to_string(p.layers.size() + 1);
        ly.thickness = thickness;
        ly.soil_idx = static_cast<std::int64_t>(p.soils.size() - 1);
        p.layers.push_back(ly);
    }
    p.water_table_depth = pr.water_table;
    p.ground_slope_angle = pr.slope_deg;
    return p;
}

// The values exactly, in C's hexadecimal form, comma-separated: short
// enough to keep whole, and a difference then shows the node or row.
std::string exact_list(const std::vector<double>& v) {
    std::string out;
    char buf[40];
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%a", v[i]);
        out += (i ? "," : "") + std::string(buf);
    }
    return out.empty() ? "-" : out;
}

Record build_record(const Profile& pr, std::string_view loading) {
    Record r{"profile " + pr.name + " " + std::string(loading), {}};
    model::PileModel m;
    try {
        m = model::build_model(project_of(pr, loading));
    } catch (const std::exception& e) {
        r.quantities.emplace_back("err", Hasher{}.add(std::string_view(e.what())).hex());
        return r;
    }
    std::vector<double> eq_top, pu;
    std::string eq_apply;
    if (m.context) {
        eq_top = m.context->eq_top;
        for (bool a : m.context->eq_apply) eq_apply += a ? '1' : '0';
    }
    Hasher es0, p, info;
    for (const auto& c : m.curves) {
        // A node without soil reads as NaN.
        pu.push_back(c ? c->pu : std::nan(""));
        if (!c) continue;
        es0.add(c->es_initial);
        for (double y : {1e-4, 2e-3, 0.02, 0.1, 0.5}) p.add(c->p(y)).add(c->p(-y));
        info.add(std::string_view(to_json(Value(c->info.map()))));
    }
    r.quantities = {{"eq_top", exact_list(eq_top)}, {"eq_apply", eq_apply.empty() ? "-" : eq_apply},
                    {"pu", exact_list(pu)},         {"es0", es0.hex()},
                    {"p", p.hex()},                 {"info", info.hex()}};
    return r;
}

TEST(LawIdentityTable, ProfilesCoverEveryModel) {
    std::set<std::string, std::less<>> used;
    for (const Profile& pr : profiles())
        for (const auto& layer : pr.layers) used.insert(std::get<1>(layer));
    for (const auto& spec : soil_models::SOIL_MODELS()) EXPECT_TRUE(used.count(spec.key)) << spec.key;
}

TEST(LawIdentityTable, LayeredProfilesGiveTodaysEquivalentDepthsAndCurves) {
    std::vector<Record> records;
    for (const Profile& pr : profiles())
        for (const std::string_view loading : {soil_physics::STATIC, soil_physics::CYCLIC})
            records.push_back(build_record(pr, loading));
    if (write_if_asked(records, "profiles.tsv")) GTEST_SKIP() << "wrote profiles.tsv (" << records.size() << " lines)";
    const std::vector<std::string> diffs = compare_with_golden(records, "profiles.tsv");
    for (const std::string& d : diffs) ADD_FAILURE() << d;
}

}  // namespace
}  // namespace kelvara::core::identity_table
