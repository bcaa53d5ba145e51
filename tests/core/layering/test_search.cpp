/*
 * Checks the search for the depth at which the integral of a soil's resistance pu from the surface
 * reaches a target. Clay roots are compared with closed-form solutions, since pu is linear in
 * depth and then capped. Sand roots are compared between the array and the point evaluation, which
 * must agree to the last bit. The tests call the layers of the search separately: a single pass
 * with a given step and limit, the two-pass refinement, and the outer call that also consults the
 * installed memo map.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/layering/equiv_search.h"
#include "core/layering/sand_search.h"
#include "core/layering/stress_profile.h"
#include "core/layering/ultimate.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/switches.h"
#include "layer_fixtures.h"

namespace kelvara::core::layering {

using soil_profile::EqMap;
using soil_profile::MatRef;
using soil_profile::ScopedEqMap;
using soil_profile::eq_depth_key;

namespace {

using testkit::mat;

// Soft clay cu 30, γ 18, b 1: pu = 90 + 33·z up to 270 at z* = 180/33,
// so ∫pu = 90·h + 16.5·h² up to z* and 270 per unit depth beyond.
double clay_root_depth(double target) {
    const double zs = 180.0 / 33.0;
    const double Fs = 90.0 * zs + 16.5 * zs * zs;
    // Solves 16.5·h² + 90·h = target. A target of 400 gives (-90 + √34500)/33 ≈ 2.90. Fs is about
    // 981.8, so 2000 falls in the capped part, at 5.45 + 1018.2/270 ≈ 9.23.
    if (target <= Fs) return (-90.0 + std::sqrt(8100.0 + 66.0 * target)) / 33.0;
    return zs + (target - Fs) / 270.0;
}

TEST(EquivSearch, LinearClayIsSolvedByTheJump) {
    const MatRef c = testkit::clay(30.0);
    // 981 stops just short of the 981.8 where the cap begins, while 2000 and 20000 pass it, so
    // both stretches are covered. The relative tolerance of 1e-9 asks for a solved root, not one
    // merely interpolated within a step.
    for (double target : {40.0, 400.0, 981.0, 2000.0, 20000.0}) {
        const auto h = find_equiv_depth_2pass(c.get(), 1.0, target, 9.81, std::nullopt, "static");
        ASSERT_TRUE(h) << target;
        EXPECT_NEAR(*h, clay_root_depth(target), 1e-9 * clay_root_depth(target)) << target;
    }
}

TEST(EquivSearch, BoundariesAndWaterTableStopTheJump) {
    // The same clay in two rows and a water table deeper than the root: the
    // profile is the column itself, so the root is unchanged.
    const MatRef c = testkit::clay(30.0);
    // The row boundary at 2.0 lies above both roots, about 2.90 and 9.23, so the search has to
    // cross it without losing accuracy.
    const SoilLayers t = testkit::layers_from({{2.0, c}, {50.0, c}});
    for (double target : {400.0, 2000.0}) {
        const auto h = find_equiv_depth_2pass(c.get(), 1.0, target, 9.81, 100.0, "static", &t);
        ASSERT_TRUE(h);
        EXPECT_NEAR(*h, clay_root_depth(target), 1e-9 * clay_root_depth(target)) << target;
    }
}

TEST(EquivSearch, LinearStretchEndsAtALayerBoundary) {
    // The column of clay cu 30 under the real profile: γ 18 down to 3, then
    // 10. pu = 90 + 33·z above 3 and 114 + 25·z below, up to the cap 270.
    const MatRef c = testkit::clay(30.0, 18.0);
    // Only the weight changes at 3: both formulas give pu = 189 there, so pu is continuous but its
    // slope drops from 33 to 25. The column keeps the strength of c throughout.
    const SoilLayers t = testkit::layers_from({{3.0, c}, {20.0, testkit::clay(30.0, 10.0)}});
    const double target = 600.0;
    // 418.5 up to 3, then 114·(h − 3) + 12.5·(h² − 9).
    const double q = target - 418.5 + 114.0 * 3.0 + 12.5 * 9.0;
    // Positive root of 12.5·h² + 114·h = q. Here q = 636 and h ≈ 3.91, which is below the boundary
    // at 3 and above 6.24, where the cap of 270 would start.
    const double h = (-114.0 + std::sqrt(114.0 * 114.0 + 50.0 * q)) / 25.0;
    const auto r = layering::detail::find_equiv_depth_1pass(c.get(), 1.0, target, 9.81, std::nullopt, "static", &t, "SI", 0.01, 2000.0);
    ASSERT_TRUE(r);
    EXPECT_NEAR(*r, h, 1e-9 * h);
}

TEST(EquivSearch, TargetsAtAndBelowZero) {
    const MatRef c = testkit::clay(30.0);
    EXPECT_EQ(layering::detail::find_equiv_depth_1pass(c.get(), 1.0, 0.0, 9.81, std::nullopt, "static", nullptr, "SI", 0.01, 2000.0),
              0.0);
    // A zero target is met at the surface, so the result is exactly 0.0 and is compared without a
    // tolerance.
    EXPECT_EQ(find_equiv_depth_2pass(c.get(), 1.0, 0.0, 9.81, std::nullopt, "static"), 0.0);
    const auto neg = find_equiv_depth_2pass(c.get(), 1.0, -1.0, 9.81, std::nullopt, "static");
    ASSERT_TRUE(neg);
    // Trapezoid over the first step, from 1e-9 to 0.01, about 0.90165. A target of -1 is then
    // extrapolated backwards to roughly -0.01109, so a negative target yields a negative depth and
    // not an empty result.
    const double seg = 0.5 * ((90.0 + 33e-9) + (90.0 + 0.33)) * 0.01;
    EXPECT_NEAR(*neg, (-1.0 / seg) * 0.01, 1e-12);  // the first step's fraction, unrefined
}

TEST(EquivSearch, NoRoot) {
    // This law gives the search no root to find, and the outcome is an empty optional, not an
    // exception.
    const MatRef e = mat("elastic_subgrade", Map{{"Es", Value(5000.0)}});
    EXPECT_FALSE(find_equiv_depth_2pass(e.get(), 1.0, 10.0, 9.81, std::nullopt, "static"));
    // Zero resistance everywhere steps to the limit.
    const MatRef u = mat("user_py");
    // The small limit of 5.0 keeps the walk short, since with no resistance the integral never
    // nears the target.
    EXPECT_FALSE(layering::detail::find_equiv_depth_1pass(u.get(), 1.0, 10.0, 9.81, std::nullopt, "static", nullptr, "SI", 0.01, 5.0));
}

TEST(EquivSearch, UsFallbackPassReachesDeeperRoots) {
    // US clay cu 1 psi, γ 0.07 pci, b 10 in: cap 90 lb/in from 50 in down,
    // ∫pu to 50 in = 3000 lb.
    const MatRef c = mat("soft_clay", Map{{"cu", Value(1.0)}}, 0.07, 0.08);
    // The root is 50 + 447000/90 ≈ 5016.7 in. The same numbers labelled SI find nothing, which
    // shows that the unit system decides whether the deeper pass runs.
    const double target = 450000.0;
    const auto us = layering::detail::find_equiv_depth(c.get(), 10.0, target, 0.0361, std::nullopt, "static", nullptr, "US");
    ASSERT_TRUE(us);
    EXPECT_NEAR(*us, 50.0 + (target - 3000.0) / 90.0, 1e-6);
    EXPECT_FALSE(layering::detail::find_equiv_depth(c.get(), 10.0, target, 0.0361, std::nullopt, "static", nullptr, "SI"));
}

TEST(EquivSearch, ShallowRootsAreRefined) {
    const MatRef s = testkit::sand(32.0);
    for (double target : {50.0, 5000.0}) {
        const auto h1 = layering::detail::find_equiv_depth_1pass(s.get(), 1.0, target, 9.81, std::nullopt, "static", nullptr, "SI",
                                                0.01, 2000.0);
        ASSERT_TRUE(h1);
        const auto h = find_equiv_depth_2pass(s.get(), 1.0, target, 9.81, std::nullopt, "static");
        // The expected value follows the first root. Below 10 a second pass runs with a thousandth
        // of it as step and four times it as limit, so a first root of 2 would mean a step of
        // 0.002 and a limit of 8. From 10 on the first root is returned unchanged.
        if (*h1 < 10.0)
            EXPECT_EQ(h, layering::detail::find_equiv_depth_1pass(s.get(), 1.0, target, 9.81, std::nullopt, "static", nullptr, "SI",
                                                 *h1 / 1000.0, 4.0 * *h1));
        else
            EXPECT_EQ(h, h1);
    }
}

TEST(EquivSearch, MemoMapReturnsTheStoredValue) {
    const MatRef c = testkit::clay(30.0);
    // Computed before the map is installed, as the reference for both the call that fills the map
    // and the one that reads it.
    const auto computed = layering::detail::find_equiv_depth(c.get(), 1.0, 400.0, 9.81, std::nullopt, "static");
    auto mapping = std::make_shared<EqMap>();
    ScopedEqMap install_guard(mapping);
    EXPECT_EQ(layering::detail::find_equiv_depth(c.get(), 1.0, 400.0, 9.81, std::nullopt, "static"), computed);
    EXPECT_EQ(mapping->size(), 1u);
    EXPECT_EQ(layering::detail::find_equiv_depth(c.get(), 1.0, 400.0, 9.81, std::nullopt, "static"), computed);
    // The size stays at 1, so the repeated call met the existing key and added no second entry.
    EXPECT_EQ(mapping->size(), 1u);
    // A stored none is returned without a search.
    mapping->store_entry(eq_depth_key(c.get(), 1.0, 500.0, 9.81, std::nullopt, "static", nullptr, "SI"), std::nullopt);
    EXPECT_FALSE(layering::detail::find_equiv_depth(c.get(), 1.0, 500.0, 9.81, std::nullopt, "static"));
    // Any other argument is another key.
    EXPECT_TRUE(layering::detail::find_equiv_depth(c.get(), 1.0, 500.0, 9.81, 50.0, "static"));
    // The three entries are the 400 target, the stored none for 500, and 500 with a water table at
    // 50.
    EXPECT_EQ(mapping->size(), 3u);
}

// --- the sand pass on arrays ------------------------------------------------

struct Profile {
    const char* label;
    SoilLayers layers;
    // When false, a null table is passed and the column's own weights give the stress.
    bool use_layers;
    std::optional<double> wt;
};

// The water tables are chosen to fall inside a homogeneous column, inside a row and exactly on a
// row boundary (4.0 in the last profile), because each changes where the slope of the stress
// breaks.
std::vector<Profile> test_profiles() {
    const MatRef s1 = testkit::sand(30.0, 18.0), s2 = testkit::sand(36.0, 20.0), c1 = testkit::clay(25.0, 16.0);
    return {
        {"homogen", {}, false, std::nullopt},
        {"homogen, muka air", {}, false, 1.7},
        {"pasir di atas lempung", testkit::layers_from({{3.0, s1}, {9.0, c1}, {30.0, s2}}), true, std::nullopt},
        {"lempung di atas pasir, muka air", testkit::layers_from({{2.5, c1}, {12.0, s2}}), true, 4.0},
        {"tiga lapis, muka air di batas", testkit::layers_from({{1.0, s2}, {4.0, c1}, {7.5, s1}}), true, 4.0},
    };
}

TEST(SandSearch, ArrayAndPointEvaluationGiveTheSameBits) {
    // The third material also sets the enhanced option with its K0 and alpha, so that variant is
    // compared as well.
    std::vector<Map> material_spec = {Map{{"phi", Value(30.0)}}, Map{{"phi", Value(38.5)}},
                              Map{{"phi", Value(33.0)}, {"enhanced", Value(true)}, {"K0", Value(0.6)},
                                  {"alpha", Value(20.0)}}};
    int n = 0;
    for (const Profile& pr : test_profiles())
        for (const Map& prm : material_spec)
            for (const char* loading : {"static", "cyclic"})
                for (double b : {0.3, 1.0, 2.5})
                    for (double target : {0.0, 3.0, 150.0, 40000.0}) {
                        const MatRef m = mat("sand_reese", prm, 18.5, 20.5);
                        const SoilLayers* L = pr.use_layers ? &pr.layers : nullptr;
                        std::optional<double> vek, plain;
                        {
                            // Each override lives only in its own block, so the two searches
                            // differ in this switch and in nothing else.
                            settings::ScopedOverride<bool> on(EQ_SAND_VECTORIZED, true);
                            vek = layering::detail::find_equiv_depth_sand_vec(*m, b, target, 9.81, pr.wt, loading, L, 0.01, 2000.0);
                        }
                        {
                            settings::ScopedOverride<bool> off(EQ_SAND_VECTORIZED, false);
                            plain = layering::detail::find_equiv_depth_sand_vec(*m, b, target, 9.81, pr.wt, loading, L, 0.01, 2000.0);
                        }
                        ASSERT_TRUE(vek.has_value()) << pr.label;
                        // Comparing bit patterns is stricter than comparing doubles: 0.0 and -0.0
                        // would be equal as doubles but differ here.
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(*vek), std::bit_cast<std::uint64_t>(*plain))
                            << pr.label << " " << loading << " b=" << b << " target=" << target;
                        ++n;
                    }
    // Guards against loops that run over nothing; the lists as written give 5·3·2·3·4 = 360 cases.
    EXPECT_GT(n, 0);
}

TEST(SandSearch, ResistanceAgreesWithTheScalarKernel) {
    const MatRef s = testkit::sand(34.0);
    const double b = 0.8;
    std::vector<double> z;
    // The factors are depth over width. They crowd around 4.54, where the static coefficient
    // becomes constant, and 4.6 lies just past the cyclic limit of 4.5833.
    for (double r : {0.013, 0.5, 1.234, 3.3, 4.53999, 4.54, 4.6, 9.0, 120.0}) z.push_back(r * b);
    for (const char* loading : {"static", "cyclic"}) {
        std::vector<double> pu(z.size());
        layering::detail::pu_sand_hom_array(*s, b, z, 9.81, 2.0, loading, nullptr, pu);
        for (std::size_t i = 0; i < z.size(); ++i) {
            const double kernel =
                layering::detail::pu_shallow_for_layer(s.get(), b, z[i], mat_i_sigma(s.get(), z[i], 9.81, 2.0), loading);
            // The view compares the text; comparing the bare pointers would not. Past this ratio
            // both paths must agree exactly, while below it a relative difference of 1e-14 is
            // allowed.
            const double hi = std::string_view(loading) == "static" ? 4.54 : 4.5833;
            if (z[i] / b >= hi)
                EXPECT_EQ(pu[i], kernel) << z[i];  // A = 0.88 on both paths
            else
                EXPECT_NEAR(pu[i], kernel, 1e-14 * std::fabs(kernel)) << z[i];
            // The array and the point form must match exactly at every depth, also where the
            // kernel comparison has a tolerance.
            EXPECT_EQ(pu[i], layering::detail::pu_sand_hom_point(*s, b, z[i], 9.81, 2.0, loading, nullptr));
        }
    }
}

TEST(SandSearch, EdgeCases) {
    const MatRef s = testkit::sand(30.0);
    EXPECT_EQ(layering::detail::find_equiv_depth_sand_vec(*s, 1.0, 0.0, 9.81, std::nullopt, "static", nullptr, 0.01, 2000.0), 0.0);
    const auto neg = layering::detail::find_equiv_depth_sand_vec(*s, 1.0, -1.0, 9.81, std::nullopt, "static", nullptr, 0.01, 2000.0);
    ASSERT_TRUE(neg);
    EXPECT_LT(*neg, 0.0);
    // The chunk that starts below the limit is evaluated in full: a root
    // beyond the limit inside it is found; past it, none.
    const auto far = layering::detail::find_equiv_depth_sand_vec(*s, 1.0, 1000.0, 9.81, std::nullopt, "static", nullptr, 0.01, 1.0);
    ASSERT_TRUE(far);
    EXPECT_GT(*far, 1.0);
    // With the same limit of 1.0, a target this large is not reached in the chunk that crosses the
    // limit, so the search ends empty.
    EXPECT_FALSE(layering::detail::find_equiv_depth_sand_vec(*s, 1.0, 1e12, 9.81, std::nullopt, "static", nullptr, 0.01, 1.0));
    // The scalar pass hands a sand column to this search.
    EXPECT_EQ(layering::detail::find_equiv_depth_1pass(s.get(), 1.0, 77.0, 9.81, 3.0, "cyclic", nullptr, "SI", 0.01, 2000.0),
              layering::detail::find_equiv_depth_sand_vec(*s, 1.0, 77.0, 9.81, 3.0, "cyclic", nullptr, 0.01, 2000.0));
}

TEST(SandSearch, HomogeneousStressOfArrays) {
    const MatRef m = mat("sand_reese", {}, 17.0, 19.0);
    // The depths lie above, on and below the water table at 1.0, so both the moist and the
    // submerged weight enter.
    const std::vector<double> z = {0.5, 1.0, 1.5, 3.0};
    std::vector<double> sv(z.size());
    layering::detail::sigma_v_hom_array(*m, z, 9.81, 1.0, sv);
    for (std::size_t i = 0; i < z.size(); ++i) EXPECT_EQ(sv[i], mat_i_sigma(m.get(), z[i], 9.81, 1.0));
}

}  // namespace
}  // namespace kelvara::core::layering
