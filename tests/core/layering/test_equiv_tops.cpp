#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <thread>

#include "core/base/errors.h"
#include "core/layering/boundary_terms.h"
#include "core/layering/cohesion_above.h"
#include "core/layering/equiv_tops.h"
#include "core/layering/sand_search.h"
#include "core/pycurves/sand_liquefied.h"
#include "core/pycurves/silt_friction.h"
#include "core/layering/ultimate.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/switches.h"
#include "layer_fixtures.h"

namespace kelvara::core::layering {
using pycurves::liq_rollins_F1_buried;
using soil_profile::ProjectEqMap;
using soil_profile::eq_memo;
namespace {

using testkit::mat;

const testkit::PileWidth UNIT_WIDTH{1.0};

std::vector<double> eq(const SoilLayers& t, const Project& proj = Project{}, std::optional<double> wt = std::nullopt,
                       std::optional<double> z_tip = std::nullopt, const char* loading = "static") {
    return equivalent_top_depths(proj, t, wt, 9.81, FnRef(UNIT_WIDTH), loading, z_tip);
}

// ∫ from 0 to h of f by a fine trapezoid rule.
template <class F>
double integral(F f, double h, int n = 400000) {
    double s = 0.0;
    for (int k = 0; k <= n; ++k) {
        const double z = std::max(h * k / n, 1e-9);
        s += (k == 0 || k == n ? 0.5 : 1.0) * f(z);
    }
    return s * (h / n);
}

TEST(EquivalentTops, SoftClayOverSand) {
    // The weak clay above gathers less resistance than sand would: the sand
    // row starts shallower in its own column.
    const MatRef c = testkit::clay(30.0, 18.0), s = testkit::sand(32.0, 19.0);
    const std::vector<double> e = eq(testkit::layers_from({{3.0, c}, {15.0, s}}));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0], 0.0);
    EXPECT_LT(e[1], 3.0);
    // F0 is the clay's F1 (pu = 90 + 33·z, no boundary term against sand);
    // the sand column is frozen at the mean unit weight above its top.
    const double F0 = 90.0 * 3.0 + 16.5 * 9.0;
    auto frozen_copy = std::make_shared<SoilMaterial>(*s);
    frozen_copy->gamma_unsat = 18.0;
    const double achieved = integral(
        [&](double z) { return layering::detail::pu_shallow_for_layer(frozen_copy.get(), 1.0, z, 18.0 * z, "static", "SI", true); }, e[1]);
    EXPECT_NEAR(achieved, F0, 1e-5 * F0);
}

TEST(EquivalentTops, SandOverSoftClay) {
    // Sand above is stronger: the clay row starts deeper in its own column.
    const MatRef s = testkit::sand(32.0, 19.0), c = testkit::clay(30.0, 18.0);
    const SoilLayers t = testkit::layers_from({{3.0, s}, {15.0, c}});
    const std::vector<double> e = eq(t);
    EXPECT_GT(e[1], 3.0);
    // F0: the sand's F1 and its base term; the frozen clay column (γ 19)
    // has pu = 90 + 34·z, so ∫pu = 90·h + 17·h².
    const double F1 = integral([&](double z) { return layering::detail::pu_shallow_for_layer(s.get(), 1.0, z, 19.0 * z, "static"); },
                               3.0);
    const double F0 = F1 + layering::detail::d8_boundary_term(t, 0, 0.0, 3.0, FnRef(UNIT_WIDTH), std::nullopt, 9.81, "static");
    const double h = (-90.0 + std::sqrt(8100.0 + 68.0 * F0)) / 34.0;
    EXPECT_NEAR(e[1], h, 1e-5 * h);
}

TEST(EquivalentTops, OneMaterialInTwoRowsKeepsItsDepth) {
    for (const MatRef& m : {testkit::clay(30.0), testkit::sand(34.0)}) {
        const std::vector<double> e = eq(testkit::layers_from({{3.0, m}, {10.0, m}}));
        EXPECT_NEAR(e[1], 3.0, 1e-4) << m->model_key;
        // As a continuation of the same model the row is not searched.
        Project proj;
        proj.options.use_layering_same_type = false;
        EXPECT_EQ(eq(testkit::layers_from({{3.0, m}, {10.0, m}}), proj)[1], 3.0);
        // A gap of 1e-9 or more is never a continuation.
        const SoilLayers gapped({{0.0, 3.0, m}, {3.0 + 2e-9, 10.0, m}});
        EXPECT_NE(eq(gapped, proj)[1], 3.0);
    }
}

TEST(EquivalentTops, SplitContinuationFollowsTheRowAbove) {
    const MatRef s = testkit::sand(32.0), c = testkit::clay(30.0);
    auto continues = std::make_shared<SoilMaterial>(*c);
    continues->split_continuation = true;
    const SoilLayers t({{0.0, 3.0, s}, {3.0, 5.0, c}, {5.0, 8.0, continues}});
    const std::vector<double> e = eq(t);
    EXPECT_EQ(e[2], e[1] + 2.0);
}

TEST(EquivalentTops, RowsThatKeepTheirActualTops) {
    const MatRef c = testkit::clay(30.0), s = testkit::sand(32.0);
    EXPECT_TRUE(eq(SoilLayers{}).empty());
    EXPECT_EQ(eq(SoilLayers({{0.5, 4.0, c}})), (std::vector<double>{0.5}));

    // Rock, and everything below it.
    const MatRef rock = mat("weak_rock", Map{{"qu", Value(500.0)}});
    EXPECT_EQ(eq(testkit::layers_from({{2.0, s}, {4.0, rock}, {9.0, c}})), (std::vector<double>{0.0, 2.0, 4.0}));
    // The tip, and everything below it.
    const SoilLayers three = testkit::layers_from({{2.0, s}, {4.0, c}, {9.0, s}});
    const std::vector<double> tip = eq(three, Project{}, std::nullopt, 4.0 + 5e-10);
    EXPECT_EQ(tip[2], 4.0);
    EXPECT_NE(tip[1], 2.0);
    EXPECT_EQ(eq(three, Project{}, std::nullopt, 0.0), eq(three));

    // No resistance above: F0 stays zero.
    EXPECT_EQ(eq(testkit::layers_from({{2.0, mat("user_py")}, {6.0, c}}))[1], 2.0);
    // Loess above adds its boundary term only (none here).
    EXPECT_EQ(eq(testkit::layers_from({{2.0, mat("loess")}, {6.0, c}}))[1], 2.0);
    // Actual-depth models.
    for (const char* mk :
         {"liquefied_sand", "liquefied_sand_hybrid", "loess", "piedmont", "user_py", "calcareous_sand"})
        EXPECT_EQ(eq(testkit::layers_from({{2.0, c}, {6.0, mat(mk)}}))[1], 2.0) << mk;
}

TEST(EquivalentTops, BuriedLiquefiedSandAddsItsOwnIntegrand) {
    const MatRef c = testkit::clay(30.0);
    const std::vector<double> e = eq(testkit::layers_from({{3.0, c}, {6.0, mat("liquefied_sand")}, {12.0, c}}));
    EXPECT_EQ(e[1], 3.0);
    const double F0 = (90.0 * 3.0 + 16.5 * 9.0) + 3.0 * liq_rollins_F1_buried(1.0);
    EXPECT_NEAR(e[2], (-90.0 + std::sqrt(8100.0 + 66.0 * F0)) / 33.0, 1e-8);
}

TEST(EquivalentTops, LoadingIsChecked) {
    try {
        eq(testkit::layers_from({{3.0, testkit::clay(30.0)}, {6.0, testkit::sand(30.0)}}), Project{}, std::nullopt, std::nullopt,
           "Static");
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(),
                     "Unknown loading type 'Static' (from equivalent_top_depths): use PY.STATIC or PY.CYCLIC (lower "
                     "case).");
    }
}

TEST(EquivalentTops, MemoNeverChangesTheResult) {
    const SoilLayers t = testkit::layers_from({{2.0, testkit::sand(31.0)}, {5.0, testkit::clay(25.0)}, {9.0, testkit::sand(36.0)},
                                       {14.0, mat("stiff_clay_fw", Map{{"cu", Value(80.0)}})}});
    Project proj;
    proj.sections.push_back(Section{});
    for (const char* loading : {"static", "cyclic"}) {
        const std::vector<double> without_memo = eq(t, proj, 3.5, std::nullopt, loading);
        std::vector<double> with1, with2;
        std::size_t contents = 0;
        {
            ProjectEqMap install_guard(proj);
            ASSERT_TRUE(eq_memo().mapping);
            with1 = eq(t, proj, 3.5, std::nullopt, loading);
            contents = eq_memo().mapping->size();
            with2 = eq(t, proj, 3.5, std::nullopt, loading);
            EXPECT_EQ(eq_memo().mapping->size(), contents);  // every value came from the map
        }
        EXPECT_FALSE(eq_memo().mapping);
        EXPECT_GT(contents, 0u);
        for (std::size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(without_memo[i]), std::bit_cast<std::uint64_t>(with1[i])) << i;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(without_memo[i]), std::bit_cast<std::uint64_t>(with2[i])) << i;
        }
    }
}

// The sum of the rows above is made only for a row whose equivalent depth
// reads it: rows that continue the layer above (one model, layering within
// a model off) gather no F1 integral (the memo holds none), while a row
// searched below them gathers every row's.
TEST(EquivalentTops, IntegralsAreMadeOnlyForARowThatReadsThem) {
    const MatRef c = testkit::clay(30.0, 18.0), s = testkit::sand(32.0, 19.0);
    struct Case {
        const char* name;
        SoilLayers table;
        bool integrals;
    };
    const Case cases[] = {
        {"one clay in two rows", testkit::layers_from({{3.0, c}, {10.0, c}}), false},
        {"one clay in three rows", testkit::layers_from({{3.0, c}, {6.0, c}, {10.0, c}}), false},
        {"sand under two clay rows", testkit::layers_from({{3.0, c}, {6.0, c}, {15.0, s}}), true},
    };
    Project proj;
    proj.sections.push_back(Section{});
    proj.options.use_layering_same_type = false;
    // A content of its own: the project's map is no other test's.
    proj.pile_head_above_ground = 0.625;
    for (const Case& k : cases) {
        const std::vector<double> without_memo = eq(k.table, proj, 4.0);
        ProjectEqMap install_guard(proj);
        const std::size_t before = eq_memo().mapping->size();
        const std::vector<double> with_memo = eq(k.table, proj, 4.0);
        EXPECT_EQ(eq_memo().mapping->size() > before, k.integrals) << k.name;
        for (std::size_t i = 0; i < with_memo.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(without_memo[i]), std::bit_cast<std::uint64_t>(with_memo[i]))
                << k.name << " " << i;
    }
}

// Many rows of alternating laws: the one map of a run holds entries of two
// tables that differ in one deep row, each table's tops to the bit as
// without any memo, however the runs interleave.
TEST(EquivalentTops, TablesSharingAMapEachKeepTheirOwnTops) {
    for (const std::size_t n : {2u, 7u, 40u}) {
        std::vector<std::pair<double, MatRef>> rows, changed;
        for (std::size_t i = 0; i < n; ++i) {
            const double bottom = 0.5 * static_cast<double>(i + 1);
            rows.emplace_back(bottom, i % 3 == 0 ? testkit::sand(30.0 + static_cast<double>(i % 5))
                                      : i % 3 == 1 ? testkit::clay(20.0 + static_cast<double>(i)) : testkit::sand(36.0));
        }
        changed = rows;
        changed.back().second = testkit::clay(55.0);
        const SoilLayers a = testkit::layers_from(rows), b = testkit::layers_from(changed);
        Project proj;
        proj.sections.push_back(Section{});
        proj.pile_head_above_ground = 0.25 + static_cast<double>(n);  // a shared map of its own
        for (const char* loading : {"static", "cyclic"}) {
            const std::vector<double> plain_a = eq(a, proj, 1.2, std::nullopt, loading);
            const std::vector<double> plain_b = eq(b, proj, 1.2, std::nullopt, loading);
            ProjectEqMap install_guard(proj);
            for (const SoilLayers* t : {&a, &b, &a, &b}) {
                const std::vector<double> got = eq(*t, proj, 1.2, std::nullopt, loading);
                const std::vector<double>& want = t == &a ? plain_a : plain_b;
                ASSERT_EQ(got.size(), want.size());
                for (std::size_t i = 0; i < n; ++i)
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(want[i]))
                        << n << " rows, row " << i << " " << loading << (t == &a ? " a" : " b");
            }
        }
    }
}

TEST(EquivalentTops, ArrayAndPointSandEvaluationGiveTheSameTops) {
    const MatRef s1 = testkit::sand(30.0, 18.0), s2 = testkit::sand(37.0, 20.0), c1 = testkit::clay(20.0, 16.0),
                 c2 = mat("stiff_clay_nfw", Map{{"cu", Value(70.0)}}, 19.0, 20.5);
    const std::vector<SoilLayers> profile = {
        testkit::layers_from({{3.0, c1}, {15.0, s1}}),
        testkit::layers_from({{3.0, s1}, {15.0, c1}}),
        testkit::layers_from({{1.5, s2}, {4.0, c1}, {6.5, s1}, {9.0, c2}, {20.0, s2}}),
        testkit::layers_from({{2.0, c2}, {2.5, s1}, {8.0, s2}}),
    };
    for (const SoilLayers& t : profile)
        for (std::optional<double> wt : {std::optional<double>(), std::optional<double>(2.2)})
            for (const char* loading : {"static", "cyclic"}) {
                std::vector<double> vek, plain;
                {
                    settings::ScopedOverride<bool> on(EQ_SAND_VECTORIZED, true);
                    vek = eq(t, Project{}, wt, std::nullopt, loading);
                }
                {
                    settings::ScopedOverride<bool> off(EQ_SAND_VECTORIZED, false);
                    plain = eq(t, Project{}, wt, std::nullopt, loading);
                }
                ASSERT_EQ(vek.size(), plain.size());
                for (std::size_t i = 0; i < vek.size(); ++i)
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(vek[i]), std::bit_cast<std::uint64_t>(plain[i]))
                        << "row " << i << " " << loading;
            }
}

TEST(EquivalentTops, UsProjectTakesItsUnitsFromTheOptions) {
    // US units: in, lb/in³; the sand over clay profile of the SI test, scaled.
    const MatRef s = mat("sand_reese", Map{{"phi", Value(32.0)}}, 0.07, 0.075);
    const MatRef c = mat("soft_clay", Map{{"cu", Value(4.0)}}, 0.065, 0.07);
    const SoilLayers t = testkit::layers_from({{120.0, s}, {600.0, c}});
    Project proj;
    proj.options.units = "US";
    const testkit::PileWidth breadth{40.0};
    const std::vector<double> e = equivalent_top_depths(proj, t, std::nullopt, 0.0361, FnRef(breadth), "static");
    EXPECT_GT(e[1], 120.0);
    EXPECT_LT(e[1], 600.0);
}

TEST(EquivalentTops, ThreadsSharingTheProjectMapGetTheSameTops) {
    const SoilLayers t = testkit::layers_from({{2.0, testkit::sand(31.0)}, {5.0, testkit::clay(25.0)}, {9.0, testkit::sand(36.0)}});
    Project proj;
    proj.pile_head_above_ground = 0.123;  // a content of its own in the shared store
    const std::vector<double> expected = eq(t, proj, 3.5);
    std::vector<std::vector<double>> per_thread(4);
    std::vector<std::thread> th;
    for (auto& h : per_thread)
        th.emplace_back([&] {
            ProjectEqMap install_guard(proj);
            h = eq(t, proj, 3.5);
        });
    for (auto& x : th) x.join();
    for (const auto& h : per_thread) EXPECT_EQ(h, expected);
}

// The substitutes are cemented silts, whose curve the factory builds once the
// special soil models are in place.
#if __has_include("core/pycurves/silt_friction.h")
TEST(EquivalentTops, CalcareousRowsEnterThroughTheirSubstitutes) {
    const MatRef c = testkit::clay(30.0);
    // Calcareous sand above has no strength: no F1, the clay keeps its top.
    EXPECT_EQ(eq(testkit::layers_from({{2.0, mat("calcareous_sand", Map{{"qc", Value(5000.0)}})}, {6.0, c}}))[1], 2.0);
    // Calcareous rock above adds the F1 of a c-φ silt; below, it is searched
    // as that silt.
    const MatRef calcareous = mat("calcareous_rock", Map{{"qu", Value(300.0)}, {"phi_res", Value(30.0)}});
    const std::vector<double> top_end = eq(testkit::layers_from({{2.0, calcareous}, {6.0, c}}));
    EXPECT_GT(top_end[1], 2.0);
    const std::vector<double> bottom_end = eq(testkit::layers_from({{2.0, c}, {6.0, calcareous}}));
    EXPECT_NE(bottom_end[1], 2.0);
}
#endif

TEST(LayeringProxy, CalcareousMaterials) {
    const MatRef calcareous = mat("calcareous_rock",
                            Map{{"qu", Value(800.0)}, {"phi_res", Value(28.0)}, {"f_drop", Value(0.3)}}, 21.0, 22.0);
    const MatRef p = layering::detail::layering_proxy(calcareous);
    EXPECT_EQ(p->model_key, "silt_cemented");
    EXPECT_EQ(p->params, (Map{{"cu", Value(400.0)}, {"phi", Value(28.0)}, {"k", Value(0.0)}}));
    EXPECT_EQ(p->gamma_unsat, 21.0);
    EXPECT_EQ(calcareous->model_key, "calcareous_rock");  // never changed

    const MatRef vacant = layering::detail::layering_proxy(mat("calcareous_rock"));
    EXPECT_EQ(vacant->params, (Map{{"cu", Value(0.0)}, {"phi", Value(0.0)}, {"k", Value(0.0)}}));
    const MatRef unreadable_qu = mat("calcareous_rock", Map{{"qu", Value("keras")}});
    EXPECT_EQ(layering::detail::layering_proxy(unreadable_qu), unreadable_qu);

    const MatRef sand_layer = layering::detail::layering_proxy(mat("calcareous_sand", Map{{"qc", Value(9.0)}}));
    EXPECT_EQ(sand_layer->model_key, "silt_cemented");
    EXPECT_EQ(sand_layer->params, (Map{{"cu", Value(0.0)}, {"phi", Value(0.0)}, {"k", Value(0.0)}}));

    const MatRef c = testkit::clay(30.0);
    EXPECT_EQ(layering::detail::layering_proxy(c), c);
    EXPECT_EQ(layering::detail::layering_proxy(nullptr), nullptr);
    OVERRIDE_SWITCH(older, CALC_LAYERING_2026, false);
    EXPECT_EQ(layering::detail::layering_proxy(calcareous), calcareous);
}

TEST(ApplicationMask, StopsAtTheFirstElasticSubgrade) {
    const MatRef c = testkit::clay(30.0), e = mat("elastic_subgrade");
    const SoilLayers t({{0.0, 2.0, c}, {2.0, 3.0, nullptr}, {3.0, 5.0, e}, {5.0, 9.0, c}});
    EXPECT_EQ(detail::eq_depth_application_mask(t), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(detail::eq_depth_application_mask(t, false), (std::vector<bool>(4, false)));
    EXPECT_EQ(detail::eq_depth_application_mask(testkit::layers_from({{2.0, c}, {5.0, c}})), (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace kelvara::core::layering

namespace kelvara::core::layering {
namespace {

// The wedge's cohesion of the rows above, carried from row to row: each
// request is the sum over every row above made afresh, bit for bit, asked
// in order or not, with rows of no material, of no cohesion and overlapping.
TEST(CohesionAbove, CarriedSumIsTheWholeSumBitForBit) {
    const soil_profile::MatRef a = testkit::mat("stiff_clay_fw", {{"cu", Value(61.3)}});
    const soil_profile::MatRef b = testkit::mat("stiff_clay_fw", {{"cu", Value(17.9)}});
    const soil_profile::MatRef sand = testkit::mat("sand_reese", {{"phi", Value(33.0)}});
    std::vector<soil_profile::LayerRow> rows;
    for (int i = 0; i < 120; ++i)
        rows.push_back({0.173 * i, 0.173 * (i + 1), i % 5 == 0 ? nullptr : (i % 3 == 0 ? sand : (i % 2 ? a : b))});
    rows[60].z_bot = rows[63].z_bot;  // a row reaching over the next ones
    const SoilLayers t(rows);
    const auto whole = [&t](std::size_t i, double z) {
        double cu_a = 0.0;
        for (std::size_t j = 0; j < i; ++j) {
            const soil_profile::MatRef& mj = t[j].material;
            if (!mj) continue;
            const double s = std::max(std::min(t[j].z_bot, z) - t[j].z_top, 0.0);
            if (s > 0) cu_a = cu_a + float_blank_zero_or(mj->params, "cu", 0.0) * s;
        }
        return cu_a;
    };
    struct Ask {
        std::size_t row;
        double depth;
    };
    std::vector<Ask> in_order;
    for (std::size_t i = 1; i < t.size(); i += 1 + i % 3) in_order.push_back({i, t[i].z_top});
    std::vector<Ask> out_of_order = in_order;
    out_of_order.insert(out_of_order.begin() + 30, Ask{10, t[10].z_top});
    out_of_order.insert(out_of_order.begin() + 50, Ask{80, 2.0});
    for (const auto& asks : {in_order, out_of_order}) {
        detail::CohesionAbove carried(t);
        for (const Ask& k : asks) {
            const double got = carried.sum(k.row, k.depth);
            const double want = whole(k.row, k.depth);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
                << "row " << k.row << " at " << k.depth;
        }
    }
}

}  // namespace
}  // namespace kelvara::core::layering
