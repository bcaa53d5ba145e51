// Every model, for every finite input, either refuses the input with a
// clear error or answers a reaction and modulus that are never NaN: the
// multipliers of zero and soil parameters of huge magnitude included, the
// branches called directly at a deflection of zero included.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/soil_models/curve_factory.h"
#include "core/soil_models/registry.h"
#include "curve_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;

using fieldspec::FieldKind;
using fieldspec::FieldSpec;
using fieldspec::TypeSpec;

namespace {

using curve_test::Model;

Value points_value(std::initializer_list<std::array<double, 2>> pts) {
    List out;
    for (const auto& pt : pts) out.push_back(Value(List{Value(pt[0]), Value(pt[1])}));
    return Value(std::move(out));
}

// A sound material of every model, and the forms that take another route
// through their builder.
const std::vector<Model>& sound_materials() {
    static const std::vector<Model> all = {
        {"soft_clay", Map{{"cu", 20.0}}},
        {"api_soft_clay_j", Map{{"cu", 20.0}, {"J", 0.25}}},
        {"stiff_clay_fw", Map{{"cu", 120.0}}},
        {"stiff_clay_nfw", Map{{"cu", 120.0}}},
        {"mod_stiff_clay_nfw", Map{{"cu", 120.0}}},
        {"iso_clay", Map{{"cu", 40.0}, {"OCR", 5.0}}},
        {"sand_reese", Map{{"phi", 34.0}}},
        {"sand_reese", Map{{"phi", 34.0}, {"enhanced", true}}},
        {"api_sand", Map{{"phi", 34.0}}},
        {"api_sand", Map{{"phi", 34.0}, {"enhanced", true}}},
        {"small_strain_sand", Map{{"G0", 30000.0}}},
        {"small_strain_sand", Map{{"e", 0.6}, {"Cu", 3.0}}},
        {"liquefied_sand", Map{}},
        {"liquefied_sand_hybrid", Map{{"pu_res", 5.0}, {"eps50", 0.02}}},
        {"liquefied_sand_hybrid", Map{{"n160cs", 12.0}}},
        {"weak_rock", Map{{"qu", 1000.0}, {"Eir", 100000.0}, {"rqd", 50.0}}},
        {"strong_rock", Map{{"qu", 2000.0}}},
        {"piedmont", Map{{"Em", 20000.0}}},
        {"piedmont", Map{{"piedmont_test", "spt"}, {"spt_n60", 20.0}}},
        {"massive_rock", Map{{"sci", 20000.0}, {"Ei_intact", 5e6}}},
        {"loess", Map{{"qc", 2000.0}}},
        {"silt_cemented", Map{{"cu", 30.0}, {"phi", 32.0}}},
        {"calcareous_rock", Map{{"qu", 1500.0}, {"phi_res", 32.0}}},
        {"calcareous_sand", Map{{"qc", 8000.0}}},
        {"elastic_subgrade", Map{{"Es", 20000.0}}},
        {"user_py", Map{{"points", points_value({{0.0, 0.0}, {0.005, 30.0}, {0.03, 70.0}})}}},
    };
    return all;
}

// The materials above and every model with its default parameters (most of
// them zero), then each with one number parameter of its model replaced by
// a value of huge magnitude.
std::vector<Model> fuzzed_materials() {
    const double huge[] = {1e100, 1e160, 1e200, 1e300, -1e100, -1e200, -1e300};
    std::vector<Model> bases = sound_materials();
    for (const TypeSpec& t : soil_models::SOIL_MODELS())
        bases.push_back({t.key.c_str(), soil_models::default_params(t.key)});
    // Entered points of huge magnitude: an initial slope past the largest
    // double, and a segment whose rise overflows.
    bases.push_back({"user_py", Map{{"points", points_value({{0.0, 0.0}, {1e-300, 1e300}, {1e300, 1e300}})}}});
    bases.push_back({"user_py", Map{{"points", points_value({{0.0, 0.0}, {1e300, -1e300}})}}});
    std::vector<Model> out;
    for (const Model& m : bases) {
        out.push_back(m);
        for (const FieldSpec& f : soil_models::get(m.key).fields) {
            if (f.kind != FieldKind::Float && f.kind != FieldKind::Int) continue;
            for (double v : huge) {
                Map p = m.params;
                p.set(f.key, v);
                out.push_back({m.key, std::move(p)});
            }
        }
    }
    return out;
}

// One node of the sweeps: loading, depth, slope and the two multipliers.
struct Node {
    Loading loading;
    double x, theta, pm, ym;
};

std::vector<Node> nodes(std::initializer_list<double> xs, std::initializer_list<double> thetas,
                        std::initializer_list<std::pair<double, double>> multipliers) {
    std::vector<Node> out;
    for (Loading loading : {Loading::Static, Loading::Cyclic})
        for (double x : xs)
            for (double theta : thetas)
                for (const auto& [pm, ym] : multipliers) out.push_back({loading, x, theta, pm, ym});
    return out;
}

// Every material at every node: a build that throws one of the program's
// errors is a clear refusal; otherwise `fault` names what is wrong with the
// curve, or is empty. The first 40 faults are reported.
void sweep(const std::vector<Model>& materials, const std::vector<Node>& at,
           const std::function<std::string(const PyCurve&)>& fault) {
    std::vector<std::string> faults;
    for (const Model& m : materials)
        for (const Node& n : at) {
            PyGeom g{.b = 0.6, .x_act = n.x, .x_eq = n.x, .sigma_v_eff = 10.0 * n.x, .gamma_eff_avg = 10.0,
                     .loading = n.loading, .p_mult = n.pm, .y_mult = n.ym, .theta = n.theta};
            g.x_layer = n.x;
            g.gamma_layer = 10.0;
            g.ep_ip = 1e6;
            std::string bad;
            try {
                bad = fault(build_curve(m.key, m.params, g));
            } catch (const Error&) {
                continue;
            }
            if (!bad.empty())
                faults.push_back(std::string(m.key) + " " + repr(Value(m.params)) + " " +
                                 std::string(loading_name(n.loading)) + " x=" + repr_float(n.x) +
                                 " theta=" + repr_float(n.theta) + " pm=" + repr_float(n.pm) +
                                 " ym=" + repr_float(n.ym) + ":" + bad);
        }
    for (std::size_t i = 0; i < faults.size() && i < 40; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u);
}

constexpr double DEFLECTIONS[] = {0.0, 1e-300, 1e-12, 1e-3, 0.05, 1.0, 1e6, 1e300};

// A NaN initial modulus or ultimate, a NaN reaction or modulus at either
// sign, or a branch that answers NaN when called directly.
std::string nan_in(const PyCurve& c) {
    std::string bad;
    if (std::isnan(c.es_initial)) bad += " es_initial";
    if (std::isnan(c.pu)) bad += " pu";
    for (double y : DEFLECTIONS) {
        if (std::isnan((*c.p_of_y)(y))) bad += " branch(" + repr_float(y) + ")";
        if (c.p_up_of_y && std::isnan((*c.p_up_of_y)(y))) bad += " up_branch(" + repr_float(y) + ")";
        for (double s : {1.0, -1.0}) {
            if (std::isnan(c.p(s * y))) bad += " p(" + repr_float(s * y) + ")";
            if (std::isnan(c.es(s * y))) bad += " es(" + repr_float(s * y) + ")";
        }
    }
    return bad;
}

// An initial modulus, branch value or secant modulus that is not finite.
std::string not_finite_in(const PyCurve& c) {
    std::string bad;
    if (!std::isfinite(c.es_initial)) bad += " es_initial";
    for (double y : DEFLECTIONS) {
        if (!std::isfinite((*c.p_of_y)(y))) bad += " branch(" + repr_float(y) + ")";
        if (c.p_up_of_y && !std::isfinite((*c.p_up_of_y)(y))) bad += " up_branch(" + repr_float(y) + ")";
        if (!std::isfinite(c.es(y))) bad += " es(" + repr_float(y) + ")";
    }
    return bad;
}

TEST(FiniteExtremes, ZeroMultipliersAndHugeParametersNeverGiveNaN) {
    sweep(fuzzed_materials(),
          nodes({0.0, 0.3, 3.0, 30.0}, {0.0, 15.0, -25.0},
                {{1.0, 1.0}, {1.0, 2.0}, {1.0, 0.0}, {0.5, 1.0}, {0.5, 2.0}, {0.5, 0.0}, {0.0, 1.0}, {0.0, 2.0},
                 {0.0, 0.0}}),
          nan_in);
}

// Sound materials under a zero p- or y-multiplier: a finite curve at every
// deflection, or a clear refusal.
TEST(FiniteExtremes, ZeroMultipliersOnSoundMaterialsGiveFiniteCurves) {
    sweep(sound_materials(), nodes({0.0, 3.0}, {0.0, 15.0}, {{0.0, 1.0}, {1.0, 0.0}, {0.0, 0.0}}), not_finite_in);
}

}  // namespace
}  // namespace kelvara::core::pycurves
