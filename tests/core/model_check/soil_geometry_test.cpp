// The layer table, node values, boundaries on the pile axis and effective
// stress of the soil check.
#include <gtest/gtest.h>

#include "core/model_check/soil_check_test_util.h"

namespace kelvara::core::model_check {
namespace {

using uji::lapis;
using uji::lapis_idx;
using uji::tanah;

TEST(SoilLayerTable, DepthsMaterialsAndUsedIndices) {
    Project p = uji::proyek();
    lapis(p, 2.0, tanah("soft_clay"));
    lapis_idx(p, 0.0, 7);   // no such soil
    lapis_idx(p, 3.0, -1);  // never counted from the end
    lapis_idx(p, 1.5, 0);
    p.soils.push_back(tanah("api_sand"));  // used by no layer
    const Tabel t = _lapisan_dgn_kedalaman(p);
    ASSERT_EQ(t->size(), 4u);
    EXPECT_EQ((*t)[0].z_top, 0.0);
    EXPECT_EQ((*t)[0].z_bot, 2.0);
    EXPECT_EQ((*t)[1].z_top, 2.0);
    EXPECT_EQ((*t)[1].z_bot, 2.0);
    EXPECT_FALSE((*t)[1].material);
    EXPECT_FALSE((*t)[2].material);
    EXPECT_EQ((*t)[3].z_top, 5.0);
    EXPECT_EQ((*t)[3].z_bot, 6.5);
    // Layers of one soil share one record.
    EXPECT_EQ((*t)[0].material, (*t)[3].material);
    EXPECT_EQ(_idx_material_terpakai(p), (std::set<std::size_t>{0}));
}

// The split layer of the node example: 0-1, 1-3, 3-6 with 10, 20, 30.
Project tiga_lapis(bool flags) {
    Project p = uji::proyek(6.0);
    p.options.n_increments = 6;
    const double nilai[] = {10, 20, 30};
    const double tebal[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        SoilMaterial m = tanah("stiff_clay_fw", {{"cu", nilai[i]}});
        m.split_continuation = flags && i > 0;
        lapis(p, tebal[i], m);
    }
    return p;
}

double cu(const SoilMaterial& m) { return _nilai(m, "cu"); }

TEST(SoilNodeValues, SplitLayerThroughCentresAndLinear) {
    const Project p = tiga_lapis(true);
    const Tabel t = _lapisan_dgn_kedalaman(p);
    EXPECT_EQ(_nilai_per_node(p, p.options, *t, "stiff_clay_fw", cu),
              (std::vector<double>{10, 15, 20, 22.5, 25, 27.5, 30}));
    EXPECT_EQ(_nilai_per_node(p, p.options, *t, "stiff_clay_fw", cu, true),
              (std::vector<double>{10, 13.333333333333332, 16.666666666666664, 20, 23.333333333333332,
                                   26.666666666666668, 30}));
}

TEST(SoilNodeValues, SeparateLayersRepeatBoundaryNodes) {
    const Project p = tiga_lapis(false);
    const Tabel t = _lapisan_dgn_kedalaman(p);
    EXPECT_EQ(_nilai_per_node(p, p.options, *t, "stiff_clay_fw", cu),
              (std::vector<double>{10, 10, 20, 20, 20, 30, 30, 30, 30}));
    EXPECT_TRUE(_nilai_per_node(p, p.options, *t, "soft_clay", cu).empty());
}

TEST(SoilNodeValues, HeadAboveGroundAndLayersBelowTheTip) {
    Project p = uji::proyek(12.0);
    p.pile_head_above_ground = 1.5;
    lapis(p, 20.0, tanah("soft_clay", {{"cu", 5}}));
    lapis(p, 5.0, tanah("api_sand", {{"phi", 30}}));
    int dipanggil = 0;
    auto hitung = [&](const SoilMaterial& m) {
        ++dipanggil;
        return _nilai(m, m.model_key == "api_sand" ? "phi" : "cu");
    };
    const Tabel t = _lapisan_dgn_kedalaman(p);
    // Nodes 13 to 100 lie in the layer (node 13 at depth 0.06000000000000005).
    EXPECT_EQ(_nilai_per_node(p, p.options, *t, "soft_clay", hitung).size(), 88u);
    // The sand below the tip gives no node value, but is still evaluated.
    dipanggil = 0;
    EXPECT_TRUE(_nilai_per_node(p, p.options, *t, "api_sand", hitung).empty());
    EXPECT_EQ(dipanggil, 1);
}

TEST(SoilNodeValues, IntegratedLayersStopAtRockTheTipAndTheLowestLayer) {
    Project p = uji::proyek(8.0);
    lapis(p, 2.0, tanah("soft_clay", {{"cu", 1}}));
    lapis(p, 3.0, tanah("api_sand", {{"cu", 2}}));
    lapis(p, 4.0, tanah("stiff_clay_fw", {{"cu", 3}}));
    Tabel t = _lapisan_dgn_kedalaman(p);
    EXPECT_EQ(_nilai_lapisan_terintegrasi(p, p.options, *t, "soft_clay", cu), (std::vector<double>{1, 1}));
    EXPECT_EQ(_nilai_lapisan_terintegrasi(p, p.options, *t, "api_sand", cu), (std::vector<double>{2, 2}));
    EXPECT_TRUE(_nilai_lapisan_terintegrasi(p, p.options, *t, "stiff_clay_fw", cu).empty());
    p.pile_total_length = 5.0;
    EXPECT_TRUE(_nilai_lapisan_terintegrasi(p, p.options, *t, "api_sand", cu).empty());
    p.pile_total_length = 8.0;
    p.options.use_layering_correction = false;
    EXPECT_TRUE(_nilai_lapisan_terintegrasi(p, p.options, *t, "soft_clay", cu).empty());

    Project r = uji::proyek(20.0);
    lapis(r, 2.0, tanah("soft_clay", {{"cu", 1}}));
    lapis(r, 2.0, tanah("weak_rock", {{"cu", 2}}));
    lapis(r, 4.0, tanah("api_sand", {{"cu", 3}}));
    lapis(r, 4.0, tanah("stiff_clay_fw", {{"cu", 4}}));
    t = _lapisan_dgn_kedalaman(r);
    for (const char* mk : {"soft_clay", "weak_rock", "api_sand"})
        EXPECT_TRUE(_nilai_lapisan_terintegrasi(r, r.options, *t, mk, cu).empty()) << mk;
}

TEST(SoilBoundaries, BoundaryOnThePileAxis) {
    Project p = uji::proyek(18.0);
    EXPECT_DOUBLE_EQ(*_batas_di_sumbu_tiang(p, p.options, 8.82), 8.82);
    p.pile_head_above_ground = 0.18;
    EXPECT_DOUBLE_EQ(*_batas_di_sumbu_tiang(p, p.options, 8.82), 9.0);
    p.options.incl_batter_slope = true;
    p.pile_batter_angle = 36.86989764584401;  // cosine 0.8
    PenandaHost sumbu;
    sumbu._tonjolan_sepanjang_sumbu = Value(true);
    EXPECT_NEAR(*_batas_di_sumbu_tiang(p, p.options, 8.82, sumbu), 11.205, 1e-12);
    p.pile_batter_angle = 90.0;
    EXPECT_FALSE(_batas_di_sumbu_tiang(p, p.options, 8.82));
}

// Soft clay cu 50 from 0 to zb above massive rock sci 1000, pile 18 m.
std::optional<double> sci_node(double zb, const std::string& atas = "soft_clay", double batter = 0.0) {
    Project p = uji::proyek(18.0);
    if (batter != 0.0) {
        p.options.incl_batter_slope = true;
        p.pile_batter_angle = batter;
    }
    // Sand carries no cohesion; the rocks' own strength plays no part.
    lapis(p, zb, atas == "api_sand" ? tanah(atas, {{"phi", 30}}) : tanah(atas, {{"cu", 50}, {"qu", 7}}));
    lapis(p, 30.0, tanah("massive_rock", {{"sci", 1000}}));
    const Tabel t = _lapisan_dgn_kedalaman(p);
    return _sci_node_batas(p, *t, (*t)[1].material, p.options);
}

TEST(SoilBoundaries, RockStrengthOfABoundaryNode) {
    EXPECT_EQ(sci_node(8.82), 550.0);
    EXPECT_EQ(sci_node(8.82, "weak_rock"), 500.0);
    EXPECT_EQ(sci_node(8.82, "strong_rock"), 500.0);
    EXPECT_FALSE(sci_node(8.82, "massive_rock"));
    EXPECT_FALSE(sci_node(8.82, "api_sand"));
    EXPECT_FALSE(sci_node(7.056));  // 39.2 spacings
    EXPECT_EQ(sci_node(7.056, "soft_clay", 36.86989764584401), 550.0);  // 8.82 on the axis
    EXPECT_FALSE(sci_node(8.82, "soft_clay", 36.86989764584401));      // 11.025
    EXPECT_EQ(sci_node(8.82 + 1e-7), 550.0);
    EXPECT_FALSE(sci_node(8.82 + 2e-7));
    EXPECT_EQ(sci_node(18.0), 550.0);  // the tip node counts
    EXPECT_FALSE(sci_node(18.18));
    EXPECT_FALSE(sci_node(0.0));  // the head node never counts
}

TEST(SoilBoundaries, OnlyTheFirstBoundaryBelowAMaterialCounts) {
    Project p = uji::proyek(18.0);
    const auto rock = lapis(p, 3.0, tanah("massive_rock", {{"sci", 1000}}));
    lapis(p, 5.82, tanah("soft_clay", {{"cu", 50}}));
    lapis_idx(p, 30.0, static_cast<std::int64_t>(rock));
    const Tabel t = _lapisan_dgn_kedalaman(p);
    EXPECT_EQ(_sci_node_batas(p, *t, (*t)[0].material, p.options), 550.0);
    p.pile_total_length = 0.0;
    EXPECT_FALSE(_sci_node_batas(p, *t, (*t)[0].material, p.options));
}

TEST(SoilBoundaries, EffectiveVerticalStress) {
    Project p = uji::proyek();
    SoilMaterial a = tanah("soft_clay");
    a.gamma_unsat = 18;
    a.gamma_sat = 20;
    SoilMaterial b = tanah("soft_clay");
    b.gamma_unsat = 17;
    b.gamma_sat = 19;
    lapis(p, 2.0, a);
    lapis(p, 4.0, b);
    Tabel t = _lapisan_dgn_kedalaman(p);
    p.water_table_depth = 3.0;
    EXPECT_NEAR(_tegangan_vertikal_efektif(p, *t, 5.0, "SI"), 71.38, 1e-12);
    EXPECT_EQ(_tegangan_vertikal_efektif(p, *t, 0.0, "SI"), 0.0);
    p.water_table_depth = 0.0;
    EXPECT_NEAR(_tegangan_vertikal_efektif(p, *t, 5.0, "SI"), 47.95, 1e-12);
    p.water_table_depth.reset();
    EXPECT_EQ(_tegangan_vertikal_efektif(p, *t, 5.0, "SI"), 87.0);
    p.water_table_depth = 3.0;
    EXPECT_NEAR(_tegangan_vertikal_efektif(p, *t, 8.0, "SI"), 80.57, 1e-12);

    // A gap from 2 to 4 adds nothing.
    Project q = uji::proyek();
    lapis(q, 2.0, a);
    lapis_idx(q, 2.0, 9);
    lapis(q, 2.0, b);
    t = _lapisan_dgn_kedalaman(q);
    EXPECT_EQ(_tegangan_vertikal_efektif(q, *t, 5.0, "SI"), 53.0);

    Project u = uji::proyek(200.0);
    u.options.units = "US";
    SoilMaterial c = tanah("soft_clay");
    c.gamma_unsat = 0.0694;
    c.gamma_sat = 0.0752;
    lapis(u, 120.0, c);
    u.water_table_depth = 24.0;
    t = _lapisan_dgn_kedalaman(u);
    EXPECT_NEAR(_tegangan_vertikal_efektif(u, *t, 60.0, "US"), 3.0732, 1e-12);
}

}  // namespace
}  // namespace kelvara::core::model_check
