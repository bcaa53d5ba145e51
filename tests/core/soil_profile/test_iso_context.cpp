/*
 * Checks the context that iso_mat attaches to an ISO clay under the "_iso" key: strength at the
 * top, its gradient, the mean alpha, the gap choice and the sand-cover flag. iso_mat looks in a
 * memo kept by the layer table and returns a copy of the material that carries the context, while
 * iso_context computes the entries directly. Consecutive rows joined by the continuation mark act
 * as one file layer throughout. The gap estimate is a property of the whole profile, so it also
 * depends on the pile tip and the unit system.
 */
#include "core/soil_profile/iso_context.h"

#include <gtest/gtest.h>

#include "table_fixtures.h"

namespace kelvara::core::soil_profile {
namespace {

using testkit::continues;
using testkit::mat;
using testkit::layers_from;

// Uses one unit weight for both the dry and the saturated state, so the water level cannot change
// the stress through it.
MatRef iso(Map p, double g = 0.0) { return mat("iso_clay", std::move(p), g, g); }

// Leaves z at its default; the memo test sets it by hand to show that z is not part of the key.
IsoArgs args(std::size_t li, double b, std::optional<double> tip = std::nullopt, std::string units = "SI") {
    IsoArgs a;
    a.li = li;
    a.b = b;
    a.z_tip = tip;
    a.units = std::move(units);
    return a;
}

// The reference points into the material's own parameters, so the material must outlive it. A
// temporary from iso_mat lives to the end of the full expression, which is long enough for the
// checks below.
const Map& ktx(const MatRef& m) { return m->params.at("_iso").as_map(); }
double num(const MatRef& m, const char* k) { return ktx(m).at(k).to_double(); }

// A material that is not ISO clay comes back as the same pointer, null included, and the table
// must not create a memo for it.
TEST(IsoMat, OtherMaterialsPassThroughWithoutAMemo) {
    auto sand = mat("sand_reese");
    const SoilLayers t = layers_from({{5.0, sand}});
    EXPECT_EQ(iso_mat(sand, t, args(0, 0.5)), sand);
    EXPECT_EQ(iso_mat(nullptr, t, args(0, 0.5)), nullptr);
    auto missing_items = mat("");
    EXPECT_EQ(iso_mat(missing_items, t, args(0, 0.5)), missing_items);
    EXPECT_FALSE(t.has_iso_memo());
}

TEST(IsoMat, OneComputationPerKeyAndSeparateCopies) {
    auto m = iso({{"cu", 20}}, 8.0);
    const SoilLayers t = layers_from({{20.0, m}});
    MatRef a = iso_mat(m, t, args(0, 0.5));
    IsoArgs other_z = args(0, 0.5);
    other_z.z = 7.0;
    // A different z hits the same memo entry, so the size stays 1. The two results are still
    // separate materials with separate but equal context maps, so editing one cannot alter the
    // other or the memo.
    MatRef b = iso_mat(m, t, other_z);
    ASSERT_TRUE(t.has_iso_memo());
    EXPECT_EQ(t.iso_memo()->size(), 1u);
    EXPECT_NE(a, b);
    EXPECT_EQ(ktx(a), ktx(b));
    EXPECT_NE(&ktx(a), &ktx(b));
    // The input material stays unchanged; the context is added to the returned copy.
    EXPECT_FALSE(m->params.contains("_iso"));
    EXPECT_EQ(a->params.at("cu"), Value(20));
    iso_mat(m, t, args(0, 0.6));
    EXPECT_EQ(t.iso_memo()->size(), 2u);
    // A changed parameter is another key; an existing "_iso" is not part of it.
    iso_mat(iso({{"cu", 21}}, 8.0), t, args(0, 0.5));
    EXPECT_EQ(t.iso_memo()->size(), 3u);
    // The material a already carries "_iso" from the first call. If that entry counted in the key,
    // passing a result back in would add a fourth entry.
    iso_mat(a, t, args(0, 0.5));
    EXPECT_EQ(t.iso_memo()->size(), 3u);
    // Parameters that are lists count in the key too, so a hit never hands
    // one material the context of another.
    auto estimated = iso({{"cu", 20}, {"gapping", List{}}}, 8.0);
    auto filled_params = iso({{"cu", 20}, {"gapping", List{"x"}}}, 8.0);
    // With cu = 14 the profile estimate is "no gap". The empty list defers to that estimate and
    // the filled one counts as a gap choice, so a key that ignored lists would return false for
    // both.
    const SoilLayers t14 = layers_from({{20.0, iso({{"cu", 14}})}});
    EXPECT_EQ(ktx(iso_mat(estimated, t14, args(0, 0.5))).at("gap"), Value(false));
    EXPECT_EQ(ktx(iso_mat(filled_params, t14, args(0, 0.5))).at("gap"), Value(true));
    // A plain table takes no memo and still answers.
    const SoilLayers p = SoilLayers::ordinary(t.rows);
    EXPECT_EQ(ktx(iso_mat(m, p, args(0, 0.5))), ktx(a));
    // The overload with separate arguments must give the same context as the one taking the
    // argument record.
    EXPECT_EQ(ktx(iso_mat(m, p, 0, 3.0, 0.5, std::nullopt, 9.81, "SI", std::nullopt)), ktx(a));
}

TEST(IsoContext, EntriesInOrder) {
    auto m = iso({{"cu", 20}}, 8.0);
    const Map k = iso_context(layers_from({{20.0, m}}), args(0, 0.5), *m);
    // The order of the keys is checked too, not just their presence.
    EXPECT_EQ(k.keys(), (std::vector<std::string>{"alpha_ave", "su0", "su1", "gap", "te_ratio", "pasir_di_atas",
                                                  "lapisan", "titik_alpha"}));
    EXPECT_EQ(k.at("lapisan"), Value(List{0.0, 20.0}));
}

// Null and "auto" defer to the profile estimate, and unknown text counts as a gap. The strength of
// 14 makes the estimate false, so a true result must come from the parameter itself. The last
// check omits the parameter and uses 20, where the estimate is true.
TEST(IsoContext, GappingChoice) {
    struct Scenario {
        Value gapping;
        bool gap;
    };
    // The profile's own estimate is "no gap" (14 kPa).
    const Scenario cases[] = {{"gap", true}, {"no_gap", false}, {"auto", false}, {"", false},
                           {Value(), false}, {"other", true}};
    for (const auto& k : cases) {
        auto m = iso({{"cu", 14}, {"gapping", k.gapping}});
        EXPECT_EQ(ktx(iso_mat(m, layers_from({{20.0, m}}), args(0, 0.5))).at("gap"), Value(k.gap));
    }
    auto m = iso({{"cu", 20}});
    EXPECT_EQ(ktx(iso_mat(m, layers_from({{20.0, m}}), args(0, 0.5))).at("gap"), Value(true));
}

// A te_ratio of 0 means the default 0.9, so the tc strength becomes 27 / 0.9 = 30. For uc, 30
// comes out as 20 and not as 30 / 1.2 = 25, so it does not follow the tc rule. An unknown test
// type leaves cu as entered.
TEST(IsoContext, TeRatioAndTestType) {
    auto m0 = iso({{"cu", 27}, {"test_type", "tc"}, {"te_ratio", 0}});
    auto m1 = iso({{"cu", 30}, {"test_type", "uc"}, {"te_ratio", 1.2}});
    auto m2 = iso({{"cu", 30}, {"test_type", "xx"}});
    EXPECT_EQ(num(iso_mat(m0, layers_from({{20.0, m0}}), args(0, 0.5)), "su0"), 30.0);
    EXPECT_EQ(num(iso_mat(m0, layers_from({{20.0, m0}}), args(0, 0.5)), "te_ratio"), 0.9);
    EXPECT_EQ(num(iso_mat(m1, layers_from({{20.0, m1}}), args(0, 0.5)), "su0"), 20.0);
    EXPECT_EQ(num(iso_mat(m1, layers_from({{20.0, m1}}), args(0, 0.5)), "te_ratio"), 1.2);
    EXPECT_EQ(num(iso_mat(m2, layers_from({{20.0, m2}}), args(0, 0.5)), "su0"), 30.0);
    EXPECT_EQ(num(iso_mat(m2, layers_from({{20.0, m2}}), args(0, 0.5)), "te_ratio"), 0.9);
}

TEST(IsoContext, StrengthAtTheTopAndGradient) {
    auto c0 = iso({{"cu", 100}});
    const SoilLayers t =
        layers_from({{2.0, mat("sand_reese")}, {3.0, c0}, {4.0, continues(c0, {{"cu", 115}})}, {5.0, continues(c0, {{"cu", 130}})}});
    // Row 2 is the middle of three joined rows, yet the result describes the whole file layer from
    // 2 to 5: the strength starts at 100, not at the row's own 115.
    const Map k = iso_context(t, args(2, 0.5), *t[2].material);
    // The bottom strength is read slightly inside the layer, at 5 - 5e-09, so the gradient is a
    // hair under (130 - 100) / 3 = 10. The expected value repeats the same steps because the
    // comparison is exact.
    const double zz = 5.0 - 1e-09 * 5.0;
    const double su_bot = 100 + (130 - 100) * ((zz - 2.0) / (5.0 - 2.0));
    EXPECT_EQ(k.at("su0").to_double(), 100.0);
    EXPECT_EQ(k.at("su1").to_double(), (su_bot - 100.0) / (5.0 - 2.0));
    EXPECT_EQ(k.at("lapisan"), Value(List{2.0, 5.0}));

    const SoilLayers one_clay_run = layers_from({{2.0, mat("sand_reese")}, {5.0, c0}});
    EXPECT_EQ(iso_context(one_clay_run, args(1, 0.5), *c0).at("su1").to_double(), 0.0);
    // With top and bottom both at 2 the thickness is 0, and the gradient must be 0 instead of the
    // result of a division by zero.
    SoilLayers zero_case({{0.0, 2.0, mat("sand_reese")}, {2.0, 2.0, c0}});
    EXPECT_EQ(iso_context(zero_case, args(1, 0.5), *c0).at("su1").to_double(), 0.0);
}

// The three depths are the layer top, the midpoint and an end depth. Without a tip the end is 20 *
// b, limited to the layer bottom: b = 0.5 gives 10 and a midpoint of 7, while b = 2 would give 40
// and stops at 20. For b = 0.1 the end, 2, lies above the top and is still used. A given tip
// replaces the end depth.
TEST(IsoContext, AlphaDepths) {
    auto m = iso({{"cu", 20}}, 8.0);
    const SoilLayers t = layers_from({{4.0, mat("sand_reese", {}, 8.0, 8.0)}, {20.0, m}});
    auto alpha_points = [&](double b, std::optional<double> tip) { return iso_context(t, args(1, b, tip), *m).at("titik_alpha"); };
    EXPECT_EQ(alpha_points(0.5, std::nullopt), Value(List{4.0, 7.0, 10.0}));
    EXPECT_EQ(alpha_points(0.1, std::nullopt), Value(List{4.0, 3.0, 2.0}));
    EXPECT_EQ(alpha_points(0.5, 6.0), Value(List{4.0, 5.0, 6.0}));
    EXPECT_EQ(alpha_points(2.0, std::nullopt), Value(List{4.0, 12.0, 20.0}));
    const SoilLayers single_layer = layers_from({{20.0, m}});
    // A layer starting at the surface uses 0.001 m instead of 0, where the overburden stress would
    // vanish. In US units that is 0.001 / 0.0254 = 0.03937 inches.
    EXPECT_EQ(iso_context(single_layer, args(0, 0.5), *m).at("titik_alpha")[0], Value(0.001));
    EXPECT_EQ(iso_context(single_layer, args(0, 0.5, std::nullopt, "US"), *m).at("titik_alpha")[0],
              Value(0.03937007874015748));
}

TEST(IsoContext, AlphaFollowsTheStrengthRatio) {
    // Sand 0-4 with unit weight 10 (σ'v = 40 at 4) over ISO clay; the tip at 4
    // puts all three α depths on the clay's top.
    struct Scenario {
        double cu;
        double gamma;
        double alpha;
    };
    // With r = cu / 40, alpha is 0.5 / r^0.5 up to r = 1 and 0.5 / r^0.25 above it: 40 gives 0.5,
    // 640 gives r = 16 and 0.25, and 10 gives r = 0.25 and 1.0. For 5 the formula would give 1.41,
    // so the cap of 1 applies. Zero strength gives 1 and zero stress gives 0.
    const Scenario cases[] = {{40, 10, 0.5}, {640, 10, 0.25}, {10, 10, 1.0}, {5, 10, 1.0}, {0, 10, 1.0}, {40, 0, 0.0}};
    for (const auto& k : cases) {
        auto m = iso({{"cu", k.cu}});
        const SoilLayers t = layers_from({{4.0, mat("sand_reese", {}, k.gamma, k.gamma)}, {20.0, m}});
        EXPECT_EQ(num(iso_mat(m, t, args(1, 0.5, 4.0)), "alpha_ave"), k.alpha) << k.cu << " " << k.gamma;
    }
}

// The sand must be thicker than the width b = 1.0; an equal thickness is not enough. Small-strain
// sand does not count as sand here.
TEST(IsoContext, SandOnTop) {
    auto m = iso({{"cu", 20}});
    struct Scenario {
        MatRef top;
        double layer_thickness;
        bool ya;
    };
    const Scenario cases[] = {{mat("sand_reese"), 3.0, true},        {mat("sand_reese"), 1.0, false},
                           {mat("sand_reese"), 0.8, false},       {mat("api_sand"), 3.0, true},
                           {mat("small_strain_sand"), 3.0, false}, {nullptr, 3.0, false}};
    for (const auto& k : cases) {
        const SoilLayers t = layers_from({{k.layer_thickness, k.top}, {10.0, m}});
        EXPECT_EQ(iso_context(t, args(1, 1.0), *m).at("pasir_di_atas"), Value(k.ya)) << k.layer_thickness;
    }
    EXPECT_EQ(iso_context(layers_from({{10.0, m}}), args(0, 1.0), *m).at("pasir_di_atas"), Value(false));
    // The first file layer is the whole run of sand rows.
    auto s = mat("sand_reese");
    // Neither 0.6 row is thicker than 1.0, but joined they reach 1.2.
    const SoilLayers run = layers_from({{0.6, s}, {1.2, continues(s, {})}, {10.0, m}});
    EXPECT_EQ(iso_context(run, args(2, 1.0), *m).at("pasir_di_atas"), Value(true));
}

TEST(GapEstimate, WholeProfile) {
    auto iso20 = iso({{"cu", 20}});
    auto sand = mat("sand_reese");
    struct Scenario {
        SoilLayers t;
        std::optional<double> tip;
        bool ya;
    };
    auto split = iso({{"cu", 20}});
    // The strength limit is 15 kPa, inclusive, and the clay must start at the surface. Without a
    // tip it must reach past 10 m: 12 m passes and 10 m fails. With a tip it must reach below the
    // tip, so 8 m passes for a tip at 5. A tip of 0 gives the same answer as none. In the split
    // layer, strength falls from 20 at the top to 12 at 8 m: 20 - 8 * 5 / 8 = 15 passes at 5 m,
    // while 14 at 6 m fails.
    const Scenario cases[] = {
        {layers_from({{20.0, iso20}}), std::nullopt, true},
        {layers_from({{20.0, iso({{"cu", 14}})}}), std::nullopt, false},
        {layers_from({{20.0, iso({{"cu", 20}, {"test_type", "spt"}})}}), std::nullopt, false},
        {layers_from({{2.0, sand}, {20.0, iso20}}), std::nullopt, false},
        {layers_from({{4.0, iso20}, {12.0, iso({{"cu", 30}})}, {30.0, sand}}), std::nullopt, true},
        {layers_from({{8.0, iso20}, {20.0, sand}}), 5.0, true},
        {layers_from({{4.0, split}, {8.0, continues(split, {{"cu", 12}})}, {20.0, sand}}), 5.0, true},
        {layers_from({{4.0, split}, {8.0, continues(split, {{"cu", 12}})}, {20.0, sand}}), 6.0, false},
        {layers_from({{20.0, iso({{"cu", 15}})}}), std::nullopt, true},
        {layers_from({{10.0, iso20}, {20.0, sand}}), std::nullopt, false},
        {layers_from({{5.0, iso20}, {20.0, sand}}), 5.0, false},
        {SoilLayers(), std::nullopt, true},
        {layers_from({{8.0, iso20}, {20.0, sand}}), 0.0, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(soil_profile::detail::iso_estimated_gap(cases[i].t, "SI", cases[i].tip), cases[i].ya) << i;

    // The same limits in US units. The first two strengths lie on either side of 15 kPa in psi and
    // differ in the last digits alone. For depth, 400 inches is 10.16 m and passes, while 390
    // inches is 9.906 m and fails.
    EXPECT_TRUE(soil_profile::detail::iso_estimated_gap(layers_from({{800.0, iso({{"cu", 2.175584144342756}})}}), "US", std::nullopt));
    EXPECT_FALSE(soil_profile::detail::iso_estimated_gap(layers_from({{800.0, iso({{"cu", 2.17558414434275}})}}), "US", std::nullopt));
    EXPECT_TRUE(soil_profile::detail::iso_estimated_gap(layers_from({{400.0, iso({{"cu", 3}})}, {900.0, sand}}), "US", std::nullopt));
    EXPECT_FALSE(soil_profile::detail::iso_estimated_gap(layers_from({{390.0, iso({{"cu", 3}})}, {900.0, sand}}), "US", std::nullopt));
}

TEST(IsoContext, OneTableKeepsAGapEstimateForEachTipAndUnitSystem) {
    // The table keeps its estimate; asked under another tip or unit system
    // it is the estimate of that tip or system, whatever was asked before.
    auto iso20 = iso({{"cu", 20}, {"gapping", "auto"}});
    const SoilLayers t = layers_from({{8.0, iso20}, {20.0, mat("sand_reese")}});
    struct Ask {
        std::optional<double> tip;
        std::string units;
    };
    // Tips and units are mixed and repeated on purpose, so an estimate kept from an earlier
    // question would show up as a wrong answer to a later one.
    const Ask asks[] = {{std::nullopt, "SI"}, {5.0, "SI"}, {std::nullopt, "SI"}, {0.0, "SI"},
                        {5.0, "SI"},         {5.0, "US"}, {std::nullopt, "US"}};
    for (const Ask& a : asks) {
        const bool expected = soil_profile::detail::iso_estimated_gap(t, a.units, a.tip);
        // The expected value is computed directly from the profile, without going through iso_mat.
        // In the failure text, -1 stands for no tip.
        EXPECT_EQ(ktx(iso_mat(iso20, t, args(0, 0.5, a.tip, a.units))).at("gap"), Value(expected))
            << a.units << " " << (a.tip ? *a.tip : -1.0);
    }
    // Guards the test itself: if both tips had the same estimate, the loop could not reveal a
    // mix-up between them.
    EXPECT_NE(soil_profile::detail::iso_estimated_gap(t, "SI", 5.0),
              soil_profile::detail::iso_estimated_gap(t, "SI", std::nullopt));
}

}  // namespace
}  // namespace kelvara::core::soil_profile
