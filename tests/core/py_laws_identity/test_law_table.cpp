// The identity table of every p-y soil law: each model of the registry is
// built through the curve factory, and its ultimate resistance through the
// layering's homogeneous-column rule, on a grid of settings (loading, unit
// system, width, depth, effective stress, multipliers, sloped ground,
// equivalent depth, two parameter sets), and every number it gives is
// compared bit for bit with tests/data/py_laws_identity/laws.tsv.
//
// Quantities per setting: pu, es_initial (es0), the other scalars of the
// curve (misc: es_line_scaled, negative_allowed, whether an uphill branch
// exists), the reaction p and secant es at deflections of both signs (p, es),
// the uphill branch (pup), the print grid (grid) and the reactions at it
// (ptab), the whole info map as exact JSON text (info), and the layering's pu
// of the homogeneous column, dry, under water and for the depth search (puh).
// A build that throws records the error's kind and message (err).
//
// To regenerate after a deliberate change, run this test with
//   KELVARA_WRITE_LAW_TABLE=<folder>
// and copy <folder>/laws.tsv (and profiles.tsv of the profile table) into
// tests/data/py_laws_identity/. Without the variable the test only reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/layering/ultimate.h"
#include "core/soil_models/curve_factory.h"
#include "core/soil_models/registry.h"
#include "core/units/units.h"
#include "identity_table.h"
#include "law_params.h"

namespace kelvara::core::identity_table {
namespace {

using pycurves::PyCurve;
using pycurves::PyGeom;

struct Setting {
    double b, z;
    double pm = 1.0, ym = 1.0;
    double theta = 0.0;
    bool in_dir = true;
    double eq_factor = 1.0;  // x_eq = eq_factor * x_act
};

constexpr std::array<double, 6> DEPTHS_SI{0.0, 0.3, 1.0, 2.5, 6.0, 15.0};
constexpr std::array<double, 6> DEPTHS_US{0.0, 12.0, 39.0, 98.0, 236.0, 590.0};
constexpr std::array<double, 8> DEFLECTIONS{0.0, 1e-6, 1e-4, 1e-3, 5e-3, 0.02, 0.1, 0.5};

// Every depth at the first width, three at the second; multipliers, sloped
// ground both ways and an equivalent depth apart from the actual one at 2.5 m.
std::vector<Setting> settings(bool us) {
    const auto& depths = us ? DEPTHS_US : DEPTHS_SI;
    const double b1 = us ? 24.0 : 0.6, b2 = us ? 60.0 : 1.5;
    std::vector<Setting> s;
    for (double z : depths) s.push_back({b1, z});
    for (int i : {1, 3, 5}) s.push_back({b2, depths[i]});
    const double z = depths[3];
    s.push_back({b1, z, 0.7, 1.5});
    s.push_back({b1, z, 1.5, 0.7});
    s.push_back({b1, z, 1.0, 0.0});
    s.push_back({b1, z, 1.0, 1.0, 15.0, true});
    s.push_back({b1, z, 1.0, 1.0, 15.0, false});
    s.push_back({b1, depths[4], 1.0, 1.0, 0.0, true, 0.6});
    return s;
}

std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string label_of(const std::string& key, const std::string& set, std::string_view loading, bool us,
                     const Setting& s) {
    std::string l = key + " " + set + " " + std::string(loading) + " " + (us ? "US" : "SI") + " b=" + fmt(s.b) +
                    " z=" + fmt(s.z);
    if (s.pm != 1.0 || s.ym != 1.0) l += " pm=" + fmt(s.pm) + " ym=" + fmt(s.ym);
    if (s.theta != 0.0) l += std::string(" theta=") + fmt(s.theta) + (s.in_dir ? "+" : "-");
    if (s.eq_factor != 1.0) l += " xeq=" + fmt(s.eq_factor) + "z";
    return l;
}

// The hash of an error: its kind and message.
std::string error_hash(const std::exception& e) {
    const auto* k = dynamic_cast<const Error*>(&e);
    return Hasher{}
        .add(std::string_view("error"))
        .add(std::string_view(k ? k->kind_name() : "std::exception"))
        .add(std::string_view(e.what()))
        .hex();
}

// The quantity's hash, or the hash of the error it throws.
template <class F>
std::string guarded(F&& f) {
    Hasher h;
    try {
        f(h);
    } catch (const std::exception& e) {
        return error_hash(e);
    }
    return h.hex();
}

Record curve_record(std::string label, const PyCurve& c, double len_scale) {
    Record r{std::move(label), {}};
    auto q = [&](const char* name, auto&& f) { r.quantities.emplace_back(name, guarded(f)); };
    q("pu", [&](Hasher& h) { h.add(c.pu); });
    q("es0", [&](Hasher& h) { h.add(c.es_initial); });
    q("misc", [&](Hasher& h) {
        h.add(c.es_line_scaled).add(std::uint64_t{c.negative_allowed}).add(std::uint64_t{c.p_up_of_y != nullptr});
    });
    q("p", [&](Hasher& h) {
        for (double y : DEFLECTIONS) h.add(c.p(y * len_scale)).add(c.p(-y * len_scale));
    });
    q("es", [&](Hasher& h) {
        for (double y : DEFLECTIONS) h.add(c.es(y * len_scale)).add(c.es(-y * len_scale));
    });
    if (c.p_up_of_y)
        q("pup", [&](Hasher& h) {
            for (double y : DEFLECTIONS)
                if (y > 0) h.add((*c.p_up_of_y)(y * len_scale));
        });
    q("grid", [&](Hasher& h) {
        const Value* g = c.info.get("grid_cetak");
        h.add(std::string_view(g ? to_json(*g) : "absent"));
    });
    q("ptab", [&](Hasher& h) {
        const Value* g = c.info.get("grid_cetak");
        if (!g || !g->is_list()) return;
        for (const Value& y : g->as_list()) h.add(c.p(y.to_double()));
    });
    q("info", [&](Hasher& h) { h.add(std::string_view(to_json(Value(c.info.map())))); });
    return r;
}

// One setting of the table for one model and parameter set.
struct LawCase {
    const std::string& key;
    std::string label;
    const Map& params;
    const SoilMaterial& mat;
    std::string_view loading, units;
    bool us;
    const Setting& s;
    const PyGeom& g;
};

// Calls f(LawCase) for every model, parameter set, unit system, loading and
// setting of the table.
template <class F>
void for_each_case(F&& f) {
    for (const auto& spec : soil_models::SOIL_MODELS()) {
        const std::vector<ParamSet> sets = param_sets(spec.key);
        if (sets.empty()) {
            ADD_FAILURE() << spec.key << ": the law table has no parameter set for this model";
            continue;
        }
        for (const ParamSet& set : sets) {
            for (const bool us : {false, true}) {
                const Map params = us ? to_us(set.params) : set.params;
                const std::string_view units = us ? "US" : "SI";
                const double weight_scale = us ? 1.0 / KNM3_PER_PCI : 1.0;
                const double gamma = set.gamma_unsat * weight_scale;
                SoilMaterial mat;
                mat.model_key = spec.key;
                mat.params = params;
                // The column's weights in the unit the layering reads (pcf in US).
                const double column_scale = us ? units::gamma_w("US") / units::gamma_w("SI") : 1.0;
                mat.gamma_unsat = set.gamma_unsat * column_scale;
                mat.gamma_sat = set.gamma_sat * column_scale;
                for (const std::string_view loading : {soil_physics::STATIC, soil_physics::CYCLIC}) {
                    for (const Setting& s : settings(us)) {
                        PyGeom g;
                        g.b = s.b;
                        g.x_act = s.z;
                        g.x_eq = s.eq_factor * s.z;
                        g.sigma_v_eff = gamma * g.x_eq;
                        g.gamma_eff_avg = gamma;
                        g.gamma_layer = gamma;
                        g.loading = pycurves::loading_from(loading);
                        g.p_mult = s.pm;
                        g.y_mult = s.ym;
                        g.theta = s.theta;
                        g.slope_in_load_dir = s.in_dir;
                        g.units = units::system_from(units);
                        if (const Value* cu = params.get("cu"); cu && cu->is_number()) g.cu_avg = cu->to_double();
                        if (set.context) set.context(g, us);
                        f(LawCase{spec.key, label_of(spec.key, set.name, loading, us, s), params, mat, loading, units,
                                  us, s, g});
                    }
                }
            }
        }
    }
}

// The laws whose flat-ground curves defer their info map.
constexpr const char* DEFERRING_LAWS[] = {"soft_clay", "api_soft_clay_j", "sand_reese", "api_sand"};

std::vector<Record> law_records() {
    std::vector<Record> records;
    for_each_case([&](const LawCase& k) {
        const Setting& s = k.s;
        Record r;
        try {
            r = curve_record(k.label, soil_models::build_curve(k.key, k.params, k.g), k.us ? IN_PER_M : 1.0);
        } catch (const std::exception& e) {
            r = Record{k.label, {{"err", error_hash(e)}}};
        }
        const double gw = units::gamma_w(k.units);
        const double wt = k.us ? 1.0 * IN_PER_M : 1.0;
        const SoilMaterial* mat = &k.mat;
        r.quantities.emplace_back("puh", guarded([&](Hasher& h) {
            h.add(layering::pu_hom(mat, s.b, s.z, gw, std::nullopt, k.loading, nullptr, {}, k.units));
            h.add(layering::pu_hom(mat, s.b, s.z, gw, wt, k.loading, nullptr, {}, k.units));
            h.add(layering::pu_hom(mat, s.b, s.z, gw, wt, k.loading, nullptr, {}, k.units, true));
            h.add(layering::pu_hom(mat, s.b, s.eq_factor * s.z, gw, wt, k.loading, nullptr, {}, k.units, false, s.z));
        }));
        records.push_back(std::move(r));
    });
    return records;
}

TEST(LawIdentityTable, EveryLawGivesTodaysNumbers) {
    const std::vector<Record> records = law_records();
    if (write_if_asked(records, "laws.tsv")) GTEST_SKIP() << "wrote laws.tsv (" << records.size() << " lines)";
    const std::vector<std::string> diffs = compare_with_golden(records, "laws.tsv");
    for (std::size_t i = 0; i < diffs.size() && i < 60; ++i) ADD_FAILURE() << diffs[i];
    EXPECT_TRUE(diffs.empty()) << diffs.size() << " differences in " << records.size() << " settings";
}

// The same bits: reals by their bit pattern, lists and maps entry by entry
// in order, anything else by equality.
bool same_bits(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    if (a.is_real()) return std::bit_cast<std::uint64_t>(a.as_real()) == std::bit_cast<std::uint64_t>(b.as_real());
    if (a.is_list()) {
        const List &x = a.as_list(), &y = b.as_list();
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), same_bits);
    }
    if (a.is_map()) {
        const Map &x = a.as_map(), &y = b.as_map();
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](const auto& p, const auto& q) {
                   return p.first == q.first && same_bits(p.second, q.second);
               });
    }
    return a == b;
}

// A law that defers its info map gives the solver a view of it: on every
// setting of the table, each key the solver reads is in both the view and
// the whole map or in neither, with the same bits, and the view holds no
// other key. The laws that defer on flat ground must do so here.
TEST(LawIdentityTable, TheSolverViewOfADeferredMapIsTheWholeMapsEntries) {
    std::set<std::string> deferring;
    std::size_t deferred = 0;
    for_each_case([&](const LawCase& k) {
        PyCurve built;
        try {
            built = soil_models::build_curve(k.key, k.params, k.g);
        } catch (const std::exception&) {
            return;
        }
        const PyCurve& c = built;  // a non-const read counts as a change, which drops the view
        const Map* view = c.info.view();
        if (!view) return;
        ++deferred;
        deferring.insert(k.key);
        EXPECT_EQ(&pycurves::solver_view(c.info), view) << k.label;
        for (const auto& [key, v] : *view) EXPECT_TRUE(pycurves::is_solver_info_key(key)) << k.label << ": " << key;
        for (std::string_view key : pycurves::SOLVER_INFO_KEYS) {
            const Value* in_view = view->get(key);
            const Value* in_map = c.info.get(key);
            ASSERT_EQ(in_view != nullptr, in_map != nullptr) << k.label << ": " << key;
            if (in_view) {
                EXPECT_TRUE(same_bits(*in_view, *in_map)) << k.label << ": " << key;
            }
        }
    });
    for (const char* key : DEFERRING_LAWS) EXPECT_TRUE(deferring.contains(key)) << key << " defers no info map";
    EXPECT_GT(deferred, 0u);
}

}  // namespace
}  // namespace kelvara::core::identity_table
