/*
 * Checks the clay curve from its parts up to the factory. The column lookup gives normalised
 * deflections for an OCR, and the bearing factor comes from depth, strength, stress and a layer
 * context. The builder turns both into twelve (y, p) points, which cyclic loading then modifies
 * and the multipliers scale on evaluation. Many expected values are recomputed with the same
 * helpers and compared exactly, so the grouping of the arithmetic matters.
 */
#include "core/pycurves/iso_clay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "clay_test_util.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/soil_models/curve_factory.h"
#include "special_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

using clay_test::keys_of;
using clay_test::code_of;
using special_test::expect_continuous_at;
using Keys = std::vector<std::string>;

constexpr double kInf = std::numeric_limits<double>::infinity();

double iso_clay_real(const Map& m, std::string_view key) { return m.at(key).to_double(); }

PyGeom iso_clay_node(double b, double z, double sv = 0.0) {
    return PyGeom{.b = b, .x_act = z, .x_eq = z, .sigma_v_eff = sv, .gamma_eff_avg = 8.0};
}

// A complete context: α, su0, su1, gap, TE/DSS and D.
Map ctx(double alpha, double su0, double su1, bool gap, double D = 1.0) {
    // The TE/DSS ratio is fixed at 0.9, the value the builder also uses when no context is given.
    return Map{{"alpha_ave", alpha}, {"su0", su0}, {"su1", su1}, {"gap", gap}, {"te_ratio", 0.9}, {"D", D}};
}

// The curve's points as (y, p) pairs.
std::vector<std::pair<double, double>> points_of(const PyCurve& c) {
    std::vector<std::pair<double, double>> out;
    for (const Value& v : c.info.at("titik").as_list()) out.emplace_back(v[0].as_real(), v[1].as_real());
    return out;
}

TEST(IsoColumn, OcrInterpolatesBetweenColumns) {
    // OCR is held to the range 2 to 10: 1 reads the column for 2, and 50 below reads the column
    // for 10.
    EXPECT_EQ(detail::iso_column(true, 1.0), ISO_YD(true, 2.0));
    EXPECT_EQ(detail::iso_column(false, 2.0), ISO_YD(false, 2.0));
    EXPECT_EQ(detail::iso_column(true, 4.0), ISO_YD(true, 4.0));
    EXPECT_EQ(detail::iso_column(false, 50.0), ISO_YD(false, 10.0));
    // OCR 3 falls between the columns for 2 and 4, and 7 between those for 4 and 10; index 11 is
    // the last point.
    EXPECT_EQ(detail::iso_column(true, 3.0)[11], 0.275);
    EXPECT_EQ(detail::iso_column(true, 7.0)[11], 0.35);
    EXPECT_EQ(detail::iso_column(false, 3.0)[0], 0.0);
}

TEST(IsoNp, GapAndAnisotropyAtTheSurface) {
    auto [Np, info] = detail::iso_np(0.0, 50.0, 0.0, ctx(0.0, 50.0, 0.0, true));
    EXPECT_EQ(keys_of(info), (Keys{"alpha_ave", "Npd", "gap", "d", "Np0", "Cw", "Ncor", "TE_ratio", "Np"}));
    EXPECT_EQ(iso_clay_real(info, "Npd"), 9.0);
    EXPECT_EQ(iso_clay_real(info, "d"), 14.5);
    // At the surface with α = 0 this is 11 - 8.78 = 2.22; the exact digits pin the order of the
    // subtraction.
    EXPECT_EQ(iso_clay_real(info, "Np0"), 2.2200000000000006);
    EXPECT_EQ(iso_clay_real(info, "Cw"), 0.9);
    // With a gap and no stress, the factor is Cw·Np0 = 0.9·2.22 = 1.998.
    EXPECT_NEAR(Np, 1.998, 1e-15);
    EXPECT_EQ(iso_clay_real(info, "Ncor"), Np);
    EXPECT_EQ(iso_clay_real(info, "TE_ratio"), 0.9);

    auto [Np_ng, info_ng] = detail::iso_np(0.0, 50.0, 0.0, ctx(0.0, 50.0, 0.0, false));
    // Without a gap Np0 counts twice, 2·2.22 = 4.44, and no correction entries are written.
    EXPECT_NEAR(Np_ng, 4.44, 1e-15);
    EXPECT_EQ(keys_of(info_ng), (Keys{"alpha_ave", "Npd", "gap", "d", "Np0", "Np"}));
}

TEST(IsoNp, DeepFactorAndDecayDepth) {
    // α = 0, d = 14.5: Np0 reaches 9 from z/(d·D) ≈ 0.5076 on.
    EXPECT_LT(iso_clay_real(detail::iso_np(7.3, 50.0, 0.0, ctx(0.0, 50.0, 0.0, false)).second, "Np0"), 9.0);
    // The two depths bracket the limit: 7.3/14.5 = 0.503 is just short of it and 7.4/14.5 = 0.510
    // just past, where Np0 is held at Npd.
    EXPECT_EQ(iso_clay_real(detail::iso_np(7.4, 50.0, 0.0, ctx(0.0, 50.0, 0.0, false)).second, "Np0"), 9.0);
    // α raises the deep factor from 9 to 10.5 at 0.5, and doubling Np0 cannot exceed it.
    EXPECT_EQ(detail::iso_np(20.0, 50.0, 0.0, ctx(0.5, 50.0, 0.0, false)).first, 10.5);

    struct Case {
        double su0, su1, d;
    };
    // With D = 1, d depends on su0/su1: a ratio of 1 gives 16.8, 0.1 gives 19.1 and 10 gives 14.5.
    // That is also the floor, since 80/5 = 16 stays there, and the value used when strength does
    // not increase with depth.
    const Case cases[] = {{50.0, 0.0, 14.5}, {50.0, -1.0, 14.5}, {5.0, 5.0, 16.8},
                          {50.0, 5.0, 14.5}, {80.0, 5.0, 14.5}, {0.5, 5.0, 19.1}};
    for (const Case& c : cases)
        EXPECT_EQ(iso_clay_real(detail::iso_np(2.0, 50.0, 0.0, ctx(0.0, c.su0, c.su1, false)).second, "d"), c.d) << c.su0 << " " << c.su1;
    // No strength at the top of a layer that gains strength: no decay.
    for (double z : {0.0, 3.0, 40.0}) {
        const Map info = detail::iso_np(z, 50.0, 0.0, ctx(0.4, 0.0, 5.0, false)).second;
        // An infinite d makes z/(d·D) zero at every depth, so Np0 keeps its surface value, 11.4 -
        // 8.78 = 2.62.
        EXPECT_EQ(iso_clay_real(info, "d"), kInf);
        EXPECT_EQ(iso_clay_real(info, "Np0"), (11.0 + 0.4) - 8.78);
    }
}

TEST(IsoNp, SandAboveAndFullGapFactor) {
    Map sand_layer = ctx(0.5, 50.0, 0.0, true);
    // This flag gives the full deep factor even at z = 0, and the decay entries are left out of
    // the info.
    sand_layer.set("pasir_di_atas", true);
    for (double z : {0.0, 5.0}) {
        auto [Np, info] = detail::iso_np(z, 50.0, 10.0, sand_layer);
        EXPECT_EQ(Np, 10.5);
        EXPECT_EQ(keys_of(info), (Keys{"alpha_ave", "Npd", "gap", "Np"}));
    }
    // With a gap, t + Np0 at or above Npd takes Npd and no correction.
    auto [Np, info] = detail::iso_np(3.0, 10.0, 100.0, ctx(0.0, 10.0, 0.0, true));
    EXPECT_EQ(Np, 9.0);
    EXPECT_FALSE(info.contains("Cw"));
    EXPECT_FALSE(info.contains("Ncor"));
    EXPECT_FALSE(info.contains("TE_ratio"));
}

TEST(IsoClay, NoStrengthIsTheZeroCurve) {
    // A missing, none, zero or negative strength ends in the same zero curve, with su_dss as its
    // only info entry.
    for (const Map& p : {Map{}, Map{{"cu", 0.0}}, Map{{"cu", ""}}, Map{{"cu", Value()}}, Map{{"cu", -5.0}}}) {
        const PyCurve c = iso_clay(iso_clay_node(1.0, 2.0), p);
        EXPECT_EQ(code_of(c.p_of_y), "nol");
        EXPECT_EQ(c.es_initial, 0.0);
        EXPECT_EQ(c.pu, 0.0);
        EXPECT_EQ(keys_of(c.info), Keys{"su_dss"});
        EXPECT_EQ(iso_clay_real(c.info, "su_dss"), 0.0);
        EXPECT_EQ(c.p(0.3), 0.0);
    }
}

TEST(IsoClay, TestTypeFactors) {
    struct Case {
        Value test_type;
        double su;
    };
    // Triaxial compression divides by 0.9 and extension by 1.07: 90/0.9 = 100 and 90/1.07 = 84.11.
    // Other types leave the strength as entered, and the match is case-sensitive, so "TC" is one
    // of them.
    const Case cases[] = {{"tc", 100.0}, {"te", 84.11214953271028}, {"dss", 90.0}, {"TC", 90.0},
                          {"vane", 90.0}, {Value(), 90.0},           {"", 90.0}};
    for (const Case& c : cases) {
        Map p{{"cu", 90.0}};
        // A none entry is left out of the map, so that row tests the absent key.
        if (!c.test_type.is_none()) p.set("test_type", c.test_type);
        EXPECT_EQ(iso_clay_real(iso_clay(iso_clay_node(1.0, 2.0), p).info, "su_dss"), c.su);
    }
}

TEST(IsoClay, PlasticityClass) {
    struct Case {
        Map extra;
        bool is_high;
    };
    // A numeric PI wins over the class, and the limit is strict: 30 is low, 31 is high. The class
    // counts only without a number and must match "gt30" exactly; otherwise the low column
    // applies.
    const Case cases[] = {{Map{{"PI", 30.0}, {"pi_class", "gt30"}}, false},
                          {Map{{"PI", 31.0}, {"pi_class", "le30"}}, true},
                          {Map{{"PI", ""}, {"pi_class", "gt30"}}, false},
                          {Map{{"pi_class", "gt30"}}, true},
                          {Map{{"pi_class", "GT30"}}, false},
                          {Map{}, false}};
    for (const Case& c : cases) {
        Map p{{"cu", 50.0}, {"OCR", 4.0}};
        for (const auto& [k, v] : c.extra) p.set(k, v);
        const PyCurve cv = iso_clay(iso_clay_node(2.0, 5.0), p);
        EXPECT_EQ(cv.info.at("PI_tinggi").as_bool(), c.is_high);
        // Width 2 doubles the normalised deflection, so the last point shows which column was
        // read.
        EXPECT_EQ(points_of(cv).back().first, ISO_YD(c.is_high, 4.0).back() * 2.0);
    }
}

TEST(IsoClay, StaticCurveWithoutContext) {
    // No "_iso": α 0, su0 the node's su, su1 0, a gap and TE/DSS 0.9; the
    // registry's gapping and TE/DSS fields do not reach the curve.
    const Map p{{"cu", 40.0}, {"OCR", 3.0}, {"gapping", "no_gap"}, {"te_ratio", 1.5}};
    const PyGeom g = iso_clay_node(0.8, 1.5, 12.0);
    const PyCurve c = iso_clay(g, p);
    // The expected factor uses the default context with the node's width 0.8 as D.
    const auto [Np, np_info] = detail::iso_np(1.5, 40.0, 12.0, ctx(0.0, 40.0, 0.0, true, 0.8));
    EXPECT_EQ(iso_clay_real(c.info, "Np"), Np);
    EXPECT_EQ(keys_of(c.info), (Keys{"alpha_ave", "Npd", "gap", "d", "Np0", "Cw", "Ncor", "TE_ratio", "Np", "su_dss",
                                     "pu_flat", "OCR", "PI_tinggi", "titik"}));
    // The grouping is part of the check: another order of the products could differ in the last
    // bit from the stored value.
    const double pu = (Np * 40.0) * 0.8;
    EXPECT_EQ(iso_clay_real(c.info, "pu_flat"), pu);
    EXPECT_EQ(c.pu, pu);
    EXPECT_EQ(iso_clay_real(c.info, "OCR"), 3.0);
    const auto pts = points_of(c);
    const auto yd = detail::iso_column(false, 3.0);
    ASSERT_EQ(pts.size(), 12u);
    for (int i = 0; i < ISO_N; ++i) {
        EXPECT_EQ(pts[i].first, yd[i] * 0.8);
        EXPECT_EQ(pts[i].second, ISO_PPU[i] * pu);
        // Point 0 is the origin, so the checks at a point start from the first positive
        // deflection.
        if (i > 0) {
            EXPECT_NEAR(c.p(pts[i].first), pts[i].second, 1e-12 * pu) << i;
            expect_continuous_at(*c.p_of_y, pts[i].first, "point");
        }
    }
    // The initial modulus is the slope of the first segment, from the origin to point 1.
    EXPECT_EQ(c.es_initial, pts[1].second / pts[1].first);
    EXPECT_EQ(c.p(0.0), 0.0);
    EXPECT_EQ(c.p(pts.back().first), pu);
    // Past the last point the curve stays flat at the ultimate.
    EXPECT_EQ(c.p(10.0), pu);
    EXPECT_EQ(c.p(-0.01), c.p(0.01));
    EXPECT_FALSE(c.p_of_y->tag());
    EXPECT_FALSE(c.info.contains("grid_cetak"));
}

TEST(IsoClay, TheLayerContextIsCopiedNotChanged) {
    // D = 99 is deliberately far from the node's 1.2, so a builder that read the context's width
    // would give another factor.
    Map layer = ctx(0.6, 20.0, 4.0, false, 99.0);
    layer.set("lapisan", List{0.0, 10.0});
    const Map p{{"cu", 30.0}, {"_iso", layer}};
    // This copy is taken before the call, so a change to the caller's map would show in the
    // comparison.
    const Map before = p;
    const PyCurve c = iso_clay(iso_clay_node(1.2, 3.0, 24.0), p);
    EXPECT_TRUE(p == before);
    // D is the builder's own width, not the context's.
    EXPECT_EQ(iso_clay_real(c.info, "Np"), detail::iso_np(3.0, 30.0, 24.0, ctx(0.6, 20.0, 4.0, false, 1.2)).first);
    EXPECT_EQ(iso_clay_real(c.info, "alpha_ave"), 0.6);
    EXPECT_FALSE(c.info.at("gap").as_bool());
}

TEST(IsoClay, CyclicModificationAtTheSurfaceAndBelowTheRotationDepth) {
    PyGeom g = iso_clay_node(1.0, 0.0);
    g.loading = Loading::Cyclic;
    const Map p{{"cu", 40.0}};
    const PyCurve stat = iso_clay(iso_clay_node(1.0, 0.0), p);
    const PyCurve c = iso_clay(g, p);
    const double pu = iso_clay_real(c.info, "pu_flat");
    // Without entries of their own, the rotation depth is 15 and the design is "gom".
    EXPECT_EQ(iso_clay_real(c.info, "z_rot"), 15.0);
    EXPECT_EQ(c.info.at("design").as_text(), "gom");
    const Keys k = keys_of(c.info);
    // The cyclic entries come after the bearing factor entries and before the strength.
    EXPECT_EQ(Keys(k.end() - 7, k.end()), (Keys{"z_rot", "design", "su_dss", "pu_flat", "OCR", "PI_tinggi", "titik"}));
    const auto pts = points_of(c), pts_s = points_of(stat);
    EXPECT_EQ(pts[0], std::make_pair(0.0, 0.0));
    // Cyclic loading scales reaction and deflection by separate factors, so the last point moves
    // up by about 2 percent and in by about 25 percent.
    EXPECT_EQ(pts[11].second, pts_s[11].second * 1.0193573845184518);
    EXPECT_EQ(pts[11].first, pts_s[11].first * 0.7493573845184518);
    // The ultimate is the modified last point, while pu_flat keeps the value before modification.
    EXPECT_EQ(c.pu, pts[11].second);
    EXPECT_EQ(round_half_even(c.pu / pu, 4), 1.0194);
    EXPECT_EQ(c.p(1.0), c.pu);

    // At and below the rotation depth point 12 has h_f = 0 and Neq = 2^g.
    for (const char* design : {"gom", "ns_soft", "ns_stiff", "unknown"}) {
        // Depth 20 against a rotation depth of 10 puts the node below rotation.
        PyGeom gd = iso_clay_node(1.0, 20.0);
        gd.loading = Loading::Cyclic;
        const PyCurve d = iso_clay(gd, Map{{"cu", 40.0}, {"design", design}, {"z_rot", 10.0}});
        const PyCurve ds = iso_clay(iso_clay_node(1.0, 20.0), Map{{"cu", 40.0}});
        // The first row is the fallback, so "unknown" is expected to use its coefficients.
        IsoCyclic row = ISO_CYCLIC[0].second;
        for (const auto& [key, r] : ISO_CYCLIC)
            if (key == design) row = r;
        // The equivalent number of cycles is held between 1 and 25 before the logarithm, so L is
        // never negative.
        const double L = std::log(std::min(25.0, std::max(1.0, std::pow(2.0, row.g))));
        EXPECT_EQ(points_of(d)[11].second, points_of(ds)[11].second * (row.a_p - row.b_p * L)) << design;
        EXPECT_EQ(points_of(d)[0], std::make_pair(0.0, 0.0));
        // The info reports the design as entered, even when no row matches it.
        EXPECT_EQ(d.info.at("design").as_text(), design);
        EXPECT_EQ(iso_clay_real(d.info, "z_rot"), 10.0);
        for (const auto& [y, pv] : points_of(d))
            if (y > 0) expect_continuous_at(*d.p_of_y, y, design);
    }
}

TEST(IsoClay, MultipliersActInsideTheCurve) {
    const Map p{{"cu", 60.0}, {"pi_class", "gt30"}};
    const PyCurve c = iso_clay(iso_clay_node(1.0, 4.0, 30.0), p);
    PyGeom g = iso_clay_node(1.0, 4.0, 30.0);
    g.p_mult = 0.5;
    g.y_mult = 2.0;
    const PyCurve m = iso_clay(g, p);
    // The reaction halves and the deflection doubles, so the slope falls by 0.5/2 = 1/4. Powers of
    // two keep these comparisons exact.
    EXPECT_EQ(m.es_initial, c.es_initial / 4.0);
    EXPECT_EQ(m.pu, c.pu / 2.0);
    for (double y : {0.001, 0.01, 0.05, 0.2, 1.0}) EXPECT_EQ(m.p(y), 0.5 * c.p(y / 2.0)) << y;
    // The info, points included, describes the curve before the multipliers.
    EXPECT_TRUE(m.info == c.info);
}

TEST(IsoClay, FactoryPassesTheWholeMap) {
    // The context under "_iso" must reach the builder too; without it the factor would come from
    // the defaults.
    const Map p{{"cu", 45.0}, {"test_type", "uu"}, {"OCR", 6.0}, {"_iso", ctx(0.3, 30.0, 2.0, true)}};
    const PyGeom g = iso_clay_node(0.9, 6.0, 40.0);
    const PyCurve f = build_curve("iso_clay", p, g);
    const PyCurve d = iso_clay(g, p);
    EXPECT_TRUE(f.info == d.info);
    EXPECT_EQ(f.pu, d.pu);
    EXPECT_EQ(f.es_initial, d.es_initial);
    try {
        // A strength that is not a number is an error, unlike a missing one, which gives the zero
        // curve.
        build_curve("iso_clay", Map{{"cu", "stiff"}}, g);
        ADD_FAILURE() << "built";
    } catch (const Error& e) {
        EXPECT_STREQ(e.kind_name(), "ValueError");
    }
}

}  // namespace
}  // namespace kelvara::core::pycurves
