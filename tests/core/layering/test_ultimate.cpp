/*
 * Checks how the ultimate soil resistance of a layer is worked out, from silt and liquefied-sand
 * formulas to the column stress that feeds them. Tests build a material, pass it to
 * pu_shallow_for_layer with width, depth, stress and loading, and compare the result with
 * hand-worked numbers, another branch or the curve factory. The pu_hom tests reuse that kernel as
 * their reference, so they settle which stress pu_hom passes on. Switches are shared settings, so
 * tests change them through a scoped override.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/layering/stress_profile.h"
#include "core/layering/ultimate.h"
#include "core/soil_models/curve_factory.h"
#include "core/pycurves/sand_liquefied.h"
#include "core/pycurves/silt_friction.h"
#include "core/soil_physics/loading.h"
#include "core/soil_physics/pu_switches.h"
#include "core/soil_profile/switches.h"
#include "layer_fixtures.h"

namespace kelvara::core::layering {
using pycurves::SiltC123;
using pycurves::liq_rollins_F1_buried;
using pycurves::silt_C123;
using soil_profile::MatRef;
using soil_physics::PSF_KPA;
using soil_physics::PSF_PSI;
namespace {

using testkit::mat;

constexpr double CYCLIC_RATIO = 0.7211247851537042;

TEST(SiltWedge, ClosedFormCoefficients) {
    struct Scenario {
        double phi, C1, C2, C3;
    };
    // The tolerance of 5e-7 is half a unit in the sixth decimal, the last one listed, so only the
    // table's own rounding is forgiven.
    for (const Scenario k : {Scenario{30.0, 1.911705, 2.666667, 28.745128}, Scenario{40.0, 4.623957, 4.381467, 104.148150},
                          Scenario{10.0, 0.235405, 0.716188, 2.303147}}) {
        const SiltC123 c = silt_C123(k.phi);
        EXPECT_NEAR(c.C1, k.C1, 5e-7) << k.phi;
        EXPECT_NEAR(c.C2, k.C2, 5e-7) << k.phi;
        EXPECT_NEAR(c.C3, k.C3, 5e-7) << k.phi;
    }
    const SiltC123 zero_case = silt_C123(0.0);
    EXPECT_EQ(zero_case.C1, 0.0);
    EXPECT_NEAR(zero_case.C2, 0.0, 1e-15);
    EXPECT_NEAR(zero_case.C3, 0.0, 1e-15);
}

TEST(LiquefiedBuried, IntegrandByWidthAndUnits) {
    EXPECT_NEAR(liq_rollins_F1_buried(0.61), 33.3620, 5e-5);
    EXPECT_NEAR(liq_rollins_F1_buried(1.0), 50.2666, 5e-5);
    EXPECT_NEAR(liq_rollins_F1_buried(24.0, "US"), 190.374, 5e-4);
    EXPECT_NEAR(liq_rollins_F1_buried(24.0, "US", 40.0), 318.132, 5e-4);
    // A stress of 0.0 is not the same as leaving it out: it gives 190.501 against 190.374, a gap
    // far above the tolerance.
    EXPECT_NEAR(liq_rollins_F1_buried(24.0, "US", 0.0), 190.501, 5e-4);
    // An SI project ignores the stress.
    EXPECT_EQ(liq_rollins_F1_buried(1.0, "SI", 40.0), liq_rollins_F1_buried(1.0));
}

TEST(PuKernel, LoadingIsCheckedFirstEvenAtTheSurface) {
    const MatRef c = testkit::clay(20.0);
    try {
        // Depth and stress are zero, where a shortcut for the surface could return before looking
        // at the loading. The throw therefore proves the order of the checks, and FAIL reports a
        // normal return.
        layering::detail::pu_shallow_for_layer(c.get(), 1.0, 0.0, 0.0, "CYCLIC");
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(),
                     "Unknown loading type 'CYCLIC' (from _pu_shallow_for_layer): use PY.STATIC or PY.CYCLIC "
                     "(lower case).");
    }
    // The column form returns 0.0 before it reaches the kernel.
    EXPECT_EQ(pu_hom(c.get(), 1.0, 0.0, 9.81, std::nullopt, "CYCLIC"), 0.0);
    EXPECT_EQ(pu_hom(nullptr, 1.0, 2.0, 9.81, std::nullopt, "CYCLIC"), 0.0);
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(nullptr, 1.0, 2.0, 30.0, "static"), 0.0);
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(c.get(), 1.0, -1.0, 30.0, "static"), 0.0);
}

TEST(PuKernel, SoftClayStaticAndCyclic) {
    const MatRef c = testkit::clay(20.0);
    // The wedge form is (3 + sv/cu + J·z/b)·cu·b with J = 0.5. Here that is (3 + 36/20 + 0.5·2)·20
    // = 5.8·20 = 116.
    EXPECT_DOUBLE_EQ(layering::detail::pu_shallow_for_layer(c.get(), 1.0, 2.0, 36.0, "static"), 116.0);
    // Deep: capped at 9·cu·b.
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(c.get(), 1.0, 40.0, 720.0, "static"), 180.0);

    // Cyclic below x_r = 6·cu·b/(γ'·b + J·cu) = 120/28: reduced by the factor
    // alone; with inverse it keeps growing by z/x_r.
    const double z = 8.0, sv = 18.0 * z;
    // At z = 8 the wedge sum is 3 + 7.2 + 4 = 14.2, so the static value is the cap of 180. Cyclic
    // loading gives about 129.8. With inverse this is multiplied by 8/4.29 and reaches about
    // 242.3, more than the static cap.
    const double st = layering::detail::pu_shallow_for_layer(c.get(), 1.0, z, sv, "static");
    const double x_r = 120.0 / 28.0;
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(c.get(), 1.0, z, sv, "cyclic"), st * CYCLIC_RATIO);
    EXPECT_NEAR(layering::detail::pu_shallow_for_layer(c.get(), 1.0, z, sv, "cyclic", "SI", true), st * CYCLIC_RATIO * (z / x_r), 1e-9);
    // Above x_r both give the same reduced value.
    const double zs = 2.0, svs = 18.0 * zs;
    // The depth of 2.0 is less than x_r = 4.29. Applying z/x_r here would wrongly scale the result
    // by 0.47.
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(c.get(), 1.0, zs, svs, "cyclic"),
              layering::detail::pu_shallow_for_layer(c.get(), 1.0, zs, svs, "cyclic", "SI", true));

    // No cu: 1e-9, no error.
    const MatRef no_cu = mat("soft_clay");
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(no_cu.get(), 2.0, 3.0, 50.0, "static"), (9.0 * 1e-9) * 2.0);
    // api_soft_clay_j takes J from the material.
    const MatRef j = mat("api_soft_clay_j", Map{{"cu", Value(20.0)}, {"J", Value(0.25)}});
    // Half the usual J halves the depth term from 1.0 to 0.5, so the result is 5.3·20 = 106
    // instead of 116.
    EXPECT_DOUBLE_EQ(layering::detail::pu_shallow_for_layer(j.get(), 1.0, 2.0, 36.0, "static"), (3.0 + 1.8 + 0.5) * 20.0);
}

TEST(PuKernel, StiffClays) {
    const MatRef nfw = mat("stiff_clay_nfw", Map{{"cu", Value(50.0)}});
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(nfw.get(), 1.0, 3.0, 54.0, "static"),
              layering::detail::pu_shallow_for_layer(nfw.get(), 1.0, 3.0, 54.0, "cyclic", "SI", true));

    const MatRef fw = mat("stiff_clay_fw", Map{{"cu", Value(50.0)}});
    const double regular = layering::detail::pu_shallow_for_layer(fw.get(), 1.0, 3.0, 54.0, "static");
    // Inverse and _cu_wedge_atas act only together: the flag without the entry and the entry
    // without the flag both give the regular value. With both, the wedge strength of 10 against a
    // cu of 50 lowers it.
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(fw.get(), 1.0, 3.0, 54.0, "static", "SI", true), regular);
    const MatRef wedge = mat("stiff_clay_fw", Map{{"cu", Value(50.0)}, {"_cu_wedge_atas", Value(10.0)}});
    EXPECT_LT(layering::detail::pu_shallow_for_layer(wedge.get(), 1.0, 3.0, 54.0, "static", "SI", true), regular);
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(wedge.get(), 1.0, 3.0, 54.0, "static"), regular);

    // 2026: negative residual ratio just below the surface; 2022 never.
    EXPECT_LT(layering::detail::pu_shallow_for_layer(fw.get(), 1.0, 0.05, 0.9, "static"), 0.0);
    {
        // The braces limit the override to this one check. Its inputs repeat those above, so the
        // switch alone explains the change of sign.
        settings::ScopedOverride<bool> older(soil_physics::PY_2026, false);
        EXPECT_GT(layering::detail::pu_shallow_for_layer(fw.get(), 1.0, 0.05, 0.9, "static"), 0.0);
    }
}

TEST(PuKernel, HybridLiquefiedSand) {
    const MatRef zero_case = mat("liquefied_sand_hybrid", Map{{"pu_res", Value(0.0)}});
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(zero_case.get(), 1.0, 2.0, 20.0, "static"), 0.0);
    const MatRef h = mat("liquefied_sand_hybrid", Map{{"pu_res", Value(400.0)}});
    // Deep enough for the cap 9·c·b: SI and US differ by the factor only.
    const double si = layering::detail::pu_shallow_for_layer(h.get(), 1.0, 100.0, 1000.0, "static", "SI");
    const double us = layering::detail::pu_shallow_for_layer(h.get(), 1.0, 100.0, 1000.0, "cyclic", "US");
    // The residual strength is converted to the system's pressure unit first, then multiplied by 9
    // and by the width, and exact equality holds that order. The US call is cyclic, yet its cap
    // has the same form.
    EXPECT_EQ(si, (9.0 * (400.0 * PSF_KPA.get())) * 1.0);
    EXPECT_EQ(us, (9.0 * (400.0 * PSF_PSI.get())) * 1.0);
}

TEST(PuKernel, ActualDepthOfSandAndSilt) {
    const MatRef s = testkit::sand(35.0);
    const double z = 6.0, sv = 60.0;
    const double at_own_depth = layering::detail::pu_shallow_for_layer(s.get(), 0.5, z, sv, "static");
    // Within 1e-12 of z, or not positive: no distinct actual depth.
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(s.get(), 0.5, z, sv, "static", "SI", false, z + 1e-13), at_own_depth);
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(s.get(), 0.5, z, sv, "static", "SI", false, 0.0), at_own_depth);
    // Deep (flow-around governs): a shallower actual depth lowers psd.
    EXPECT_LT(layering::detail::pu_shallow_for_layer(s.get(), 0.5, z, sv, "static", "SI", false, 2.0), at_own_depth);

    // Cemented silt: the closed form only for a distinct actual depth.
    const MatRef silt = mat("silt_cemented", Map{{"phi", Value(30.0)}});
    const double pu = layering::detail::pu_shallow_for_layer(silt.get(), 1.0, 2.0, 30.0, "static", "SI", false, 3.0);
    // With the phi = 30 coefficients of the wedge test, (1.911705·2 + 2.666667·1)·30 = 194.7023,
    // while C3·30 is about 862 and does not govern. The depth inside is the 2.0 passed as z, not
    // the actual 3.0; the factor 1.48 comes on top.
    EXPECT_NEAR(pu, 1.48 * 194.7023, 2e-4);
    const MatRef silt0 = mat("silt_cemented", Map{{"phi", Value("")}});
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(silt0.get(), 1.0, 2.0, 30.0, "static", "SI", false, 3.0), 0.0);
    // Without it the silt's own curve gives pu (none while the factory has
    // no silt curve to build).
    auto exceeds_limit = [](auto f) -> std::optional<double> {
        try {
            return f();
        } catch (const NotImplementedError&) {
            // A refusal becomes an empty optional. Two refusals then compare equal, while a
            // refusal on one side only still fails the test.
            return std::nullopt;
        }
    };
    pycurves::PyGeom g;
    g.b = 1.0;
    // The geometry must describe the same point as the kernel call: both depths 2.0, stress 30 and
    // so a mean weight of 30/2 = 15.
    g.x_act = g.x_eq = 2.0;
    g.sigma_v_eff = 30.0;
    g.gamma_eff_avg = 15.0;
    g.pd_print_form = true;
    const double near = 2.0 + 1e-13;
    EXPECT_EQ(exceeds_limit([&] { return layering::detail::pu_shallow_for_layer(silt.get(), 1.0, 2.0, 30.0, "static", "SI", false, near); }),
              exceeds_limit([&] { return soil_models::build_curve("silt_cemented", silt->params, g).pu; }));
}

TEST(PuKernel, ApiSandFastPathEqualsTheCurve) {
    for (const char* loading : {"static", "cyclic"})
        for (std::optional<double> za : {std::optional<double>(), std::optional<double>(1.5)})
            for (double z : {0.4, 2.0, 9.0}) {
                const MatRef a = mat("api_sand", Map{{"phi", Value(34.0)}});
                const double sv = 9.0 * z;
                // This value must be taken before the override starts, or the slower path would be
                // compared with itself. The override ends with the loop body, so the next
                // combination begins without it.
                const double fast = layering::detail::pu_shallow_for_layer(a.get(), 0.8, z, sv, loading, "SI", false, za);
                const settings::ScopedOverride switch_off(soil_physics::API_PU_FAST, false);
                EXPECT_EQ(layering::detail::pu_shallow_for_layer(a.get(), 0.8, z, sv, loading, "SI", false, za), fast)
                    << loading << " z=" << z;
            }
}

TEST(PuKernel, UserCurveAndElasticSubgrade) {
    auto user_py = [](std::initializer_list<std::pair<double, double>> pts) {
        List l;
        for (auto [y, p] : pts) l.push_back(Value(List{Value(y), Value(p)}));
        return mat("user_py", Map{{"points", Value(l)}});
    };
    const MatRef u = user_py({{0.0, 0.0}, {0.1, 5.0}, {0.05, 7.0}});
    // The result follows the last listed point, not the one with the largest y: this list ends
    // with p = 7.0 at y = 0.05. The next curve ends with -4.0 and gives its magnitude 4.0,
    // although its largest p is 5.0.
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(u.get(), 1.0, 2.0, 30.0, "static"), 7.0);
    const MatRef neg = user_py({{0.0, 0.0}, {0.1, 5.0}, {0.2, -4.0}});
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(neg.get(), 1.0, 2.0, 30.0, "static"), 4.0);
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(mat("user_py").get(), 1.0, 2.0, 30.0, "static"), 0.0);
    // An infinite ultimate without pu or pc entries counts as no resistance.
    const MatRef e = mat("elastic_subgrade", Map{{"Es", Value(5000.0)}});
    EXPECT_EQ(layering::detail::pu_shallow_for_layer(e.get(), 1.0, 2.0, 30.0, "static"), 0.0);
    // The factory refuses a zero width.
    EXPECT_THROW(layering::detail::pu_shallow_for_layer(e.get(), 0.0, 2.0, 30.0, "static"), ValueError);
}

TEST(PuKernel, WhatTheCurveFactoryRefusesStaysRefused) {
    // A key that names no law, and a user curve too narrow for its closed
    // form, reach the curve factory, which refuses them; no silent zero.
    const MatRef unknown = mat("no_such_model", Map{{"cu", Value(50.0)}});
    EXPECT_THROW(layering::detail::pu_shallow_for_layer(unknown.get(), 1.0, 2.0, 30.0, "static"), NotImplementedError);
    const MatRef user = mat("user_py", Map{{"points", Value(List{Value(List{Value(0.0), Value(0.0)}),
                                                                 Value(List{Value(0.1), Value(50.0)})})}});
    EXPECT_THROW(layering::detail::pu_shallow_for_layer(user.get(), 0.0, 2.0, 30.0, "static"), ValueError);
}

TEST(PuKernel, EachMaterialGetsItsOwnLawWhenTheyAlternate) {
    // The inner loops of the layering interleave the materials of a profile;
    // each call must answer with its own material's law.
    const MatRef clay = mat("soft_clay", Map{{"cu", Value(40.0)}});
    const MatRef stiff = mat("stiff_clay_nfw", Map{{"cu", Value(40.0)}});
    const MatRef sand = mat("api_sand", Map{{"phi", Value(34.0)}});
    const std::array<const SoilMaterial*, 3> mats = {clay.get(), stiff.get(), sand.get()};
    auto pu_of = [](const SoilMaterial* m) {
        return layering::detail::pu_shallow_for_layer(m, 1.0, 3.0, 27.0, "cyclic");
    };
    std::array<double, 3> alone{};
    for (std::size_t i = 0; i < mats.size(); ++i) alone[i] = pu_of(mats[i]);
    // The reference values have to differ, or an answer computed with a neighbour's law would pass
    // unnoticed in the loop below.
    EXPECT_NE(alone[0], alone[1]);
    EXPECT_NE(alone[1], alone[2]);
    // The order 2, 0, 1, 0, 2 changes the material at every step, and the second round starts with
    // the material that ended the first. A law kept over from the preceding call would show as a
    // wrong value.
    for (std::size_t round = 0; round < 2; ++round)
        for (std::size_t i : {2u, 0u, 1u, 0u, 2u}) EXPECT_EQ(pu_of(mats[i]), alone[i]) << i;
}

TEST(PuHom, StressSourcesInOrder) {
    const MatRef c = testkit::clay(30.0, 18.0);
    // At z = 4 this profile gives 2·16 + 2·18 = 68, while a column of c alone gives 4·18 = 72. The
    // two sources can thus be told apart, and the stress function's 5.0 from both.
    const SoilLayers t = testkit::layers_from({{2.0, testkit::clay(30.0, 16.0)}, {10.0, c}});
    const double z = 4.0;
    // Homogeneous column of the material itself.
    EXPECT_EQ(pu_hom(c.get(), 1.0, z, 9.81, std::nullopt, "static"),
              layering::detail::pu_shallow_for_layer(c.get(), 1.0, z, 18.0 * z, "static"));
    // The real profile.
    EXPECT_EQ(pu_hom(c.get(), 1.0, z, 9.81, std::nullopt, "static", &t),
              layering::detail::pu_shallow_for_layer(c.get(), 1.0, z, 2.0 * 16.0 + 2.0 * 18.0, "static"));
    // A stress function wins over the layers.
    auto keep_map = [](double) { return 5.0; };
    EXPECT_EQ(pu_hom(c.get(), 1.0, z, 9.81, std::nullopt, "static", &t, FnRef(keep_map)),
              layering::detail::pu_shallow_for_layer(c.get(), 1.0, z, 5.0, "static"));
}

TEST(ColumnStress, SplitAtTheWaterTable) {
    const MatRef m = mat("soft_clay", {}, 17.0, 19.0);
    EXPECT_EQ(mat_i_sigma(nullptr, 3.0, 9.81, std::nullopt), 0.0);
    EXPECT_EQ(mat_i_sigma(m.get(), 0.0, 9.81, 1.0), 0.0);
    EXPECT_EQ(mat_i_sigma(m.get(), 3.0, 9.81, std::nullopt), 17.0 * 3.0);
    EXPECT_EQ(mat_i_sigma(m.get(), 1.0, 9.81, 1.0), 17.0);
    // One metre above the table weighs 17, and two metres below it weigh 19 - 9.81 = 9.19 each, so
    // the sum is 35.38. The weight of 19 plays no part at the table itself or without a table.
    EXPECT_EQ(mat_i_sigma(m.get(), 3.0, 9.81, 1.0), 17.0 * 1.0 + (19.0 - 9.81) * 2.0);
}

}  // namespace
}  // namespace kelvara::core::layering
